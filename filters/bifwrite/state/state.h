// The write filter's conversion state: one record per nesting level (the
// main document, footnotes, positioned objects, table cells, headers and
// footers, link and description text), kept on a state stack, and the
// state of one conversion. Buffers are spill-buffer numbers, -1 when none.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "qvx/buildcmn/rulesdata.h"

namespace qvx::bifw {

constexpr int kNoBuffer = -1;
constexpr int kMaxStateLevels = 20;
constexpr int kMaxAlternateOutputs = 20;
constexpr int kMaxIncludeDepth = 50;
constexpr int kMaxRedirectDepth = 50;
constexpr int kMaxCopyDepth = 50;
constexpr int kMaxListNesting = 100;
constexpr int kMaxSpannedColumns = 200;
constexpr int32_t kMainParagraphSize = 1280;
constexpr int32_t kMainDocumentSize = 65536;
constexpr int32_t kNomenLength = 80;

// Sub-document kinds (DocID).
enum DocKind : uint8_t {
  kMainDocument = 0,
  kFootnote = 1,
  kPositionedObject = 2,
  kTableCell = 3,
  kHeaderFooterEven = 4,  // header (HF2)
  kHeaderFooterOdd = 5,   // footer (HF1)
  kLinkText = 6,
  kDescriptionText = 7,
};

// Rule categories of a paragraph, as the rules matching gives them.
enum RuleCategory : uint8_t {
  kNoRule = 0,
  kTopicRule = 1,
  kFigureRule = 2,
  kCaptionRule = 3,
  kAlertRule = 4,
  kReferenceRule = 5,
  kCommentRule = 6,
  kIgnoreRule = 7,
  kTermListRule = 8,
  kCommandRule = 9,
};

// Highlight mask bits (CharacterAttributeType::HighlightFlags).
enum HighlightBit : int32_t {
  kBold = 0x01,
  kItalic = 0x02,
  kUnderline = 0x04,  // single and double underline alike
  kCapitals = 0x10,   // lower-case letters written upper-case
  kRevision = 0x20,
  kDeletedText = 0x40,
  kStrikeout = 0x80,
};

enum AlternateOutputType : uint8_t {
  kNoAlternate = 0,
  kGlossaryHeading = 1,
  kAppendixHeading = 2,
  kCommentText = 3,
  kHiddenText = 4,
};

enum MarkTextStateType : uint8_t {
  kNotMarking = 0,
  kMarkingDocumentText = 1,
  kMarkingRecordText = 2,
};

struct CharacterAttributeType {
  int32_t FontId = -1;
  int32_t FontSize = 0;
  int32_t HighlightFlags = 0;
  uint8_t SpecialFont = 0;  // 0 none, 1 Symbol, 2 ZapfDingbats, 3 WingDings
};

// Alignments: 0 left, 1 centre, 2 right. Border code: bits 12-15 top, 8-11
// left, 4-7 bottom, 0-3 right.
struct ParagraphAttributeType {
  uint8_t LocalAlignment = 0;
  uint8_t ParagraphAlignment = 0;
  uint16_t BorderCodes = 0;
};

struct ListStackEntry {
  int32_t Indent = 0;
  int32_t Kind = 0;  // 0 none (the bottom entry), 'o' ordered, 'u' unordered
};

struct ListObjectType {
  int32_t Item = 0;     // 1 while the paragraph is a list item
  std::string Nomen;    // the item's number text, at most 80 characters
  int32_t StackTop = -1;
  std::array<ListStackEntry, kMaxListNesting> Stack{};
};

struct RulerType {
  int32_t LeftMargin = 0;
  uint32_t RightMargin = 0;
  int32_t TabCount = 0;
  std::array<uint32_t, 256> TabStops{};
  std::array<int32_t, 256> TabTypes{};
  int32_t CharacterPosition = 0;
  int32_t CharacterPositionFromIndent = 0;
  int32_t NewLineGeneratorSeen = 0;
  int32_t TabPosition = 0;
  int32_t IndentPending = 0;
  int32_t FirstIndent = 0;
  int32_t RestIndent = 0;
  int32_t RightIndent = 0;
  int32_t LastOffset = 0;
};

// The rules state of the current paragraph.
struct NavigatorType {
  uint8_t RuleCategory = kNoRule;
  uint8_t LastRuleCategory = kNoRule;
  int32_t Level = 0;
  int32_t LastLevel = 0;
  std::string KeywordTemplate;  // at most 99 characters
  std::string NumberTemplate;   // at most 99 characters
  std::string EndGraphString;   // element closed at the paragraph end
  // Capture of a heading's first two words and its generated number; the
  // blocks exist only while a heading paragraph is being read.
  bool CaptureBlocks = false;
  int32_t WordCount = 0;
  std::string FirstWord;
  std::string SecondWord;
  bool WaitingForAWord = false;
  std::string AutoNumber;
  bool AutoNumberingOn = false;
  std::string RuleStyleName;
  bool STESeen = false;
  bool STFSeen = false;
  int ISPOTBuffer = kNoBuffer;
  // Command-style paragraphs.
  bool AlternateCommandBufferInUse = false;
  int SavedParagraphBuffer = kNoBuffer;
  int TextBuffer = kNoBuffer;
  std::string Command;
  bool OpenCommandSeen = false;
  bool CloseCommandSeen = false;
  bool OpenTerminatorSeen = false;
  bool CloseTerminatorSeen = false;
  bool TermListUsed = false;
};

struct FixedTableDataType {
  int32_t TableCDSSeen = 0;
  int32_t BCMSeen = 0;
  int32_t Page = 0;
  int32_t ColumnCount = 0;
  int32_t RowHeight = 0;
  int32_t ColumnWidth = 0;
  int32_t GutterWidth = 0;
  int32_t BorderCode = 0;
};

struct SpannedCellsInfoType {
  int32_t SpannedColumns = 0;
  int32_t InitialSpannedColumns = 0;
  int32_t SpannedRows = 0;
};

struct TableDefinitionType {
  FixedTableDataType Fixed;
  int32_t TableDataAllocated = 0;
  std::vector<int32_t> ColumnWidths;  // empty when absent
  std::vector<int32_t> GutterWidths;
  std::vector<int32_t> BorderCodes;
  int32_t RowHeight = 0;
  int32_t InteriorCell = 0;
  int32_t RowCount = 0;
  int32_t VirtualBCO = 0;
  int32_t CurrentColumn = 0;  // 1-based
  std::array<SpannedCellsInfoType, kMaxSpannedColumns> SpannedCellsInfo{};
  int32_t Alignment = 0;  // 2 centre, 3 right, else left
  int32_t CellGraphicID = 0;
  int CaptionBuffer = kNoBuffer;
  int32_t CaptionPending = 0;
  uint8_t TermListStatus = 0;  // 0 table, 1 definition list, 2 glossary
  int FootnoteBuffer = kNoBuffer;
  // The rows being written: by column number, the rows below still covered
  // by a cell spanning rows; the next column wanting an entry; whether an
  // entry and a row are open.
  std::vector<int32_t> CoveredRows;
  int32_t NextColumn = 1;
  int32_t EntryOpen = 0;
  int32_t RowOpen = 0;
  // The rows of a table given row by row were joined and given back to the
  // input: the definition that comes next is the joined table's.
  int32_t JoinedGridFollows = 0;
};

struct StateType {
  uint8_t DocID = kMainDocument;
  int16_t sInputFileType = 0;
  int32_t lTrueTableEnd = 0;
  int32_t LanguageCode = 1033;
  int32_t ForceOutputToLevelZero = 0;
  int LastCharRead = 0;
  int LastParsedChar = 0;
  int32_t ProcessingAnICF = 0;
  int32_t LastICFProcessed = 0;
  NavigatorType Navigator;
  int SubdocumentBuffer = kNoBuffer;
  int ParagraphBuffer = kNoBuffer;
  int32_t WaitingForThisICFToTerminate = 0;
  int32_t ForcedICFCall = 0;
  int32_t DontAssertCharacterAttributes = 0;
  int32_t AnyParagraphText = 0;
  int32_t AnyIndexEntry = 0;
  int32_t AnyCrossReference = 0;
  int32_t AnythingInTheBuffer = 0;
  int32_t SpaceBefore = 0;
  int32_t SpaceAfter = 0;
  int32_t LastParaSpaceAfter = 0;
  int32_t EmptyParagraphCount = 0;
  int32_t ParagraphFootnoteCount = 0;
  int FootnoteBuffer = kNoBuffer;
  // In a footnote: its first paragraph, written right after the footnote's
  // start, or a table has been written; every paragraph from now on is one
  // of its own.
  int32_t FootnoteLeadWritten = 0;
  uint8_t MarkedTextState = kNotMarking;
  int32_t MarkedTextLevel = 0;
  int MarkedExternalBuffer = kNoBuffer;
  int32_t IndexEntry = 0;
  int32_t Spacing = 0;
  int32_t RedlinedText = 0;
  int32_t DeletedText = 0;
  int32_t WriteOnlyParsedCharacter = 0;
  int32_t WritingParsedCharacter = 0;
  int32_t HavePendingParagraphAttribute = 0;
  ParagraphAttributeType PendingParagraphAttribute;
  ParagraphAttributeType ParagraphAttribute;
  ListObjectType List;
  int32_t HavePendingCharacterAttribute = 0;
  CharacterAttributeType PendingCharacterAttribute;
  CharacterAttributeType CharacterAttribute;
  int32_t ContinuingParagraphBorders = 0;
  int32_t BorderOffOnEmptyParagraph = 0;
  int32_t BorderOffBeforeHNL = 0;
  RulerType Ruler;
  TableDefinitionType TableDefinition;
  StateType* AStatePointer = nullptr;  // in a table's text: the level holding the definition

  // Whether the paragraph has content (text, an index entry or a link).
  bool HasContent() const { return AnyParagraphText || AnyIndexEntry || AnyCrossReference; }
};

// One font of the stream's font table.
struct FontTableType {
  int32_t Id = 0;
  std::string Face;  // at most 31 characters
};
inline constexpr int kMaxFonts = 75;

// The paragraph flags, with the highlights written, before text that is
// dropped (a comment or hidden text), so that the dropped text changes
// neither.
struct SavedParagraphFlags {
  int32_t AnyParagraphText = 0;
  int32_t AnyIndexEntry = 0;
  int32_t AnyCrossReference = 0;
  int32_t HighlightFlags = 0;
};

struct AlternateOutputEntry {
  int SavedDocBuffer = kNoBuffer;
  int SavedParaBuffer = kNoBuffer;
  uint8_t AltID = kNoAlternate;
  int Level = 0;  // the depth of the level whose buffers it saved
  // Dropped text only: the paragraph's flags, the footnotes it held before
  // (kept apart, so that the dropped text's own footnotes go with it) and
  // the footnote count (which footnotes that are dropped must not raise).
  SavedParagraphFlags Flags;
  int SavedFootnoteBuffer = kNoBuffer;
  int32_t FootnoteNumber = 0;
};

// Everything one conversion of the write filter keeps: the converter main
// makes one for its conversion and hands it down; nothing of it outlives
// the conversion.
struct WriterState {
  std::array<std::unique_ptr<StateType>, kMaxStateLevels> StateStack;
  int Depth = 0;
  int StateOverflow = 0;

  std::array<AlternateOutputEntry, kMaxAlternateOutputs> AlternateStack{};
  int AlternateDepth = 0;
  int AlternateOverflow = 0;

  int AppendixHeadBuffer = kNoBuffer;
  int GlossaryHeadBuffer = kNoBuffer;
  int GlossaryBuffer = kNoBuffer;
  int FootnoteGlossaryBuffer = kNoBuffer;
  int LDESCBuffer = kNoBuffer;
  int DOCDESCBuffer = kNoBuffer;
  int OOPsBuffer = kNoBuffer;

  int32_t ICF_Handle = -1;
  int32_t TargetHandle = -1;
  int32_t GraphicsCatalogHandle = -1;
  bool ExceptionListOpen = false;
  std::string p_tgtnm;
  int32_t TargetCodePage = 850;
  uint32_t RulesCodePage = 0;
  std::string PictureID = "PICTURE";
  int32_t ICFcode = 0;
  char ICFbuffer[4] = {};
  int32_t SYTCount = 0;
  int32_t GlossaryHeadingCount = 0;
  int32_t WroteBody = 0;
  int32_t ProcessingATable = 0;
  int32_t TableCount = 0;  // tables written, numbering their ids
  uint32_t ErrorMessageThread = 0;
  int32_t LastParagraphEndForced = 0;
  int32_t RulerSeen = 0;
  int32_t LinkNumber = 0;         // links of command paragraphs, counted from 1
  int32_t DescriptionNumber = 0;  // document descriptions, counted from 1  // a ruler record gave the tab stops: tab records no longer do
  int32_t PendingCrossReference = 0;
  // The font table of the FDT record; font changes mean nothing without it.
  std::vector<FontTableType> FontTable;
  int32_t FontCount = 0;

  // The rules: the caller's record read in place, or one this conversion
  // loaded from the rules file (then owned and freed with the state).
  struct RulesFree {
    void operator()(RULESDATA* rules) const;
  };
  const RULESDATA* Rules = nullptr;
  std::unique_ptr<RULESDATA, RulesFree> OwnRules;

  int32_t MarkedTextHadContent = 0;  // the paragraph had content when the entry began

  // Pictures: the source type of the next one (-2 not given, -1 none) and
  // the number of the last one written.
  int32_t PictureSourceType = -2;
  int32_t PictureNumber = 0;

  // Footnotes, and the special sequences of the one read filter that nests them.
  int32_t FootnoteNumber = 0;
  int32_t SpecialSequenceDepth = 0;

  // The input: functions read instead of the stream (an included document,
  // text a skip gives back), newest last, and the spill buffers that copy
  // every byte read; pushes past either limit are only counted.
  struct CopyEntry {
    int Buffer = kNoBuffer;
    int64_t Held = 0;  // bytes copied into it while on the stack, net of those taken back
  };
  struct InputStacks {
    std::array<int (*)(), kMaxRedirectDepth> Redirect{};
    int RedirectDepth = 0;
    int RedirectOverflow = 0;
    std::array<CopyEntry, kMaxCopyDepth> Copy{};
    int CopyDepth = 0;
    int CopyOverflow = 0;
  };
  InputStacks Input;

  // Included documents, one per input function that reads one.
  struct IncludedDocument {
    std::string FileName;    // the converted stream, a temporary file
    std::string SourceName;  // the document the field named
    int32_t File = -1;
    std::vector<unsigned char> Block;
    int32_t ReadCount = 0;
    int32_t BufferPosition = 0;
    bool EndOfBufferSeen = false;
    int32_t HavePendingCharacterAttribute = 0;
    CharacterAttributeType PendingCharacterAttribute;
    CharacterAttributeType CharacterAttribute;
    std::vector<FontTableType> SavedFontTable;  // the including document's
    int32_t SavedFontCount = 0;
  };
  std::vector<IncludedDocument> Includes;

  // Damage met in the stream, reported once at the end.
  int32_t MalformedRecords = 0;
  // Where the first record that met the end of the stream before its own
  // end starts (the stream was cut off); -1 while none did.
  int64_t CutOffRecordAt = -1;
  int32_t StrayControlBytes = 0;
};

// Binds a conversion's state for its lifetime, for the one place that can't
// be handed it: the input hooks the filter core calls with signatures of its
// own. Everything else takes the state as a parameter. A conversion this
// one starts binds its own, and this one's comes back after it.
class WriterScope {
 public:
  explicit WriterScope(WriterState& state);
  ~WriterScope();
  WriterScope(const WriterScope&) = delete;
  WriterScope& operator=(const WriterScope&) = delete;

 private:
  WriterState* previous_;
};

// The bound conversion's state, for the filter core's input hooks (and the
// tests, which look into a conversion while it runs); a call with none bound
// is a fault of the caller (std::logic_error).
WriterState& Writer();
// The level `below` levels under the current one (0 the current), or null.
StateType* StateBelow(WriterState& w, int below);
// The current level, or null before the main level is pushed. Inline: it is
// asked for on every character the filter writes.
inline StateType* CurrentState(WriterState& w) {
  return w.Depth > 0 ? w.StateStack[static_cast<size_t>(w.Depth - 1)].get() : nullptr;
}
StateType* MainState(WriterState& w);
// A table cell, or any level while a table is being processed.
bool InsideTable(const WriterState& w, const StateType& state);

}  // namespace qvx::bifw

// The converter's context: everything one conversion owns, handed to every
// pass, stage and pass-0 handler as one parameter. The process-wide pointer
// to the running conversion serves only the hooks the common services call.
#pragma once
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <thread>

#include "attribinfo.h"
#include "convmsg.h"
#include "idindex.h"
#include "qvx/bookconv/bookconv.h"
#include "qvx/qvxmem.h"
#include "qvx/buildcmn/status.h"
#include "qvx/buildcmn/stage.h"
#include "stages.h"
#include "bif/format/symbols.h"
#include "ground/words/tagindex.h"
#include "topic.h"
#include "ground/words/vocab.h"

namespace qvx::conv {

// Registries of the passes; each is defined where it is filled.
struct IDNode;
struct ReferenceInfo;
struct HighlightNode;
struct RevInfoNode;
struct ActiveRevNode;
struct LDescNode;
struct DocDescNode;
struct ISpotNode;
struct CaptionNode;
struct DebugInfo;
struct ReflowNode;
struct Q7FileNode;
struct IndexState;

// The index lives in its own room; its state is released there.
struct IndexStateDeleter {
  void operator()(IndexState* index) const;
};

// Pass 0's BIF reader and its buffer.
class BifInput;
struct BifInputDeleter {
  void operator()(BifInput* input) const;
};

// The text formatter's strings, kept from one paragraph to the next.
struct FormatterRoom;
struct FormatterRoomDeleter {
  void operator()(FormatterRoom* room) const;
};

inline constexpr int kTempLineSize = 1025;
// The pass line buffer: a record of up to 1024 characters, the one
// character that shows it was longer, and the end byte.
inline constexpr int kLineLimit = 1024;
inline constexpr int kLineBufferSize = kLineLimit + 2;
inline constexpr int kSRLISIdSize = 116;
// Record length limit of the interchange file.
inline constexpr int16_t kIntRecordLimit = 255;

struct Q7TempLines {
  char* pTempLine1;
  char* pTempLine2;
  char* pTempLine3;
};

// The current files of a pass.
struct Q7FileIO {
  FILE* fhInFile;
  FILE* fhOutFile;
  FILE* fhFntFile;  // the footnote file of pass 1
};

struct Q7Global {
  int16_t sCodePage;  // 0 until the input declares it; 437, 850, or -1 (16-bit input)
  int16_t sLevel;
  TopicNode* pTopicAnchor;
  TopicNode* pCurrentTopic;
  uint16_t usTopicCount;
  BOOL32 bForceTopic;
  uint16_t usLinesInTopic;
  int16_t sMaxLineLen;
  BOOL32 bFirstLine;
  uint16_t usFLOffset;
  uint16_t usOffset;
  AttribInfoNode* pAttribInfo[kAttribInfoLists];
  HighlightNode* pHighlightAnchor;
  ReferenceInfo* pReferenceInfo;
  int16_t sAutoFigNum;
  int16_t sMaxFigCaptionLen;
  char* pLastFigCaptionID;
  CaptionNode* pFigAnchor;
  int16_t sAutoTblNum;
  int16_t sMaxTblCaptionLen;
  char* pLastTblCaptionID;
  CaptionNode* pTblAnchor;
  int16_t sAutoFtnNum;
  int16_t sAutoHdrNum;
  uint32_t ulAutoPicNum;
  uint32_t ulAutoPicNumString;
  uint16_t usIBHighlight;
  Q7TempLines* pTempLines;
  DebugInfo* pDebugInfo;
  char* puzTagStartChar;
  char* puzTagEndChar;
  char* pTempPicString;
  BOOL32 bUniIn;
  BOOL32 bUniOut;
  BOOL32 bArtaltActive;
  BOOL32 bIgnoreActive;
  BOOL32 bSRLISActive;
  BOOL32 bInBorder;
  BOOL32 bKeepLeadingBlanks;
  char* pSRLISActiveRealID;
  int16_t sOutTruncLen;  // record length limit of PutLine, 0 = none
  char* puzLastHdrId;
  char* puzLastTblId;
  char* puzLastFigId;
  char* puzLastFtnId;
  char* puzLanguage;
  ISpotNode* pISpotAnchor;
  RevInfoNode* pRevInfoAnchor;
  DocDescNode* pDocDescAnchor;
  LDescNode* pLDescAnchor;
  ActiveRevNode* pActiveRevAnchor;
  RevInfoNode* pCurrentRevInfoNode;
  char* pPICname;  // picture list path once a picture was met
  uint32_t ulAutoIDNum;
  IDNode* pIDAnchor;
  mutable IdIndex idIndex;  // pIDAnchor's nodes by text; kept up by its look-ups
  char* puzIndex1;
  char* puzIndex2;
  char* puzIndex3;
  char* puzTitleComment;
  BOOL32 bFootNoteActive;
  BOOL32 debugFlag;
  int16_t priorNoninlineTag;
  uint16_t usDocType;
  ReflowNode* pTopTagStack;
  uint32_t hfMessagePipe;
};

// The tag end and start characters of the book (">" and "<" until the
// input declares them).
inline unsigned char tagEndChar(const Q7Global& g) {
  return g.puzTagEndChar != nullptr && g.puzTagEndChar[0] != '\0' ? static_cast<unsigned char>(g.puzTagEndChar[0]) : '>';
}
inline unsigned char tagStartChar(const Q7Global& g) {
  return g.puzTagStartChar != nullptr && g.puzTagStartChar[0] != '\0' ? static_cast<unsigned char>(g.puzTagStartChar[0])
                                                                        : '<';
}

// Pass 0's reader and layout state, which lives exactly as long as the
// conversion.
struct Pass0Context {
  // The parser's line counter: 1 when pass 0 starts, raised by every line
  // feed read.
  uint32_t lineNumber = 1;
  // The layout width the block handlers last set: bordered blank lines use
  // it (74 columns for paragraphs, 255 for document type 3, 241 for headings).
  uint16_t layoutWidth = 74;
  // Containers nested inside one another right now.
  int nestingDepth = 0;
  // The symbol table of the book's code page (built when pass 0 starts).
  SymbolTable symbols = emptySymbolTable();
  // The reader of the input, from its first read until pass 0 ends.
  std::unique_ptr<BifInput, BifInputDeleter> input;
};

struct ConverterState {
  // Registries, nodes and lines of the run; released at once by the
  // clean-up (or when the state goes).
  qvx::RunPool pool;
  MessageSink sink;
  Q7BookInfo* info = nullptr;
  // The stages this conversion runs (a copy: tests build their own).
  ConverterStages stages = defaultConverterStages();
  Q7Global g{};
  Q7UniStrings uni{};
  // Pass 1's look-up of block tag names in uni, made at its first use.
  mutable BlockTagIndex blockTags;
  Q7FileIO io{};
  Pass0Context pass0;
  char* lineBuffer = nullptr;  // kLineBufferSize bytes while the passes run
  int32_t lToken = 0;          // string service token, 0 when closed
  Q7FileNode* openFiles = nullptr;  // the work files open now
  void* fixedColumns = nullptr;  // work area of the table code
  std::thread::id owner;         // the thread the conversion runs on
  std::atomic<int> pendingAbort{0};  // a code asked for from another thread
  // The book's index, from the first entry or the first start of the index.
  std::unique_ptr<IndexState, IndexStateDeleter> index;
  // The text formatter's strings, from its first call on.
  std::unique_ptr<FormatterRoom, FormatterRoomDeleter> formatterRoom;
  // Topics by key, for the key comparisons of pass 1.
  TopicKeyIndex topicKeys;
  // The book line pass 1 makes of a text line, lent to one text line at a
  // time: its room is allocated once, not once a line.
  std::string textLineBook;
  bool textLineLent = false;
  // Reflow blocks that have ended, for the next blocks to reuse: a block a
  // paragraph, and each would otherwise take fresh room of the run pool.
  ReflowNode* spareReflowNodes = nullptr;
  // The last reflow record and what it was made of: a paragraph's record
  // is the one before it as a rule, and is not made again.
  struct ReflowRecord {
    std::string text;
    const char* name = nullptr;  // the block's name in the vocabulary; null: none made yet
    bool end = false;
    int16_t kind = 0;
    int first = 0, second = 0;
  } reflowRecord;
  // The last block-tag line pass 1 read that had no attribute, and what it
  // found in it: the next line that is the same, with the same tag
  // characters (a book's paragraph lines mostly are), takes its tag without
  // the look-up and the attribute scan. tag -1: none kept.
  struct BlockLineMemo {
    std::string line;
    unsigned char start = 0, close = 0;
    int16_t tag = -1;
    bool end = false;
    int16_t tagEnd = 0;
  } blockLineMemo;
  // The indents pass 1 read last from the rest of a block-tag line, and that
  // rest: the next line with the same rest is not read again.
  struct IndentsMemo {
    std::string rest;
    bool known = false;
    int first = 0, following = 0;
    bool laidOut = false;
  } indentsMemo;
  // Today's date for an empty DATE; null: the system clock (tests fix it).
  std::time_t (*clock)() = nullptr;
  // The hooks of the common services and of the memory service that were in
  // force before this conversion installed its own; put back at its end.
  QvxTerminateHook previousTerminateHook = nullptr;
  QvxMemExhaustedHook previousExhaustedHook = nullptr;
};

// The running conversion, or null.
ConverterState* runningConversion();

// Makes state the process's one running conversion for as long as the claim
// lives; claimed() is false when another conversion already runs.
class ConversionClaim {
 public:
  explicit ConversionClaim(ConverterState& state);
  ~ConversionClaim();
  ConversionClaim(const ConversionClaim&) = delete;
  ConversionClaim& operator=(const ConversionClaim&) = delete;
  bool claimed() const { return claimed_; }

 private:
  bool claimed_;
};

}  // namespace qvx::conv

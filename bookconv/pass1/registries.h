// What pass 1 learns about identifiers, descriptions, links and tag use:
// small lists hung from the converter state, their nodes and texts taken
// from the conversion's run pool.
#pragma once
#include <cstdint>
#include <string>

#include "attrib.h"
#include "ground/context/convstate.h"

namespace qvx::conv {

struct IDNode {
  IDNode* pNextNode;
  char* pRealID;    // the identifier as written, in capitals
  char* pMappedID;  // the identifier used in the book
  char* pRefType;   // kind, in capitals, at most 10 characters
};

struct LDescNode {
  LDescNode* pNextNode;
  char* puzLDescID;
  char* puzDocID;
  char* puzObject;
  char* puzObjtype;
  char* puzData;
};

struct DocDescNode {
  DocDescNode* pNextNode;
  char* puzDocID;
  char* puzDocNum;
  char* puzDocLevel;
};

// A reference run of a text line.
struct SelectNode {
  SelectNode* pNextNode;
  int16_t sOffset;
  int16_t sLength;
  int16_t sReferenceLevel;
  char* pRefIDText;
  char* pRefType;
};

struct HighlightNode {
  HighlightNode* pNextNode;
  int16_t sHighlightLevel;
};

// Registers an identifier (stored in capitals) with its kind; its mapped
// form is "L" and the running number. An identifier already registered
// (whatever its case) writes -5118 and ends the conversion. Returns the
// new head.
IDNode* AddIDTree(ConverterState& state, IDNode* list, const char* id, int length, const char* kind);
// Registers a pair without the duplicate test.
IDNode* AddIDTree2(ConverterState& state, IDNode* list, const char* id, int length, const char* mapped,
                   const char* kind);
// The mapped form of id (ignoring case), or null.
const char* GetMappedID(const char* id, const Q7Global& g);
// The identifier in capitals whose mapped form is mapped, or null.
const char* GetRealID(const char* mapped, const Q7Global& g);
// The kind (in capitals) of the identifier id, in any case; null when unknown.
const char* GetIDType(const char* id, const Q7Global& g);
// Each blank in the first length characters becomes "_".
void RemoveBlanks(char* text, int length);

LDescNode* AddLDescTree(ConverterState& state, LDescNode* list, const std::string& id, const std::string& docId,
                        const std::string& object, const std::string& objtype, const std::string& data);
// A document description from its tag: the identifier in capitals, the
// "NUM=" value and the "LEVEL=" value in capitals.
DocDescNode* AddDocDescTree(ConverterState& state, DocDescNode* list, const char* line, const std::string& id,
                            const AttribLists& lists);
SelectNode* AddSelectTree(RunPool& pool, SelectNode* list, int16_t start, int16_t end, int16_t level,
                          const char* id, const char* type);

HighlightNode* AddHighlightTree(RunPool& pool, HighlightNode* stack, int16_t level);
// Removes the topmost node of that level; an absent level changes nothing.
HighlightNode* DelHighlightTree(HighlightNode* stack, int16_t level);

std::string upper(std::string text);

// ---- the open reference and the runs of one text line ----

// Reference levels: what a select run points at.
enum RefLevel : int16_t {
  kRefHdr = 0, kRefFig = 1, kRefTbl = 2, kRefLis = 3, kRefSpt = 4, kRefFtn = 5,
  kRefISpot = 6, kRefPic = 7, kRefL = 8, kRefCit = 9, kRefXref = 10,
};

struct ReferenceInfo {
  int16_t sReferenceLevel;
  char* pRefIDText;  // in capitals
  char* pRefType;    // may be null
};

// A highlighted run of a text line.
struct FontNode {
  FontNode* pNextNode;
  int16_t sOffset;
  int16_t sLength;
  int16_t sHighlightLevel;
};

// Replaces the open reference (if any) by a new one of level.
ReferenceInfo* AddReferenceInfo(RunPool& pool, ReferenceInfo* open, int16_t level, const char* id, int idLength,
                                const char* type, int typeLength);
// The open reference is gone: null.
ReferenceInfo* DelReferenceInfo(ReferenceInfo* open);
// Appends a run from start to end of level.
FontNode* AddFontTree(RunPool& pool, FontNode* list, int16_t start, int16_t end, int16_t level);
// Underline/bold/italic bits of usIBHighlight.
inline constexpr uint16_t kIBUnderline = 1;
inline constexpr uint16_t kIBBold = 2;
inline constexpr uint16_t kIBItalic = 4;
// The highlight level the bits stand for; no bit set writes -5330 and ends
// the conversion.
int16_t ibHighlightLevel(const MessageSink& sink, uint16_t bits);
// Appends the run of the bits' highlight.
FontNode* SetIBHighlight(ConverterState& state, uint16_t bits, FontNode* list, int16_t start, int16_t end);

// ---- revisions ----

struct RevTopicNode {
  RevTopicNode* pNextNode;
  int16_t sTopicNum;
};

struct RevInfoNode {
  RevInfoNode* pNextNode;
  char* puzRevID;
  char* puzRevChar;  // one character
  char* puzRevDesc;
  RevTopicNode* pRevTopicAnchor;
};

struct ActiveRevNode {
  ActiveRevNode* pNextNode;
  RevInfoNode* pRevInfoNode;
};

// Appends a revision (one character of chars) with an empty topic list.
RevInfoNode* AddRevInfoTree(RunPool& pool, RevInfoNode* list, const char* id, int idLength, const char* chars,
                            int charLength, const char* desc, int descLength);
// Activates the revision id names (ignoring case); an unknown one changes
// nothing. Returns the new head.
ActiveRevNode* AddActiveRevTree(RunPool& pool, ActiveRevNode* active, const char* id, int length,
                                RevInfoNode* revisions);
// Ends the newest activation of the revision id names.
ActiveRevNode* DelActiveRevTree(ActiveRevNode* active, const char* id, int length);
// Adds a topic to a revision's list unless the last entry is that topic.
RevTopicNode* AddRevTopicTree(RunPool& pool, RevTopicNode* list, int16_t topicNum);

// ---- index spots and captions ----

struct ISpotNode {
  ISpotNode* pNextNode;
  char* puzSptRealId;
  char* puzSptMappedId;
  char* puzLastHdrId;
  char* puzLastTblId;
  char* puzLastFigId;
  char* puzLastFtnId;
};

struct CaptionNode {
  CaptionNode* pNextNode;
  char* pCaptionID;
  char* pCaptionText;
};

// A spot with the identifiers of the last heading, table, figure and
// footnote before it; without a real identifier neither is stored.
ISpotNode* AddISpotTree(RunPool& pool, ISpotNode* list, const char* realId, const char* mappedId,
                        const char* lastHdr, const char* lastTbl, const char* lastFig, const char* lastFtn);
// Appends a caption.
CaptionNode* AddFigTree(RunPool& pool, CaptionNode* list, const char* id, const char* text);

// ---- after pass 1 ----

// Raises sMaxLineLen to what the generated topics (figure and table lists,
// title page) need.
void CheckLineLength(ConverterState& state);
// The book-line prefix: the buffer becomes three blanks.
inline void StartBookLine(std::string& buffer) { buffer.assign(3, ' '); }
// Writes the tag statistics of debug mode and frees them.
void Q7PrintDebugInfo(ConverterState& state);

}  // namespace qvx::conv

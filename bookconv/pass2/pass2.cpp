// Pass 2: pass-1 records through to the interchange file, topic marks into
// topic records, select records resolved.
#include "pass2.h"

#include <cstring>
#include <strings.h>

#include "ground/context/convmsg.h"
#include "ground/context/debugcounts.h"
#include "workfiles/recordline.h"
#include "pass1/registries.h"
#include "topics/topicrecords.h"
#include "ground/words/tagindex.h"
#include "ground/words/vocab.h"
#include "qvx/msgnumbers.h"

namespace qvx::conv {

namespace {

constexpr char kApostrophe = '\'';
constexpr char kXref[] = "XREF";

void put(ConverterState& state, const char* record, size_t length) {
  PutLineRun(state, record, length, state.io.fhOutFile);
}
void put(ConverterState& state, const std::string& record) { put(state, record.c_str(), record.size()); }
void put(ConverterState& state, const char* record) { put(state, record, std::strlen(record)); }

// The pass-2 word the record of length bytes begins with (any case), or -1.
int pass2Word(const ConverterState& state, const char* record, size_t length) {
  // The bytes after a record's end are its line end, so the second is there to look at.
  const uint16_t start =
      foldedPair(static_cast<unsigned char>(record[0]), static_cast<unsigned char>(record[1]));
  for (int i = 0; i < state.uni.sNumP2Verb; ++i) {
    if (state.uni.ausP2Start[i] != start && state.uni.ausP2Start[i] != 0) continue;
    const char* word = state.uni.ppuzUP2Verb[i];
    const size_t n = std::strlen(word);
    if (length >= n && strncasecmp(record, word, n) == 0) return i;
  }
  return -1;
}

bool startsWith(const char* text, const char* word) { return strncasecmp(text, word, std::strlen(word)) == 0; }

void topicMark(ConverterState& state, char* line) {
  Q7Global& g = state.g;
  TopicNode* topic = g.pCurrentTopic;
  if (topic == nullptr) {
    // More topic marks than topics: keep the record rather than lose it.
    put(state, line);
    return;
  }
  BuildTopic(state, line, topic);
  g.pCurrentTopic = topic->pNextTopic;
}

void crossReference(ConverterState& state, const char* line) {
  int start = 0;
  int end = 0;
  if (isXREF(line, start, end)) {
    put(state, GetRealRefType(state, line, start));
    return;
  }
  std::string record = line;
  if (const size_t at = record.find(kApostrophe); at != std::string::npos) record.erase(at, 1);
  put(state, record);
}

const ISpotNode* findSpot(const Q7Global& g, const std::string& id) {
  for (const ISpotNode* s = g.pISpotAnchor; s != nullptr; s = s->pNextNode)
    if (s->puzSptRealId != nullptr && strcasecmp(s->puzSptRealId, id.c_str()) == 0) return s;
  return nullptr;
}

// The target a spot reference of kind word names: the last heading, table,
// figure or footnote before the spot, or the spot itself.
std::string spotTarget(const ConverterState& state, const ISpotNode& spot, const char* kind) {
  const Q7Global& g = state.g;
  const char* const* w = state.uni.ppuzUMisc;
  const std::string self = std::string(w[misc::kSPT]) + upper(spot.puzSptRealId);
  if (startsWith(kind, w[misc::kHDR])) {
    if (spot.puzLastHdrId == nullptr) return self;
    // The heading's target carries the identifier's real form when it has one.
    const char* real = GetRealID(spot.puzLastHdrId, g);
    return w[misc::kHDR] + (real != nullptr ? upper(real) : std::string(spot.puzLastHdrId));
  }
  const struct {
    int word;
    const char* last;
  } kLast[] = {{misc::kTBL, spot.puzLastTblId}, {misc::kFIG, spot.puzLastFigId}, {misc::kFTN, spot.puzLastFtnId}};
  for (const auto& k : kLast)
    if (startsWith(kind, w[k.word])) return k.last != nullptr ? w[k.word] + std::string(k.last) : self;
  // "SPT", and any kind the book file builder would not know: the spot.
  return self;
}

void spotReference(ConverterState& state, const char* line) {
  const char* rest = line + std::strlen(state.uni.ppuzUP2Verb[p2::kSselect]);
  const char* firstBlank = std::strchr(rest, ' ');
  const char* secondBlank = firstBlank != nullptr ? std::strchr(firstBlank + 1, ' ') : nullptr;
  const char* kind = secondBlank != nullptr ? secondBlank + 1 : nullptr;
  const char* apostrophe = kind != nullptr ? std::strchr(kind, kApostrophe) : nullptr;
  const std::string id = apostrophe != nullptr ? apostrophe + 1 : "";
  const ISpotNode* spot = apostrophe != nullptr ? findSpot(state.g, id) : nullptr;
  if (spot == nullptr) {
    // A reference to no known spot has no target: it is left out, and said.
    convMessage(state.sink, kCompDriver, msgno::kSpotReferenceNamesSpotWhichBookDoesNot, "%s",
                apostrophe != nullptr ? id.c_str() : line);
    return;
  }
  std::string record = state.uni.ppuzUP2Verb[p2::kCselect];
  record.append(rest, static_cast<size_t>(kind - rest));
  record += spotTarget(state, *spot, kind);
  put(state, record);
}

}  // namespace

bool isXREF(const char* record, int& start, int& end) {
  bool found = false;
  for (const char* p = std::strchr(record, kApostrophe); p != nullptr; p = std::strchr(p + 1, kApostrophe)) {
    const char* blank = p;
    while (blank > record && blank[-1] != ' ') --blank;
    if (blank == record) continue;  // no blank before the word
    const size_t length = static_cast<size_t>(p - blank);
    // The kind must be a real prefix of the word: an apostrophe right after
    // a blank is no cross-reference.
    if (length == 0 || length > std::strlen(kXref) || strncasecmp(blank, kXref, length) != 0) continue;
    start = static_cast<int>(blank - record);
    end = static_cast<int>(p - record);
    found = true;
  }
  return found;
}

std::string GetRealRefType(const ConverterState& state, const char* record, int start) {
  for (const char* p = std::strchr(record, kApostrophe); p != nullptr; p = std::strchr(p + 1, kApostrophe)) {
    const char* id = p + 1;
    if (const char* kind = GetHdrType(id, state.g)) return std::string(record, static_cast<size_t>(start)) + kind + id;
    convMessage(state.sink, kCompDriver, msgno::kCrossReferenceNamesIdentifierWhichBookDoesNot, "%s", id);
  }
  return record;
}

const char* GetHdrType(const char* id, const Q7Global& g) { return GetIDType(id, g); }

bool Pass2Unchanged(const ConverterState& state, const char* record, size_t length) {
  return length == 0 || record[0] == ' ' || pass2Word(state, record, length) < 0;
}

int16_t Pass2Line(ConverterState& state, char* line) {
  const size_t length = std::strlen(line);
  const int word = length == 0 || line[0] == ' ' ? -1 : pass2Word(state, line, length);
  if (word < 0) {
    put(state, line, length);
    return 0;
  }
  if (state.info != nullptr && state.info->bDebugFlag == 1) Q7DebugInfo(state, 1, word);
  switch (word) {
    case p2::kChdlevel: topicMark(state, line); break;
    case p2::kCselect: crossReference(state, line); break;
    case p2::kSselect: spotReference(state, line); break;
    default: put(state, line);
  }
  return 0;
}

}  // namespace qvx::conv

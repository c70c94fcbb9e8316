// Engine kind 9, the spelling aid: set-up, the walk of every dictionary of
// the request, the output groups with their re-check, and the end.
#include <cstring>

#include "aidstate.h"
#include "context/context.h"
#include "dict/dict.h"
#include "engine/decomp/position.h"
#include "engine/engineint.h"
#include "engine/wordform/wordform.h"
#include "qvx/buildcmn/stage.h"
#include "qvx/dict/dictformat.h"
#include "qvx/dict/formrecord.h"
#include "qvx/lexkern/lettercode.h"
#include "qvx/lexkern/status.h"

namespace qvx::lex::engine {
namespace {

constexpr uint16_t kStatusAidDone = 0x100;
constexpr uint16_t kStatusNothing = 0x102;     // a one-letter word, or no candidate (62)
constexpr uint16_t kStatusBothModes = 0x204;   // both compound modes asked for (86)
constexpr uint16_t kStatusCorrect = 1;
constexpr uint8_t kCompoundLanguage = 3;       // the kind whose own words get the compound aid
constexpr size_t kGroupHead = 5;
constexpr size_t kEndWord = 4;                 // the zero 32-bit word after the output
constexpr int32_t kDropBelowBest = 4 << 16;    // candidates this far below the best score go

// The word's set-up for one dictionary: its language kind and form record.
void bindDictionary(Engine& e, AidState& a) {
  a.content = dictContent(*e.dict);
  bindWord(e, a);
  a.formRecord = nullptr;
  a.wordForm[0] = 0;
  const LoadedDict* d = loadedDict(*e.dict);
  if (!d || !(e.dict->flags & formfmt::kContentFormFlag)) return;
  a.formRecord = formRecordOf(d->image, d->imageSize, a.formSize);
  if (!a.formRecord) return;
  uint8_t text[kAidTextSize];
  std::memcpy(text, a.word, a.length + 1);
  NlpBuildWordForm(a.formRecord, a.formSize, text, a.wordForm, sizeof a.wordForm);
}

// Candidates of a marked dictionary that the engine does not find as they
// stand, or finds only as words inside compounds, are taken out of its list.
void recheck(Engine& e, uint8_t token, CandidateList& list) {
  for (size_t i = 0; i < list.count;) {
    const Candidate& c = list.slots[i];
    MatchResult m = matchWord(*e.ctx, token, c.text, c.length);
    if (m.status == kStatusOk && !NlpOnlyInCompounds(*e.ctx, token, m)) ++i;
    else removeCandidate(list, i);
  }
}

// The list as it goes out: sorted, cut, and in normal mode without the
// candidates that score far below the best of the call.
void finishList(const AidState& a, CandidateList& list) {
  sortCandidates(list);
  if (list.count > a.capacity) list.count = static_cast<uint8_t>(a.capacity);
  if (a.request->single) return;
  int32_t floor = (a.bestScore & ~0xFFFF) - kDropBelowBest;
  if (floor < 0) floor = 0;
  while (list.count > 0 && list.slots[list.count - 1].score < floor) --list.count;
}

void put(Engine& e, uint8_t byte) {
  if (e.outRemaining == 0) raise(e, kStatusOutputFull);
  *e.outCursor++ = byte;
  --e.outRemaining;
  ++e.bytesWritten;
}

// One group: the head and the candidates. A group that does not fit is
// taken back whole, so the groups before it stay as they are.
// `head` is the group head's first four bytes; its fifth is the count.
void writeGroup(Engine& e, const uint8_t* head, const CandidateList& list, AidRequest& r) {
  if (e.outRemaining < kGroupHead) raise(e, kStatusOutputFull);
  uint8_t* start = e.outCursor;
  uint16_t written = e.bytesWritten, remaining = e.outRemaining;
  uint8_t measures = r.measureCount;
  try {
    for (size_t i = 0; i + 1 < kGroupHead; ++i) put(e, head[i]);
    put(e, list.count);
    for (size_t i = 0; i < list.count; ++i) {
      NlpEngineWriteWord(list.slots[i].text, list.slots[i].length, false, e);
      if (r.single && r.measures && r.measureCount < kAidSingleSlots)
        r.measures[r.measureCount++] = list.slots[i].measure;
    }
  } catch (const StageExit&) {
    e.outCursor = start;
    e.bytesWritten = written;
    e.outRemaining = remaining;
    r.measureCount = measures;
    throw;
  }
}

void prepareWord(Engine& e, AidState& a) {
  a.smallLength = e.length;
  std::memcpy(a.coded, e.coded, e.length);
  for (size_t i = 0; i < a.smallLength; ++i) a.small[i] = kSmallMap[e.coded[i]];
  bool capitals = (e.caseFlags & kCaseCapitalFirst) && !(e.caseFlags & kCaseSmall);
  a.capitalFirst = capitals ? -1 : (e.caseFlags & kCaseCapitalFirst) ? 1 : 0;
}

uint8_t requiredKind(const Engine& e, const AidRequest& r) {
  if (r.mode & kAidLanguageKind) return r.languageKind;
  if (r.mode & kAidCompoundAt) return e.leadingContent;
  return 0;
}

// The compound aid's language kind: the one the request names, else the
// word's own when that is German; none without the automatic compound aid.
uint8_t compoundKind(const Engine& e, const AidRequest& r) {
  if (!(r.mode & kAidCompoundAuto)) return 0;
  if (r.mode & kAidLanguageKind) return r.languageKind;
  return e.leadingContent == kCompoundLanguage ? e.leadingContent : 0;
}

// The compound aid's group (a head of 0, the kind's language id in host
// byte order, 0 and the count): 1 when written. A word that decomposes
// completely is correct instead, unless it mixes small letters with
// capitals after its first.
uint16_t compoundGroup(Engine& e, AidState& a, AidRequest& r, uint8_t kind) {
  CandidateList list;
  if (compoundAid(e, a.word, a.length, kind, list)) {
    bool mixed = (e.caseFlags & kCaseSmall) && (e.caseFlags & kCaseCapitalLater);
    if (!mixed) e.status = kStatusCorrect;
    return 0;
  }
  if (!list.count) return 0;
  uint16_t language = languageOfIndex(kind);
  uint8_t head[4] = {0, 0, 0, 0};
  std::memcpy(head + 1, &language, sizeof language);
  writeGroup(e, head, list, r);
  return 1;
}

}  // namespace

void NlpEngineAid(Engine& e, AidRequest& r) {
  e.status = kStatusAidDone;
  r.measureCount = 0;
  r.resultByte = 0;
  r.correct = false;
  if ((r.mode & kAidCompoundAuto) && (r.mode & kAidCompoundAt)) raise(e, kStatusBothModes);
  // The engine state outlives the call: its switches go back as they were.
  struct KeepSwitches {
    Engine& e;
    uint16_t saved;
    ~KeepSwitches() { e.switches = saved; }
  } keep{e, e.switches};
  e.switches = kSwFoldCase16;
  NlpEnginePrepare(e);
  NlpEngineStep(e);
  if (e.length <= 1) {
    e.status = kStatusNothing;
    return;
  }
  AidState a;
  a.request = &r;
  a.capacity = r.single ? kAidSingleSlots : kAidSlots;
  prepareWord(e, a);
  uint8_t required = requiredKind(e, r);
  for (int i = 0; i < e.dictCount; ++i) {
    useDictionary(e, e.tokens[i] - 1);
    if (!e.dict || (required && dictContent(*e.dict) != required)) continue;
    a.list = i;
    bindDictionary(e, a);
    walkDictionary(e, a);
  }
  r.correct = a.correct;
  // The output: the word itself, then a group a dictionary.
  e.outCursor = e.output;
  e.outRemaining = e.output ? e.outputSize : 0;
  e.bytesWritten = 0;
  e.outWordLength = nullptr;
  NlpEngineWriteWord(e.coded, e.length, false, e);
  uint16_t groups = 0;
  for (int i = 0; i < e.dictCount; ++i) {
    CandidateList& list = a.lists[i];
    finishList(a, list);
    useDictionary(e, e.tokens[i] - 1);
    if (list.count && e.dict && dictMarksRecheck(*e.dict)) recheck(e, e.tokens[i], list);
    if (!list.count) continue;
    const uint8_t head[] = {e.tokens[i], 0, 0, list.cliticLength};
    writeGroup(e, head, list, r);
    ++groups;
  }
  uint8_t compound = compoundKind(e, r);
  if (compound && !a.correct) groups = static_cast<uint16_t>(groups + compoundGroup(e, a, r, compound));
  r.resultByte = a.bestList < 0 ? 0 : static_cast<uint8_t>(a.bestList);
  e.resultCount = groups;
  if (groups == 0 && e.status != kStatusCorrect) e.status = kStatusNothing;
  // The zero word goes after the output only when the area holds it.
  if (e.outRemaining >= kEndWord) std::memset(e.outCursor, 0, kEndWord);
}

uint16_t NlpRunAid(Context& ctx, LX_ELEMENT& element, const uint8_t* tokens, uint8_t tokenCount,
                   uint8_t* output, uint16_t outputSize, AidRequest& request, uint16_t& status) {
  Engine& e = NlpEngineSetup(9, &element, 1, output, outputSize, tokenCount, tokens, ctx);
  try {
    NlpEngineAid(e, request);
  } catch (const StageExit& exit) {
    e.status = static_cast<uint16_t>(exit.code());
  }
  status = e.status;
  if (status == kStatusOk || status == kStatusCorrect || status == kStatusAidDone) return kRcOk;
  return NlpMapEngineStatus(status);
}

}  // namespace qvx::lex::engine

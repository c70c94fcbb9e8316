// Verification (engine kind 8): walks the elements word by word, looks each
// word up in the request's dictionaries in passes and runs the article
// checker over the words.
#include <cstring>

#include "context/context.h"
#include "dict/dict.h"
#include "engine/engineint.h"
#include "qvx/buildcmn/stage.h"
#include "qvx/lexkern/lettercode.h"
#include "verify.h"

namespace qvx::lex::engine {
namespace {

constexpr uint8_t kInputSentence = 16;      // lx_input_f: the element starts a new stretch of text
constexpr uint8_t kContentMorphRules = 4;   // content code: the language's rules apply (last pass)
constexpr uint8_t kDataArticle = 1, kDataWord = 2;  // lx_databyte bits of an article mismatch

// The elements of one word: first and last, 1-based.
struct Run {
  uint16_t first = 0, last = 0;
};

struct ArticleState {
  uint8_t pending = 0;  // the sound class the next word must have, 0 for none
  Run article;          // the article's elements; empty when it stood in an earlier request
};

void setStatus(Engine& e, Run run, uint16_t status) {
  for (uint16_t i = run.first; i <= run.last; ++i) e.elements[i - 1].lx_rc = status;
}

void setDataBit(Engine& e, Run run, uint8_t bit, bool on) {
  for (uint16_t i = run.first; i <= run.last && i >= 1; ++i) {
    uint8_t& b = e.elements[i - 1].lx_databyte;
    b = static_cast<uint8_t>(on ? b | bit : b & ~bit);
  }
}

// A number: digits and the marks that go with them (a sign only first).
bool numberWord(const Engine& e) {
  for (size_t i = 0; i < e.length; ++i) {
    uint8_t c = e.coded[i];
    bool mark = c == 155 || c == 63 || c == 190 || c == 79 || c == kLetterInnerMark || (c == 114 && i == 0);
    if (!mark && (c < kLetterDigitZero || c > kLetterDigitNine)) return false;
  }
  return true;
}

// Looks the coded word up in the listed dictionaries, pass by pass; the
// first hit ends the look-up and names the dictionary's list position.
bool lookUp(Engine& e, EngineRequest& rq, uint16_t& switchesAtHit) {
  for (int pass = 1; pass <= 3; ++pass) {
    if (pass == 1 && (e.caseFlags & kCaseCapitalLater)) continue;
    for (uint8_t i = 0; i < e.dictCount; ++i) {
      DictRecord* r = recordOf(*e.ctx, e.tokens[i]);
      if (!r) continue;
      bool hit = false;
      if (pass == 1) {
        hit = NlpEngineDirectIndex(e, *r);
      } else {
        if (pass == 3 && !(r->flags & kContentMorphRules)) continue;
        useDictionary(e, e.tokens[i] - 1);
        e.leadingContent = dictContent(*r);
        if (pass == 2) NlpEngineMatch(0, e);
        hit = pass == 2 ? (e.control & kCtlStop) != 0 : NlpVerifyTypedRules(e, switchesAtHit);
        if (hit && pass == 3) hit = !NlpVerifyRecheckTakesBack(e, *r);
      }
      if (hit && pass < 3) hit = !NlpVerifyOnlyInCompounds(e, e.tokens[i]);
      if (hit) {
        rq.foundIndex = static_cast<uint8_t>(i + 1);
        return true;
      }
    }
  }
  return false;
}

bool accepted(Engine& e, EngineRequest& rq) {
  if (e.length == 1 && rq.mode == 0) return true;
  if ((e.caseFlags & kCaseDigit) && numberWord(e)) return true;
  if (NlpVerifyCachedWord(e, rq)) return true;
  uint16_t switchesAtHit = e.switches;
  if (!lookUp(e, rq, switchesAtHit)) return NlpVerifyCompound(e, rq);
  NlpVerifyEnterFound(e, rq.foundIndex, switchesAtHit);
  return true;
}

void checkArticle(Engine& e, ArticleState& st, Run word) {
  if (st.pending) {
    uint8_t cls = articleSoundClass(e.coded, e.length);
    bool mismatch = cls != kSoundNone && cls != st.pending;
    // An article of an earlier request is not ours to mark: its elements are gone.
    if (st.article.first) setDataBit(e, st.article, kDataArticle, mismatch);
    setDataBit(e, word, kDataWord, mismatch);
  }
  st.pending = articleRequiredClass(e.coded, e.length);
  st.article = word;
  if (word.last < e.elementCount && (e.elements[word.last].lx_input_f & kInputSentence)) st.pending = 0;
}

}  // namespace

void NlpEngineVerify(Engine& e, EngineRequest& rq) {
  if (!rq.spellVerify && !rq.articleCheck) raise(e, kStatusNoVerifyOption);
  for (uint16_t i = 0; i < e.elementCount; ++i) e.elements[i].lx_rc = 0, e.elements[i].lx_databyte = 0;
  uint8_t& continuation = e.ctx->engine.block[kContinuationByte];
  ArticleState st;
  if (rq.textCont && !(e.elements[0].lx_input_f & kInputSentence)) st.pending = continuation;
  uint16_t requestStatus = kStatusOk;
  for (e.element = 1; e.element <= e.elementCount; ++e.element) {
    Run word{e.element, e.element};
    try {
      NlpEngineStep(e);
    } catch (const StageExit& exit) {
      if (exit.code() != kStatusBadWord) throw;
      // Not a word: it and its element say so, the checker starts afresh,
      // and the words after it are still verified.
      word.last = e.element;
      setStatus(e, word, kStatusBadWord);
      requestStatus = kStatusBadWord;
      st = {};
      continue;
    }
    word.last = e.element;
    if (rq.spellVerify && !accepted(e, rq)) setStatus(e, word, kStatusNotFound);
    if (rq.articleCheck) checkArticle(e, st, word);
  }
  e.status = requestStatus;
  continuation = st.pending;
}

}  // namespace qvx::lex::engine

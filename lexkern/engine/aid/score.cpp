// Checking one candidate against the word: length tolerance, prefix and
// mismatch budget, score, distance, the word forms, then its list.
#include <cstdlib>
#include <cstring>

#include "aidstate.h"
#include "engine/wordform/wordform.h"
#include "qvx/lexkern/lettercode.h"

namespace qvx::lex::engine {
namespace {

constexpr size_t kShortCandidate = 4;   // under this only the length is checked
constexpr int kMaxDistance = 4;
constexpr int kMaxFormDistance = 2;
constexpr int kLastLetterBonus = 1;
constexpr uint8_t kCasedAlphabet = 3;  // nouns written with a capital
constexpr int kCasePenalty = 5;

// Mismatches among the first letters; two neighbours the other way round
// are one, as in the letter comparison below.
size_t prefixMismatches(const AidState& a, const uint8_t* small, size_t n) {
  size_t over = n < a.prefixLetters ? n : a.prefixLetters;
  size_t mismatches = 0;
  for (size_t i = 0; i < over; ++i) {
    if (i < a.length && small[i] == a.word[i]) continue;
    ++mismatches;
    if (i + 1 < over && i + 1 < a.length && small[i] == a.word[i + 1] && small[i + 1] == a.word[i]) ++i;
  }
  return mismatches;
}

// Letters of the candidate that stand where the word has them, counted
// from its start or from its end (so one letter put in or left out does not
// make every later letter a mismatch); the rest are mismatches, and so is
// every letter the word has more. Two neighbours written the other way
// round are both there: their letters count, as one mismatch, the way the
// distance counts them as one edit.
struct Comparison {
  size_t matched = 0;
  size_t mismatches = 0;
};

Comparison compareLetters(const AidState& a, const uint8_t* small, size_t n, size_t budget) {
  Comparison c;
  long shift = static_cast<long>(n) - static_cast<long>(a.length);
  for (size_t i = 0; i < n && c.mismatches <= budget; ++i) {
    long back = static_cast<long>(i) - shift;
    bool front = i < a.length && small[i] == a.word[i];
    bool end = back >= 0 && back < static_cast<long>(a.length) && small[i] == a.word[back];
    if (front || end) {
      ++c.matched;
    } else if (i + 1 < n && i + 1 < a.length && small[i] == a.word[i + 1] && small[i + 1] == a.word[i]) {
      c.matched += 2;
      ++c.mismatches;
      ++i;
    } else {
      ++c.mismatches;
    }
  }
  if (a.length > n) c.mismatches += a.length - n;
  return c;
}

int32_t scoreOf(const AidState& a, const uint8_t* word, const uint8_t* small, size_t n, const Comparison& c) {
  long points = 2 * static_cast<long>(c.matched);
  if (small[n - 1] == a.word[a.length - 1]) points += kLastLetterBonus;
  if (a.content == kCasedAlphabet && a.capitalFirst >= 0 && isCapital(word[0]) != (a.capitalFirst == 1))
    points -= kCasePenalty;
  points -= static_cast<long>(c.mismatches);
  points -= 3 * std::labs(static_cast<long>(n) - static_cast<long>(a.length)) / 2;
  return static_cast<int32_t>(points * 65536 + static_cast<long>(c.matched));
}

// The distance that ranks the candidate, or -1 when it is rejected.
int distanceOf(AidState& a, const uint8_t* small, size_t n, Candidate& out) {
  if (a.request->single) {
    int d = letterSetDistance(small, n, a.word, a.length);
    if (d > a.request->distanceLimit) return -1;
    out.measure = static_cast<uint16_t>(d);
    return d;
  }
  int d = aidDistance(small, n, a.word, a.length);
  if (d < 0 || d > kMaxDistance) return -1;
  if (a.formRecord && a.wordForm[0]) {
    uint8_t text[kAidTextSize], form[kAidTextSize];
    std::memcpy(text, small, n);
    text[n] = 0;
    NlpBuildWordForm(a.formRecord, a.formSize, text, form, sizeof form);
    // An empty form (over the buffer) leaves the plain words to compare.
    if (form[0]) {
      int f = aidDistance(form, std::strlen(reinterpret_cast<char*>(form)), a.wordForm,
                          std::strlen(reinterpret_cast<char*>(a.wordForm)));
      if (f >= 0 && f < d) d = f;
      if (d > kMaxFormDistance) return -1;
    }
  }
  return d;
}

// The letters of a candidate that go out in the word's case (the word
// writer's rule): all of a word of capitals, the first of a capitalised one.
size_t casedLetters(const AidState& a) {
  if (a.capitalFirst < 0) return kAidTextSize;
  return a.capitalFirst > 0 ? 1 : 0;
}

}  // namespace

bool prefixCanQualify(const AidState& a, const uint8_t* prefix, size_t n) {
  // Short candidates are exempt from the prefix: a block whose words need
  // not all have four letters is ruled out by it only when the word's
  // length tolerance leaves no short candidate.
  bool shortOnes = a.length < kShortCandidate + a.tolerance;
  if (n < kShortCandidate && shortOnes) return true;
  if (a.length < 3) return n < kShortCandidate;
  uint8_t sorted[kMaxCodes + 1];
  size_t m = n < kMaxCodes ? n : kMaxCodes;
  for (size_t i = 0; i < m; ++i) sorted[i] = a.sortMap[prefix[i]];
  return prefixMismatches(a, sorted, m) <= a.prefixAllowance;
}

void offerCandidate(AidState& a, const uint8_t* word, size_t n) {
  // A candidate that does not fit a slot's text (or the distance's 69
  // letters) is skipped, never copied over its neighbours.
  if (n == 0 || n >= kAidTextSize) return;
  size_t difference = n > a.length ? n - a.length : a.length - n;
  if (difference > a.tolerance) return;
  uint8_t small[kAidTextSize];
  for (size_t i = 0; i < n; ++i) small[i] = a.map[word[i]];
  if (n == a.length && std::memcmp(small, a.word, n) == 0) {
    a.correct = true;  // the word itself: it is correct, and no proposal
    return;
  }
  Comparison c;
  if (n < kShortCandidate) {
    if (small[n - 1] == kLetterWordMark) return;
    c = compareLetters(a, small, n, kMaxCodes);
  } else {
    if (a.length < 3 || prefixMismatches(a, small, n) > a.prefixAllowance) return;
    c = compareLetters(a, small, n, a.budget);
    if (c.mismatches > a.budget) return;
  }
  if (firstLettersRuledOut(a.content, small[0], a.word[0])) return;
  Candidate cand;
  cand.score = scoreOf(a, word, small, n, c);
  if (!a.request->single && cand.score <= 0) return;
  int d = distanceOf(a, small, n, cand);
  if (d < 0) return;
  cand.distance = static_cast<int16_t>(d);
  cand.length = static_cast<uint32_t>(n);
  std::memcpy(cand.text, word, n);
  cand.text[n] = 0;
  insertCandidate(a.lists[a.list], a.capacity, cand, casedLetters(a));
  if (a.bestList < 0 || cand.score > a.bestScore) {
    a.bestScore = cand.score;
    a.bestList = a.list;
  }
}

}  // namespace qvx::lex::engine

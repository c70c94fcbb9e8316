// The steps the word services run around the matcher: second tries with
// the word rewritten by the rules of its language, the elision split, the
// stop list and the verification steps.
#include <cstring>

#include "context/context.h"
#include "dict/dict.h"
#include "engineint.h"
#include "engine/lexdata/langdata.h"
#include "qvx/buildcmn/stage.h"
#include "qvx/dict/dictformat.h"
#include "qvx/lexkern/lettercode.h"
#include "qvx/dict/wordsection.h"
#include "section.h"

namespace qvx::lex::engine {
namespace {

using dictfmt::get16;

constexpr size_t kMaxTranscriptions = 12;
constexpr uint8_t kCodeS = 147, kCodeSharpS = 58;

// The word forms and flags that a rewrite changes.
struct SavedWord {
  // The small form is not kept here because restore rebuilds it from the codes. The match and
  // foundFlag are not kept either, so a caller that needs them across a restore handles them
  // itself.
  uint8_t coded[kMaxCodes + 1];
  uint8_t length;
  uint16_t caseFlags, control;
  explicit SavedWord(const Engine& e) : length(e.length), caseFlags(e.caseFlags), control(e.control) {
    std::memcpy(coded, e.coded, sizeof coded);
  }
  void restore(Engine& e) const {
    std::memcpy(e.coded, coded, sizeof coded);
    e.length = length;
    e.caseFlags = caseFlags;
    e.control = control;
    refreshSmallForm(e, 0);
  }
};

// The small form is derived from the codes, so it has to be rebuilt after a rewrite and before the
// match. The answer is the kCtlStop bit.
bool matchAgain(Engine& e) {
  refreshSmallForm(e, 0);
  NlpEngineMatch(0, e);
  return e.control & kCtlStop;
}

// Matches the rewritten word; on no match the saved word comes back.
bool tryRewritten(Engine& e, const SavedWord& saved, uint8_t flag) {
  // On a match the rewritten codes and length stay in the engine, and the flag records which
  // rewrite led to it.
  if (matchAgain(e)) {
    e.foundFlag = flag;
    return true;
  }
  saved.restore(e);
  return false;
}

uint8_t withCaseOf(uint8_t original, uint8_t small) {
  // A code that differs from its small form is a capital. It gets a capital replacement only where
  // the new letter has one; otherwise the small code is used.
  return original != kSmallMap[original] && isSmallWithCapital(small) ? small + kCapitalOffset : small;
}

// Every letter through the language's substitution map, keeping its case.
bool substituteLetters(const LanguageData& d, uint8_t* codes, size_t length) {
  bool changed = false;
  for (size_t i = 0; i < length; ++i) {
    uint8_t small = kSmallMap[codes[i]], to = d.substitute[small];
    if (to == small) continue;
    codes[i] = withCaseOf(codes[i], to);
    changed = true;
  }
  return changed;
}

// Capital vowels followed by e are read as the umlauts they transcribe.
bool transcribeLetters(uint8_t* codes, size_t& length) {
  size_t done = 0;
  // Runs from the last code down to the second, so p is never below 0 and a removal shifts only
  // codes already visited. Words of fewer than two codes are left alone.
  for (size_t i = length; i-- > 1 && done < kMaxTranscriptions;) {
    size_t p = i - 1;
    if (kSmallMap[codes[i]] != 5) continue;
    uint8_t to = 0;
    // 129 stays as it is when the codes 5, 18, 15 follow it. The length test keeps the look-ahead
    // inside the word.
    if (codes[p] == 129 && !(i + 2 < length && kSmallMap[codes[i + 1]] == 18 && kSmallMap[codes[i + 2]] == 15))
      to = 173;
    else if (codes[p] == 143) to = 176;
    else if (codes[p] == 149) to = 177;
    if (!to) continue;
    codes[p] = to;
    // The move takes the byte after the last code along: with length 5 and i = 2, three bytes
    // move, from indexes 3 to 5. The buffer must therefore hold length + 1 bytes.
    std::memmove(codes + i, codes + i + 1, length - i);
    --length;
    ++done;
  }
  return done > 0;
}

bool substitute(Engine& e, const LanguageData& d) {
  SavedWord saved(e);
  // If no letter changed, the second match is skipped and there is nothing to restore.
  return substituteLetters(d, e.coded, e.length) && tryRewritten(e, saved, 3);
}

bool transcribeCapitals(Engine& e) {
  SavedWord saved(e);
  size_t length = e.length;
  bool changed = transcribeLetters(e.coded, length);
  e.length = static_cast<uint8_t>(length);
  return changed && tryRewritten(e, saved, 4);
}

// Cuts the word at its last inner mark if the codes after it are a listed clitic. With three
// codes, the mark and two more codes, last is 3 and end is 6; the two codes from index 4 are
// looked up, and the length becomes 3. A word mark ends the clitic early, and what follows it is
// cut off too.
bool cutClitic(Engine& e, const LanguageData& d) {
  const uint8_t* mark = static_cast<const uint8_t*>(std::memchr(e.coded, kLetterInnerMark, e.length));
  if (!mark) return false;
  size_t last = 0;
  for (size_t i = 0; i < e.length; ++i)
    if (e.coded[i] == kLetterInnerMark) last = i;
  size_t end = e.length;
  for (size_t i = last + 1; i < e.length; ++i)
    if (e.coded[i] == kLetterWordMark || e.coded[i] == kLetterInnerMark) {
      end = i;
      break;
    }
  // A mark at the start would leave no word, and one with nothing behind it has no clitic to look
  // up.
  if (last == 0 || end == last + 1 || !listed(d.clitics, e.small + last + 1, end - last - 1)) return false;
  SavedWord saved(e);
  e.length = static_cast<uint8_t>(last);
  e.coded[last] = 0;
  return tryRewritten(e, saved, 5);
}

const LanguageData& dataOfDictionary(const Engine& e) {
  // Static, so that the reference returned without a dictionary stays valid.
  static const LanguageData none;
  return e.dict ? languageData(*e.ctx, dictContent(*e.dict)) : none;
}

// The case flags of part of the word, as the input step sets them.
uint16_t caseOf(const uint8_t* codes, size_t length) {
  WordCase wc = classifyWord(codes, length);
  uint16_t f = (wc.smallPresent ? kCaseSmall : 0) | (wc.capitalFirst ? kCaseCapitalFirst : 0) |
               (wc.capitalLater ? kCaseCapitalLater : 0);
  return f & (kCaseCapitalFirst | kCaseCapitalLater) ? f | kCaseCapital : f;
}

}  // namespace

bool NlpEngineSecondTries(Engine& e) {
  if (!e.dict || e.length == 0) return false;
  // The language's data is looked up only for the languages whose tries
  // read it: most languages have none, and a failed search asks here.
  uint8_t content = dictContent(*e.dict);
  switch (content) {
    case 4: case 16: case 22: return substitute(e, languageData(*e.ctx, content));
    case 21: return transcribeCapitals(e);
    case 13: case 20: return cutClitic(e, languageData(*e.ctx, content));
    default: return false;
  }
}

// The same rewrites on a caller's buffer, with no match and no restore: codes and length change in
// place. Contents 13 and 20 return false, as their try cuts the word instead of replacing letters.
bool NlpEngineRewriteLetters(const Context& ctx, uint8_t content, uint8_t* codes, size_t& length) {
  switch (content) {
    case 4: case 16: case 22: return substituteLetters(languageData(ctx, content), codes, length);
    case 21: return transcribeLetters(codes, length);
    default: return false;
  }
}

bool NlpEngineSharpS(Engine& e) {
  // Only a word with a leading capital and no small letter is tried.
  if (!(e.caseFlags & kCaseCapitalFirst) || (e.caseFlags & kCaseSmall)) return false;
  SavedWord saved(e);
  bool changed = false;
  // Each pair becomes one code and the scan moves past it, so of three in a row the first two join
  // and the third stays.
  for (size_t i = 0; i + 1 < e.length; ++i) {
    if (e.coded[i] != kCodeS || e.coded[i + 1] != kCodeS) continue;
    e.coded[i] = kCodeSharpS;
    std::memmove(e.coded + i + 1, e.coded + i + 2, e.length - i - 1);
    --e.length;
    changed = true;
  }
  // Passing the present foundFlag leaves it unchanged, so this rewrite is not marked as the others
  // are.
  return changed && tryRewritten(e, saved, e.foundFlag);
}

// Looks up the part after the first apostrophe when the part before it is a listed prefix. For
// "l'avion" prefix is 1 and rest is 5, and prefixLength becomes 2 because it counts the
// apostrophe. On success the whole word is back in the engine, while the match describes only the
// rest.
bool NlpEngineElision(Engine& e) {
  const uint8_t* apostrophe = static_cast<const uint8_t*>(std::memchr(e.coded, kLetterWordMark, e.length));
  if (!apostrophe || !e.dict) return false;
  const LanguageData& d = dataOfDictionary(e);
  size_t prefix = static_cast<size_t>(apostrophe - e.coded);
  size_t rest = e.length - prefix - 1;
  if (prefix == 0 || rest == 0 || !listed(d.prefixes, e.small, prefix)) return false;
  const uint8_t* restCodes = e.coded + prefix + 1;
  uint16_t restCase = caseOf(restCodes, rest);
  bool prefixSmall = !(caseOf(e.coded, prefix) & kCaseCapital);
  // A small prefix before a rest with later capitals is refused: "l'AVION" fails here, "L'AVION"
  // and "l'Avion" go on.
  if ((restCase & kCaseCapitalLater) && prefixSmall) return false;
  uint8_t next = e.small[prefix + 1];
  // An empty list allows any letter after the apostrophe.
  if (!d.after.empty() && std::memchr(d.after.data(), next, d.after.size()) == nullptr) return false;
  if (listed(d.exceptions, e.small + prefix + 1, rest)) return false;
  SavedWord saved(e);
  e.prefixLength = static_cast<uint8_t>(prefix + 1);
  // restCodes points into the same array, so the case and list checks above must come before this
  // move, which overlaps.
  std::memmove(e.coded, restCodes, rest);
  e.length = static_cast<uint8_t>(rest);
  e.coded[rest] = 0;
  e.caseFlags = restCase;
  bool found = matchAgain(e);
  WordMatch match = e.match;
  saved.restore(e);
  if (!found) {
    e.prefixLength = 0;
    return false;
  }
  e.match = match;
  // restore brought back the old control flags, so the stop bit has to be set again.
  e.control |= kCtlStop;
  e.foundFlag = 2;
  return true;
}

bool NlpEngineStopList(Engine& e) {
  Section s;
  // A word longer than the key length cannot be in the list.
  if (e.length == 0 || !openSection(e, s) || !s.stopAt || e.length > s.stopKeyLength) return false;
  size_t letter = e.small[0] & 0x7F;
  // Codes above 31 share the last index used: 58 is looked up under 31.
  if (letter > 31) letter = 31;
  uint32_t from = get16(s.base + s.stopAt + 2 * letter);
  // A letter's keys end where the next letter's begin; the last index ends at stopEnd.
  uint32_t to = letter + 1 < wordfmt::kStopLetters ? get16(s.base + s.stopAt + 2 * (letter + 1)) : s.stopEnd;
  // The offsets come from the dictionary, so they are checked before any key is read through them.
  if (from > to || to > s.size) raiseDamaged(e, kFaultHeader);
  size_t keys = (to - from) / s.stopKeyLength;
  // Keys have a fixed width, so a shorter word is padded with zeros: with keys of 6 bytes, a word
  // of 4 codes compares with two zero bytes behind it. The binary search needs each letter's keys
  // in ascending byte order.
  uint8_t word[kMaxCodes] = {};
  std::memcpy(word, e.small, e.length);
  size_t low = 0, high = keys;
  while (low < high) {
    size_t mid = (low + high) / 2;
    int c = std::memcmp(s.base + from + mid * s.stopKeyLength, word, s.stopKeyLength);
    if (c == 0) {
      e.control |= kCtlStop;
      return true;
    }
    (c < 0 ? low = mid + 1 : high = mid);
  }
  return false;
}

bool NlpEngineNextCharacter(Engine& e) {
  if (e.length >= kMaxCodes || !e.elements || e.element >= e.elementCount || !e.letterMap) return false;
  // Elements count from 1, so this index is already the one after the current element.
  const LX_ELEMENT& next = e.elements[e.element];
  if (!next.lx_data_p || next.lx_data_len == 0) return false;
  uint16_t v = e.letterMap[next.lx_data_p[0]];
  if (v == 0 || v >= 256 || v == kLetterInvalid) return false;
  SavedWord saved(e);
  e.coded[e.length++] = static_cast<uint8_t>(v);
  bool found = matchAgain(e);
  WordMatch match = e.match;
  saved.restore(e);
  // Only the match and the stop bit survive; the borrowed character is gone from the word again.
  if (found) e.match = match, e.control |= kCtlStop;
  return found;
}

bool NlpEngineShortWord(Engine& e) {
  if (!e.elements || e.element >= e.elementCount || !e.dict) return false;
  const LanguageData& d = dataOfDictionary(e);
  if (d.shortWords.empty()) return false;
  // The next element coded on its own, in a copy of the engine.
  Engine copy = e;
  // The copy sees the next element as the last one: from element 2 of 5, both its element and its
  // count become 3.
  copy.element = static_cast<uint16_t>(e.element + 1);
  copy.elementCount = copy.element;
  copy.joinByte = 0;
  // The copy still points to the same element array, so what the step writes to the element is
  // undone on both ways out.
  LX_ELEMENT saved = e.elements[copy.element - 1];
  try {
    NlpEngineStep(copy);
  } catch (const StageExit&) {
    e.elements[copy.element - 1] = saved;
    return false;
  }
  e.elements[copy.element - 1] = saved;
  return copy.length >= 1 && copy.length <= 4 && listed(d.shortWords, copy.small, copy.length);
}

// Changes the last vowel by the language's accent map. It runs no match and saves nothing: the
// changed word stays in the engine, marked by kCtlAccent.
bool NlpEngineAccent(Engine& e) {
  if (!e.dict || e.length == 0) return false;
  const LanguageData& d = dataOfDictionary(e);
  size_t last = e.length;
  while (last-- > 0)
    if (kLetterClass[kSmallMap[e.coded[last]]] == kClassVowel) break;
  // Without a vowel the countdown wraps below 0 to the largest size_t, which this test catches.
  if (last >= e.length) return false;
  uint8_t small = kSmallMap[e.coded[last]];
  if (d.accent[small] == small) return false;
  int changedBefore = 0;
  for (size_t i = 0; i < last; ++i) changedBefore += d.accent[kSmallMap[e.coded[i]]] != kSmallMap[e.coded[i]];
  // One earlier letter that the accent map would change is tolerated, two are not.
  if (changedBefore > 1) return false;
  e.coded[last] = withCaseOf(e.coded[last], d.accent[small]);
  refreshSmallForm(e, last);
  e.control |= kCtlAccent;
  return true;
}

}  // namespace qvx::lex::engine

// The main analyser: every split of the word from the end, then the whole
// word, contracted pronouns, noun suffixes, compound nouns and a last guess.
#include "word.h"

#include <cstring>
#include <utility>

#include "endings.h"
#include "tables.h"

namespace qvx::lex::ko {
namespace {

using namespace jamo;

// Cuts a word into stem and tail at each character from its end, tests the pairs as noun with
// particle or verb with ending, and then tries readings of the word as a whole. NlpKoAnalyseWord
// drives the steps, which share a WordRun: the strongest kind so far, the number of confirmations
// and a remembered split. The splits must come first, because the compound noun and the guess
// start from the split they remember. Mode 1 collects blocks and sorts them at the end; mode 2
// stops at the first confirmed analysis or compound and builds none.
inline constexpr size_t kMaxTail = 25;       // the particle field
inline constexpr size_t kMaxEndingTail = 21;  // the ending field
inline constexpr size_t kMaxCompoundWord = 30;
inline constexpr size_t kMaxGuessWord = 20;
inline constexpr int kCandidates = 8;
inline constexpr int kForms = 6;
inline constexpr int kBases = 12;

bool isNounOrParticle(const KoHits& hits, int i) {
  return NlpKoFindCategory(hits, i, cls::kNoun) || NlpKoFindCategory(hits, i, cls::kParticle);
}

// Agreement of the tail as written with the stem's last syllable.
bool agrees(const Text& stem, const Text& tail) {
  // The order of the tests matters: the two lists of one-character stems come before the general
  // vowel and consonant rules. So 나 refuses 가 although it ends in a vowel, while 내가 passes.
  uint16_t last = lastOf(stem);
  Text first = one(firstOf(tail));
  if (NlpKoIsLatin(last)) return true;
  if (chars(stem) == 1 && inList(firstPersons, stem)) return !startsWith(tail, kw::ga);
  if (chars(stem) == 1 && inList(geOrGaStems, stem)) return startsWith(tail, kw::ge) || startsWith(tail, kw::ga);
  if (inList(noFinalTails, first)) return !hasFinal(last);
  // The second character is compared at byte 2. With one of these two there, 이 no longer asks for
  // a final consonant before it.
  bool iAlone = first == kw::i && !(chars(tail) > 1 && (tail.compare(2, 2, kw::go) == 0 || tail.compare(2, 2, kw::myeo) == 0));
  if (inList(finalTails, first) || iAlone) return hasFinal(last);
  // 로 follows a vowel or ㄹ: 학교로 passes, 책로 does not.
  if (first == kw::ro) return !hasFinal(last) || finalOf(last) == kFinL;
  return true;
}

// One word's analysis: the copy, its length, the strongest kind reached and
// the split remembered for the compound noun and the guess.
struct WordRun {
  KoRun& run;
  Text w;
  size_t length;
  int kind = kNothing;
  long remembered = -1;
  int confirmations = 0;
  bool early = false;  // mode 2: 73 at the first confirmed analysis

  bool building() const { return run.mode == 1; }
  void reach(int k) {
    // A smaller number is a stronger kind. kNothing is tested apart, so the first kind reached
    // replaces it whatever its number.
    if (kind == kNothing || k < kind) kind = k;
  }
  // Notes a confirmed analysis; true when mode 2 answers at once.
  bool confirm(int k = kConfirmed) {
    reach(k);
    // Weaker kinds are not counted, so a fallback or auxiliary reading neither blocks the later
    // steps of a split nor ends mode 2.
    if (k == kConfirmed) ++confirmations;
    if (run.mode == 2 && k == kConfirmed) early = true;
    return early;
  }
  KoAnalysis* block(const Text& base, uint16_t category, const LookupHit* hit, uint16_t rule) {
    // Null means mode 2 or no block to be had, so a caller must test the result before filling in
    // more fields.
    if (!building()) return nullptr;
    KoAnalysis* a = run.add();
    if (!a) return nullptr;
    setText(a->base, base);
    takeHit(*a, hit);
    // Set after takeHit, so that the caller's category stands whatever the hit brought.
    a->category = category;
    a->rule = rule;
    return a;
  }
};

// A block of the ending analyser's base form after rules b, c and e.
void baseBlock(WordRun& r, const KoBase& b, uint16_t category, uint16_t rule, const Text& ending,
               const Text& preFinal, const Text& particle) {
  KoAnalysis* a = r.block(b.base, category, b.hasHit ? &b.hit : nullptr, rule);
  if (!a) return;
  a->category = category;
  setText(a->suffix, b.suffix);
  setText(a->ending, NlpKoSpellEnding(ending));
  setText(a->preFinal, preFinal);
  setText(a->particle, particle);
}

bool derivedNoun(const KoBase& b) {
  // A suffix 하 as in 공부하고 makes a derived noun of category 1; the 이 of 학생이었다 does not, and that
  // block stays 101.
  return !b.suffix.empty() && !startsWith(b.suffix, kw::i) && !startsWith(b.suffix, kw::ppun);
}

// a: noun + particles, or adverb + 만, 은, 는, 도.
void nounAndParticles(WordRun& r, size_t split, const Text& norm, Text& suffix) {
  Text stem = r.w.substr(0, split);
  bool adverb = false;
  LookupHit hit{};
  // The look-up may cut a suffix off stem, so the block's base is the shortened noun: 책들은 gives
  // base 책, suffix 들 and rule 5.
  int found = NlpKoLookupNoun(r.run, stem, suffix, adverb, hit);
  if (found) {
    if (r.confirm()) return;
    if (KoAnalysis* a = r.block(stem, 1, &hit, suffix.empty() || found == 1 ? 4 : 5)) {
      setText(a->particle, norm);
      if (found == 2) setText(a->suffix, suffix);
    }
  } else if (adverb && inList(adverbParticles, r.w.substr(split))) {
    if (r.confirm()) return;
    if (KoAnalysis* a = r.block(stem, 4, &hit, 29)) setText(a->particle, r.w.substr(split));
  }
}

// b: a nominalised verb or adjective before the particles.
void nominalised(WordRun& r, size_t split, const Text& norm) {
  Text stem = r.w.substr(0, split), ending;
  uint16_t last = lastOf(stem);
  if (last == sy(kw::gi)) {
    ending = kw::gi, stem = cutLast(stem);
  } else if (last == sy(kw::eum) && chars(stem) >= 2 && hasFinal(charAt(stem, stem.size() - 4))) {
    ending = kw::eum, stem = cutLast(stem);
  } else if (isSyllable(last) && finalOf(last) == kFinM) {
    // A ㅁ fused into the last syllable is taken out: 감 leaves the stem 가 and the ending ㅁ as a
    // lone final.
    ending = one(loneFinal(kFinM)), setLast(stem, withFinal(last, kNoFinal));
  } else {
    return;
  }
  KoStemForm forms[kForms];
  int nf = NlpKoRestoreStems(stem, forms, kForms);
  for (int f = 0; f < nf && !r.early; ++f) {
    KoBase bases[kBases];
    const Text& pass = forms[f].preFinal.empty() ? ending : forms[f].preFinal;
    int nb = NlpKoAnalyseEndings(r.run, forms[f].stem, pass, bases, kBases);
    bool pre = !forms[f].preFinal.empty();
    for (int i = 0; i < nb && !r.early; ++i) {
      if (r.confirm()) return;
      bool noun = !bases[i].suffix.empty();
      // 먹기는 has neither suffix nor pre-final part, so it gets kKoRebuilt and rule 23, with 기 as
      // ending and 는 as particle.
      baseBlock(r, bases[i], noun ? 1 : kKoRebuilt, noun ? (pre ? 9 : 8) : (pre ? 24 : 23), ending,
                forms[f].preFinal, norm);
    }
  }
}

// c's rule number: by the ending's first character and a pre-final part.
uint16_t endingRule(const KoBase& b, bool fallback, const Text& ending, bool pre) {
  // This needs the ending as found, before NlpKoSpellEnding. The block of 간 shows 은, yet its rule
  // is 10 because the ending here is still the lone ㄴ.
  uint16_t e = firstOf(ending);
  if (fallback) return pre ? 26 : 25;
  if (derivedNoun(b)) return pre ? 22 : 21;
  if (isLoneFinal(e)) return pre ? 11 : 10;
  if (isLoneVowel(e)) return pre ? 13 : 12;
  return pre ? 7 : 6;
}

// c: verb or adjective + ending.
void verbAndEnding(WordRun& r, const KoCandidate* cands, int nc) {
  for (int c = 0; c < nc && !r.early; ++c) {
    KoStemForm forms[kForms];
    int nf = NlpKoRestoreStems(cands[c].stem, forms, kForms);
    for (int f = 0; f < nf && !r.early; ++f) {
      KoBase bases[kBases];
      bool pre = !forms[f].preFinal.empty();
      // The stem is checked against what directly follows it. In 먹었다 that is the pre-final 었, not
      // 다; 다 goes into the block and chooses the rule.
      const Text& pass = pre ? forms[f].preFinal : cands[c].ending;
      int nb = NlpKoAnalyseEndings(r.run, forms[f].stem, pass, bases, kBases);
      bool fallback = false;
      // The fallback is a last resort for a form without any base, and needs depth 3: 학교가다 is
      // answered there and refused at depth 2.
      if (nb == 0 && r.run.depth >= 3) {
        nb = NlpKoEndingFallback(r.run, forms[f].stem, pass, bases, kBases);
        fallback = nb > 0;
      }
      for (int i = 0; i < nb && !r.early; ++i) {
        if (r.confirm(fallback ? kFallback : kConfirmed)) return;
        uint16_t category = fallback ? kKoUnconfirmedVerb : derivedNoun(bases[i]) ? 1 : kKoRebuilt;
        baseBlock(r, bases[i], category, endingRule(bases[i], fallback, cands[c].ending, pre), cands[c].ending,
                  forms[f].preFinal, {});
      }
    }
  }
}

// d: a noun, a particle and the copula 이 before the ending.
void particleAndCopula(WordRun& r, const KoCandidate* cands, int nc) {
  for (int c = 0; c < nc && !r.early; ++c) {
    KoStemForm forms[kForms];
    int nf = NlpKoRestoreStems(cands[c].stem, forms, kForms);
    for (int f = 0; f < nf && !r.early; ++f) {
      const Text& stem = forms[f].stem;
      // The length test comes first, since the index would wrap round on an empty stem. Only the
      // first byte of the last character is compared.
      if (stem.size() < 2 || static_cast<unsigned char>(stem[stem.size() - 2]) != 0xB7) continue;
      Text s = cutLast(stem);
      // Going from the front finds the longest listed particle first, and the break ends the scan
      // there even if the noun is unknown. For 학교에서입니다 the text is 학교에서: 교에서 is not listed, 에서 at
      // byte 4 is, and 학교 is looked up.
      for (size_t p = 2; p + 2 <= s.size(); p += 2) {
        if (!inList(copulaParticles, s.substr(p))) continue;
        Text noun = s.substr(0, p), suffix;
        bool adverb = false;
        LookupHit hit{};
        if (NlpKoLookupNoun(r.run, noun, suffix, adverb, hit)) {
          if (r.confirm()) return;
          if (KoAnalysis* a = r.block(noun, 1, &hit, 16)) setText(a->particle, s.substr(p));
        }
        break;
      }
    }
  }
}

// e: an auxiliary verb after the main verb's connective form; the ending
// text is the connective, the auxiliary and the ending as written.
void auxiliaryVerb(WordRun& r, const KoCandidate* cands, int nc) {
  for (int c = 0; c < nc && !r.early; ++c) {
    KoStemForm forms[kForms];
    int nf = NlpKoRestoreStems(cands[c].stem, forms, kForms);
    for (int f = 0; f < nf && !r.early; ++f) {
      Text connective, stem, auxiliary;
      if (!NlpKoAuxiliaryVerb(forms[f].stem, connective, stem, auxiliary)) continue;
      KoBase bases[kBases];
      int nb = NlpKoAnalyseEndings(r.run, stem, connective, bases, kBases);
      bool pre = !forms[f].preFinal.empty();
      // The auxiliary stays in the ending text: 먹어보다 gives 어 + 보 + 다, so the block shows the stem
      // 먹 and the ending 어보다.
      Text ending = NlpKoSpellEnding(connective) + auxiliary + cands[c].ending;
      for (int i = 0; i < nb && !r.early; ++i) {
        // Reached as kAuxiliary, this alone does not answer the word below depth 3.
        if (r.confirm(kAuxiliary)) return;
        bool noun = derivedNoun(bases[i]);
        uint16_t rule = noun ? (pre ? 28 : 27) : (pre ? 15 : 14);
        baseBlock(r, bases[i], noun ? 1 : kKoRebuilt, rule, ending, forms[f].preFinal, {});
      }
    }
  }
}

// f: a noun ending in a vowel whose copula 이 was dropped before the ending.
void droppedCopula(WordRun& r, size_t split) {
  Text stem = r.w.substr(0, split), tail = r.w.substr(split);
  uint16_t last = lastOf(stem), first = firstOf(tail);
  // The stem must end in an open syllable and the tail must begin with a Hangul character that has
  // a real initial, as in 학교 + 다.
  if (!isSyllable(last) || hasFinal(last) || !(first & 0x8000) || initialOf(first) == kFillInitial) return;
  if (!NlpKoCopulaTail(tail)) return;
  Text suffix;
  bool adverb = false;
  LookupHit hit{};
  // Only answer 1 counts: a noun found by cutting off a suffix is not taken here.
  if (NlpKoLookupNoun(r.run, stem, suffix, adverb, hit) != 1) return;
  if (r.confirm()) return;
  if (KoAnalysis* a = r.block(stem, 1, &hit, 10)) setText(a->particle, kw::i);
}

void splits(WordRun& r) {
  const size_t L = r.length;
  // split is signed so that the loop can step below 0 and end. The first round has an empty tail,
  // which is where an ending fused into the last syllable is found, as in 간. Tails reach 24 bytes:
  // a word of 26 bytes is cut at 26 down to 2.
  for (long split = static_cast<long>(L); split >= 0 && L - split < kMaxTail && !r.early; split -= 2) {
    size_t s = static_cast<size_t>(split);
    // Steps d and e are skipped only when this same split has confirmed something; confirmations
    // from earlier splits do not hold them back.
    int before = r.confirmations;
    Text norm, suffix;
    if (s > 0 && s < L && NlpKoParticleTail(r.w, s, norm)) {
      nounAndParticles(r, s, norm, suffix);
      if (!r.early) nominalised(r, s, norm);
      // Each later split with a valid particle overwrites this, so the longest such tail decides.
      // The suffix is taken off even when the noun look-up failed after cutting it.
      r.remembered = r.kind == kConfirmed ? 0 : static_cast<long>(s - suffix.size());
    }
    if (r.early) return;
    KoCandidate cands[kCandidates];
    int nc = L - s < kMaxEndingTail ? NlpKoFindEndings(r.w, s, cands, kCandidates) : 0;
    if (nc == 0) continue;
    verbAndEnding(r, cands, nc);
    if (r.confirmations == before && !r.early) particleAndCopula(r, cands, nc);
    if (r.confirmations == before && !r.early) auxiliaryVerb(r, cands, nc);
    if (s > 0 && s < L && !r.early) droppedCopula(r, s);
  }
}

// 3: the whole word; the look-up's answer for step 9.
uint16_t wholeWord(WordRun& r) {
  KoHits hits = r.run.lookup(r.w);
  // A two-character word made of a determiner and a noun counts as one noun hit. The block below
  // still takes the whole word as its base.
  if (!hits.found() && chars(r.w) == 2 && inList(determiners, one(firstOf(r.w)))) {
    KoHits second = r.run.lookup(r.w.substr(2));
    if (const LookupHit* noun = second.found() ? inClass(second, cls::kNoun) : nullptr) {
      LookupHit h = *noun;
      hits = KoHits{};
      hits.rc = kOk;
      hits.count = 1;
      hits.hit[0] = h;
    }
  }
  // This answer is used at the end if no other step finds anything, so a failed look-up's code is
  // passed on.
  if (!hits.found()) return hits.rc == kOk ? kNone : hits.rc;
  bool any = false, nounMade = false;
  static const int kSkipped[] = {cls::kVerb, cls::kAdjOrJxj, cls::kDerivedVerb, cls::kGev, cls::kSev};
  for (int i = 0; i < hits.count && !r.early; ++i) {
    bool skip = false;
    for (int c : kSkipped) skip = skip || NlpKoFindCategory(hits, i, c);
    // A bare verb or adjective stem is no word by itself: 먹 alone ends as kSkippedOnly.
    if (skip) continue;
    any = true;
    uint16_t category = hits.hit[i].category;
    if (isNounOrParticle(hits, i)) {
      // Noun and particle readings share a single block, filled from the first such hit; other
      // readings get one block each.
      if (nounMade) continue;
      nounMade = true;
      category = 1;
    } else if (NlpKoFindCategory(hits, i, cls::kAdverb)) {
      category = 4;
    } else if (NlpKoFindCategory(hits, i, cls::kEtj)) {
      category = 11;
    } else if (NlpKoFindCategory(hits, i, cls::kXli)) {
      category = 14;
    }
    if (r.confirm()) break;
    r.block(r.w, category, &hits.hit[i], 1);
  }
  return any ? kOk : kSkippedOnly;
}

void pronoun(WordRun& r) {
  Text pronoun, particle;
  if (NlpKoPronounContraction(r.w, pronoun, particle) < 0 || r.confirm()) return;
  // No dictionary was asked, so the block gets a made-up hit, and its tag is emptied afterwards.
  LookupHit hit{1, {}, 1, 2};
  if (KoAnalysis* a = r.block(pronoun, 1, &hit, 4)) {
    a->tag[0] = '\0';
    setText(a->particle, particle);
  }
}

void nounWithSuffix(WordRun& r) {
  Text stem = r.w, suffix;
  bool adverb = false;
  LookupHit hit{};
  // Answer 1 is left out because wholeWord has already made that block.
  if (NlpKoLookupNoun(r.run, stem, suffix, adverb, hit) != 2 || r.confirm()) return;
  if (KoAnalysis* a = r.block(stem, 1, &hit, 3)) setText(a->suffix, suffix);
}

void compound(WordRun& r) {
  if (r.kind == kConfirmed || r.run.depth < 3 || r.length >= kMaxCompoundWord) return;
  long s = r.remembered < 0 ? 0 : r.remembered;
  bool ok = NlpKoCompoundNoun(r.run, r.w, static_cast<size_t>(s));
  if (!ok) {
    // The second try moves the cut one character on, or takes the whole word if only one character
    // would follow. In a word of 12 bytes, a cut at 8 is retried at 10, and a cut at 10 as the
    // whole word.
    s = static_cast<long>(r.length) - s <= 2 ? 0 : s + 2;
    ok = NlpKoCompoundNoun(r.run, r.w, static_cast<size_t>(s));
  }
  if (!ok) return;
  r.reach(kCompound);
  if (r.run.mode == 2) {
    r.early = true;
    return;
  }
  r.block(s == 0 ? r.w : r.w.substr(0, s), kKoGuessed, nullptr, s == 0 ? 43 : 42);
}

void lastGuess(WordRun& r) {
  // The guess is the text before the remembered split, so there must be one above 0. It is made at
  // depth 5 alone, for words of up to nine characters.
  if (r.kind != kNothing || r.remembered <= 0 || r.run.depth != 5 || r.length >= kMaxGuessWord) return;
  // A guess is an unconfirmed analysis like a compound: it is answered as one.
  r.reach(kCompound);
  r.block(r.w.substr(0, r.remembered), kKoGuessed, nullptr, 41);
}

void finish(WordRun& r) {
  KoResult& result = r.run.result;
  // The lengths must be set before the sort, which compares them.
  for (int i = 0; i < result.count; ++i)
    result.blocks[i]->baseLength = static_cast<uint16_t>(strnlen(result.blocks[i]->base, kKoWordBytes));
  NlpKoSortBlocks(result);
  if (r.run.listSeen) result.dictIndex = r.run.dictToken;
}

bool nounHit(KoRun& run, const Text& part) {
  KoHits hits = run.lookup(part);
  return hits.found() && inClass(hits, cls::kNoun);
}

}  // namespace

bool NlpKoParticleTail(const Text& word, size_t split, Text& normalised) {
  if (split == 0 || split >= word.size() || split % 2) return false;
  Text stem = word.substr(0, split), tail = word.substr(split);
  // 25 - 10 = 15 with the terminator, so a tail has at most 14 bytes, or seven characters.
  if (tail.size() + 1 > kMaxTail - 10) return false;  // longer than the longest particle
  uint16_t last = lastOf(stem);
  Text norm = tail;
  if (startsWith(tail, kw::ro)) {
    // 책으로 is to be cut before 으로, not between 으 and 로. Elsewhere 로 is looked up as 으로, so 학교로 and
    // 책으로 give the same particle.
    if (last == sy(kw::eu)) return false;
    norm = kw::eu + tail;
  } else if (startsWith(tail, kw::seo)) {
    if (inList(placeStems, stem) || startsWith(stem, kw::eodi) || endsWith(stem, kw::hakgyo)) norm = kw::e + tail;
  } else if (startsWith(tail, kw::hante)) {
    norm = kw::ege + tail.substr(4);
  } else if (startsWith(tail, kw::kke) && !startsWith(tail.substr(2), kw::op)) {
    norm = kw::ege + tail.substr(2);
  } else if (startsWith(tail, kw::ge) && chars(stem) == 1) {
    // After one character, 게 stands for 에게 only with a listed stem: 내게 gives 에게, 책게 is refused.
    if (!inList(ownPossessives, stem)) return false;
    norm = kw::e + tail;
  }
  // Agreement is judged on the tail as written, the table on the normalised form. The output is
  // set on success only.
  if (!agrees(stem, tail) || !isParticle(norm)) return false;
  normalised = norm;
  return true;
}

// Answers 1 for a noun found as it stands, 2 for one found after cutting a suffix, and 0
// otherwise. stem and suffix are changed in place and stay cut even on 0, so pass a copy of the
// stem.
int NlpKoLookupNoun(KoRun& run, Text& stem, Text& suffix, bool& adverb, LookupHit& hit) {
  suffix.clear();
  adverb = false;
  if (chars(stem) < 1) return 0;
  KoHits hits = run.lookup(stem);
  for (int i = 0; hits.found() && i < hits.count; ++i)
    if (isNounOrParticle(hits, i)) {
      hit = hits.hit[i];
      return 1;
    }
  if (const LookupHit* a = hits.found() ? inClass(hits, cls::kAdverb) : nullptr) {
    // An adverb ends the search before any suffix is tried; the answer is 0, but adverb and hit
    // are set.
    adverb = true;
    hit = *a;
    return 0;
  }
  if (chars(stem) < 2) return 0;
  Text last = one(lastOf(stem));
  // At depth 1 the weak suffixes are not tried.
  if (inList(nounSuffixes, last) || (run.depth != 1 && inList(weakNounSuffixes, last))) {
    // The longer suffix is taken only if at least one character is left before it.
    suffix = (last == kw::ppun && chars(stem) > 2 && endsWith(stem, kw::deulppun)) ? kw::deulppun : last;
    stem.resize(stem.size() - suffix.size());
    if (stem.empty()) return 0;
    KoHits rest = run.lookup(stem);
    if (!rest.found()) return 0;
    if (const LookupHit* n = inClass(rest, cls::kNoun)) {
      hit = *n;
      return 2;
    }
    const LookupHit* p = inClass(rest, cls::kParticle);
    // A stem known only as a particle accepts just the suffixes that begin with one of these
    // three.
    if (p && (startsWith(suffix, kw::deul) || startsWith(suffix, kw::deung) || startsWith(suffix, kw::ppun))) {
      hit = *p;
      return 2;
    }
    return 0;
  }
  if (chars(stem) == 2 && inList(determiners, one(firstOf(stem)))) {
    KoHits second = run.lookup(stem.substr(2));
    if (const LookupHit* n = second.found() ? inClass(second, cls::kNoun) : nullptr) {
      hit = *n;
      return 1;
    }
  }
  return 0;
}

bool NlpKoCompoundNoun(KoRun& run, const Text& word, size_t split) {
  Text part = split == 0 ? word : word.substr(0, split);
  size_t n = chars(part);
  if (n < 3 || n > 6) return false;
  // Positions count characters, and each is two bytes: noun(2, 5) looks up bytes 4 to 9.
  auto noun = [&](size_t from, size_t to) { return nounHit(run, part.substr(2 * from, 2 * (to - from))); };
  switch (n) {
    case 3: {
      // The last two characters being a noun is enough; the first is not looked up. The other
      // reading, noun first, needs more of the word after the split.
      if (noun(1, 3)) return true;
      bool goesOn = split > 0 && split < word.size();
      int third = initialOf(charAt(part, 4));
      return goesOn && noun(0, 2) && (noun(2, 3) || third == kN || third == kM);
    }
    case 4: return noun(0, 2) && noun(2, 4);
    // 학교도서관 passes as 학교 + 도서관, two characters and three.
    case 5: return (noun(0, 2) && noun(2, 5)) || (noun(0, 3) && noun(3, 5));
    default: return (noun(0, 3) && noun(3, 6)) || (noun(0, 2) && noun(2, 4) && noun(4, 6));
  }
}

void NlpKoSortBlocks(KoResult& result) {
  auto after = [](const KoAnalysis* a, const KoAnalysis* b) {  // a belongs after b
    bool weakA = a->category >= kKoUnconfirmedVerb, weakB = b->category >= kKoUnconfirmedVerb;
    // Categories from kKoUnconfirmedVerb up go last whatever their length: 가나 of category 1 comes
    // before 가나다 of category 104.
    if (weakA != weakB) return weakA;
    return a->baseLength < b->baseLength;
  };
  for (bool swapped = true; swapped;) {
    swapped = false;
    // Only neighbours strictly out of order are swapped, so equal blocks keep the order in which
    // they were found, and the loop ends.
    for (int i = 0; i + 1 < result.count; ++i)
      if (after(result.blocks[i], result.blocks[i + 1])) {
        std::swap(result.blocks[i], result.blocks[i + 1]);
        swapped = true;
      }
  }
}

uint16_t NlpKoAnalyseWord(KoRun& run, const Text& word) {
  WordRun r{run, word, word.size()};
  if (r.length < 2) return kNone;
  splits(r);
  // early is set in mode 2 alone, where there are no blocks for finish to measure or sort.
  if (r.early) return kOk;
  uint16_t whole = wholeWord(r);
  if (r.early) return kOk;
  pronoun(r);
  if (!r.early) nounWithSuffix(r);
  if (!r.early) compound(r);
  if (r.early) return kOk;
  lastGuess(r);
  finish(r);
  // Lack of memory outranks any analysis already found.
  if (run.noMemory) return kNoMemory;
  if (r.kind == kConfirmed) return kOk;
  // Fallbacks, auxiliaries, compounds and guesses count as an answer from depth 3 on; below that
  // the whole word's look-up decides.
  if (r.kind != kNothing && run.depth > 2) return kOk;
  return whole;
}

}  // namespace qvx::lex::ko

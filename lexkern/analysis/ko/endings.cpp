// Ending recognition, stem restoration, the ending analyser and its
// compound-verb fallback.
#include "endings.h"

#include "tables.h"

namespace qvx::lex::ko {
namespace {

using namespace jamo;

inline constexpr size_t kEndingField = 21;

bool fitsEnding(const Text& t) { return t.size() + 1 <= kEndingField; }
bool isEu(uint16_t c) { return isSyllable(c) && initialOf(c) == kNg && vowelOf(c) == kEu; }
bool beginsWithA(uint16_t c) {
  return (isLoneVowel(c) && vowelOf(c) == kA) || (isSyllable(c) && initialOf(c) == kNg && vowelOf(c) == kA);
}
bool beginsWithEo(uint16_t c) {
  return (isLoneVowel(c) && vowelOf(c) == kEo) || (isSyllable(c) && initialOf(c) == kNg && vowelOf(c) == kEo);
}
// An ending that begins with a vowel sound: a lone vowel or a syllable on ㅇ.
bool vowelInitial(uint16_t c) { return isLoneVowel(c) || (isSyllable(c) && initialOf(c) == kNg); }
bool brightVowel(int v) { return v == kA || v == kO || v == kYa || v == kWa; }

// 1: a final ㄴ, ㄹ, ㅂ or ㅁ of the stem that is the ending's first sound.
void fusedFinal(const Text& stem, const Text& tail, uint16_t last, KoCandidate* out, int& n, int capacity) {
  static const struct {
    int final;
    const char* tests[2];
  } kRows[] = {{kFinN, {kw::eun, kw::neun}}, {kFinL, {kw::eul, nullptr}},
               {kFinB, {kw::eup, kw::seup}}, {kFinM, {kw::eum, nullptr}}};
  for (const auto& row : kRows) {
    if (finalOf(last) != row.final) continue;
    for (const char* t : row.tests) {
      if (!t || !isEnding(t + tail)) continue;
      Text ending = one(loneFinal(row.final)) + tail;
      if (n < capacity && fitsEnding(ending)) {
        Text cut = stem;
        setLast(cut, withFinal(last, kNoFinal));
        out[n++] = {cut, ending};
      }
      return;
    }
  }
}

// 2: a vowel that took in the ending's 아 or 어.
void fusedVowel(const Text& stem, const Text& tail, uint16_t last, KoCandidate* out, int& n, int capacity) {
  if (hasFinal(last)) return;
  uint16_t restored = 0;
  int lone = 0;
  int v = vowelOf(last);
  if (last == sy(kw::peo)) restored = sy(kw::pu), lone = kEo;
  else if (last == sy(kw::hae)) restored = sy(kw::ha), lone = kAe;
  else if (v == kWa) restored = withVowel(last, kO), lone = kA;
  else if (v == kWo) restored = withVowel(last, kU), lone = kEo;
  else if (v == kYeo) restored = withVowel(last, kI), lone = kYeo;
  else if (v == kWae) restored = withVowel(last, kOe), lone = kAe;
  else if (v == kA || v == kEo) restored = last, lone = v;  // the stem's own vowel swallowed 아 or 어
  else return;
  if (!isEnding(kw::a + tail) && !isEnding(kw::eo + tail)) return;
  Text ending = one(loneVowel(lone)) + tail;
  if (n < capacity && fitsEnding(ending)) {
    Text cut = stem;
    setLast(cut, restored);
    out[n++] = {cut, ending};
  }
}

// 3: whether the stem's last syllable takes the tail as written.
bool takesAsWritten(uint16_t last, const Text& tail) {
  uint16_t e = firstOf(tail);
  if (isEu(e)) return hasFinal(last) && finalOf(last) != kFinL;
  if (isSyllable(e) && initialOf(e) == kS && vowelOf(e) == kEu) return hasFinal(last);
  if (inList(refusedTails, tail) && hasFinal(last)) return false;
  if (beginsWithA(e)) return brightVowel(vowelOf(last));
  // After the past's ㅆ the ending takes 어 whatever the vowel (갔어요, 봤어요).
  if (beginsWithEo(e)) return !brightVowel(vowelOf(last)) || finalOf(last) == kFinSs;
  return true;
}

// A stem form's last syllable without its ㅆ: a fused vowel is taken apart.
uint16_t unfused(uint16_t c) {
  uint16_t plain = withFinal(c, kNoFinal);
  if (plain == sy(kw::hae)) return sy(kw::ha);
  switch (vowelOf(plain)) {
    case kWa: return withVowel(plain, kO);
    case kWo: return withVowel(plain, kU);
    case kYeo: return withVowel(plain, kI);
    case kWae: return withVowel(plain, kOe);
    default: return plain;
  }
}

struct Results {
  KoBase* out;
  int capacity;
  int n = 0;
  void add(const Text& base, const Text& suffix, const LookupHit* hit) {
    if (n >= capacity) return;
    out[n++] = {base, suffix, hit ? *hit : LookupHit{0, {}, 0, kNoClass}, hit != nullptr};
  }
};

// Whether an ending may follow a dictionary stem as it stands.
bool endingFits(const Text& stem, const Text& ending, const LookupHit& verb) {
  uint16_t last = lastOf(stem), e = firstOf(ending);
  if (finalOf(last) == kFinL && isEu(e)) return false;
  if (!hasFinal(last) && isSyllable(e) && initialOf(e) == kS && vowelOf(e) == kEu) return false;
  if (hasFinal(last) && isLoneFinal(e)) return false;
  if (beginsWithA(e) && !brightVowel(vowelOf(last))) return false;
  // 하 takes the past as 었 where its 여 fused (했 = 하 + 었).
  if (beginsWithEo(e) && brightVowel(vowelOf(last)) && last != sy(kw::ha)) return false;
  KoHits one;
  one.rc = kOk;
  one.count = 1;
  one.hit[0] = verb;
  // Stems that their irregularity changes before a vowel (B also before 으).
  bool changed = inClass(one, cls::kIrrB) || inClass(one, cls::kIrrD) || inClass(one, cls::kIrrS) ||
                 inClass(one, cls::kIrrR);
  if (changed && vowelInitial(e)) return false;
  if (inClass(one, cls::kIrrL) && finalOf(last) == kFinL &&
      (isLoneFinal(e) || (isSyllable(e) && (initialOf(e) == kN || initialOf(e) == kS || initialOf(e) == kB))))
    return false;
  return true;
}

// Every hit of a respelled stem in the class is one base form.
void respelled(KoRun& run, const Text& stem, int cls, Results& r, const Text& suffix = {}, int alsoClass = 0) {
  if (stem.empty()) return;
  KoHits hits = run.lookup(stem);
  if (!hits.found()) return;
  for (int i = 0; i < hits.count; ++i)
    if (NlpKoFindCategory(hits, i, cls) || (alsoClass && NlpKoFindCategory(hits, i, alsoClass)))
      r.add(stem, suffix, &hits.hit[i]);
}

// Derived verbs: a noun part and a verb-forming suffix.
void derived(KoRun& run, const Text& stem, const Text& ending, Results& r) {
  struct Suffix {
    const char* text;
    int cls;
  };
  const Suffix kSuffixes[] = {{kw::dangha, cls::kDerivedVerb}, {kw::ha, cls::kDerivedVerb}, {kw::it, cls::kNoun},
                              {kw::eopt, cls::kNoun},          {kw::doe, cls::kNoun},       {kw::gat, cls::kNoun},
                              {kw::jit, cls::kNoun},           {kw::bat, cls::kDerivedVerb}, {kw::i, cls::kNoun},
                              {kw::seureop, cls::kSev},        {kw::sikhi, cls::kDerivedVerb},
                              {kw::dap, cls::kIrregular}};
  uint16_t e = firstOf(ending);
  for (const Suffix& s : kSuffixes) {
    Text suffix = s.text;
    if (!endsWith(stem, suffix) || stem.size() == suffix.size()) continue;
    if (suffix == kw::dangha && chars(stem) < 4) continue;
    if (suffix == kw::ha && (run.depth > 3 || beginsWithA(e))) return;
    if (suffix == kw::dap && run.depth == 1) return;
    // The copula takes its tails and the past (학생이었다: 학생 + 이 + 었).
    if (suffix == kw::i && !NlpKoCopulaTail(NlpKoSpellEnding(ending)) && !startsWith(ending, kw::eot)) return;
    Text noun = stem.substr(0, stem.size() - suffix.size());
    KoHits hits = run.lookup(noun);
    if (const LookupHit* hit = hits.found() ? inClass(hits, s.cls) : nullptr) r.add(noun, suffix, hit);
    return;  // the longest suffix that the stem ends in decides
  }
}

// The B row's ending: ㄴ, ㄹ, ㅁ initials, a lone ㅓ, a lone final ㄴ, ㄹ, ㅁ, 시 or 오.
bool bEnding(uint16_t e) {
  if (isSyllable(e) && (initialOf(e) == kN || initialOf(e) == kR || initialOf(e) == kM)) return true;
  if (isLoneVowel(e) && vowelOf(e) == kEo) return true;
  if (isLoneFinal(e) && (finalOf(e) == kFinN || finalOf(e) == kFinL || finalOf(e) == kFinM)) return true;
  return e == sy(kw::si) || e == sy(kw::o);
}

void irregulars(KoRun& run, const Text& stem, const Text& ending, Results& r) {
  uint16_t last = lastOf(stem), e = firstOf(ending);
  size_t n = chars(stem);
  uint16_t prev = n >= 2 ? charAt(stem, stem.size() - 4) : 0;
  Text head = cutLast(stem);  // the stem without its last syllable
  // B: 우 after a syllable without final stands for a final ㅂ.
  if (last == sy(kw::u) && n >= 2 && isSyllable(prev) && !hasFinal(prev) && bEnding(e)) {
    Text b = head;
    setLast(b, withFinal(prev, kFinB));
    respelled(run, b, cls::kIrrB, r);
    if (r.n == 0 && endsWith(b, kw::seureop)) respelled(run, cutLast(b, 2), cls::kSev, r, kw::seureop);
  }
  // 스러: the adjective in 스럽, else the noun before it.
  if (r.n == 0 && endsWith(stem, kw::seureo) && stem.size() > 4) {
    Text b = cutLast(stem, 2) + kw::seureop;
    respelled(run, b, cls::kIrrB, r);
    if (r.n == 0) respelled(run, cutLast(stem, 2), cls::kSev, r, kw::seureop);
  }
  // 고와, 도와: the two-syllable B stems with a vowel ending.
  if (r.n == 0 && (stem == kw::goo || stem == kw::doo) && (bEnding(e) || beginsWithA(e))) {
    Text b = stem.substr(0, 2);
    setLast(b, withFinal(lastOf(b), kFinB));
    respelled(run, b, cls::kIrrB, r);
  }
  // R: 러 or 라 after a final ㄹ before a lone vowel stands for 르.
  if (r.n == 0 && (last == sy(kw::reo) || last == sy(kw::ra)) && n >= 2 && finalOf(prev) == kFinL &&
      isLoneVowel(e)) {
    Text b = head;
    setLast(b, withFinal(prev, kNoFinal));
    respelled(run, b + kw::reu, cls::kIrrR, r, {}, cls::kIrrL);
  }
  bool vowelSyllable = isSyllable(e) && initialOf(e) == kNg &&
                       (vowelOf(e) == kEo || vowelOf(e) == kA || vowelOf(e) == kEu);
  // S: a final ㅅ dropped before a vowel.
  if (r.n == 0 && vowelSyllable && !hasFinal(last)) {
    Text b = stem;
    setLast(b, withFinal(last, kFinS));
    respelled(run, b, cls::kIrrS, r);
  }
  // D: a final ㄷ spoken ㄹ before a vowel.
  if (r.n == 0 && vowelSyllable && finalOf(last) == kFinL) {
    Text b = stem;
    setLast(b, withFinal(last, kFinD));
    respelled(run, b, cls::kIrrD, r);
  }
  // A stem vowel ㅡ that gave way to the ending's 아 or 어.
  if (r.n == 0 && isLoneVowel(e) && !hasFinal(last) && (vowelOf(last) == kA || vowelOf(last) == kEo)) {
    Text b = stem;
    setLast(b, withVowel(last, kEu));
    KoHits hits = run.lookup(b);
    for (int i = 0; hits.found() && i < hits.count; ++i)
      if ((NlpKoFindCategory(hits, i, cls::kVerb) || NlpKoFindCategory(hits, i, cls::kAdjective)) &&
          !NlpKoFindCategory(hits, i, 13) && !NlpKoFindCategory(hits, i, 14) && !NlpKoFindCategory(hits, i, 15))
        r.add(b, {}, &hits.hit[i]);
  }
  // H: a final ㅎ dropped before ㄴ, ㅁ or a lone final, or fused into ㅐ, ㅒ.
  bool hEnding = (isSyllable(e) && (initialOf(e) == kN || initialOf(e) == kM)) ||
                 (isLoneFinal(e) && (finalOf(e) == kFinN || finalOf(e) == kFinL || finalOf(e) == kFinM ||
                                     finalOf(e) == kFinB));
  if (r.n == 0 && !hasFinal(last) && isSyllable(last) &&
      (hEnding || vowelOf(last) == kAe || vowelOf(last) == kYae)) {
    uint16_t h = withFinal(last, kFinH);
    if (vowelOf(last) == kAe) h = withVowel(h, kA);
    if (vowelOf(last) == kYae) h = withVowel(h, kYa);
    Text b = stem;
    setLast(b, h);
    respelled(run, b, cls::kIrrH, r);
  }
}

}  // namespace

int NlpKoFindEndings(const Text& word, size_t split, KoCandidate* out, int capacity) {
  if (split == 0 || split > word.size() || split % 2) return 0;
  Text stem = word.substr(0, split), tail = word.substr(split);
  uint16_t last = lastOf(stem);
  if (!isSyllable(last) || tail.size() + 2 >= kEndingField) return 0;  // room for a fused syllable
  int n = 0;
  fusedFinal(stem, tail, last, out, n, capacity);
  fusedVowel(stem, tail, last, out, n, capacity);
  if (!tail.empty() && isEnding(tail) && takesAsWritten(last, tail) && n < capacity) out[n++] = {stem, tail};
  return n;
}

int NlpKoRestoreStems(const Text& stem, KoStemForm* out, int capacity) {
  int n = 0;
  auto push = [&](const Text& s, const Text& pre) {
    if (n < capacity) out[n++] = {s, pre};
  };
  push(stem, {});
  Text s = stem, pre;
  auto take = [&](size_t syllables, const Text& mark) {
    pre = mark + pre;
    s = cutLast(s, syllables);
    push(s, pre);
  };
  if (chars(s) >= 2 && lastOf(s) == sy(kw::gyet)) take(1, kw::gyet);
  uint16_t last = lastOf(s);
  if (chars(s) >= 2 && inList(pastMarks, one(last))) {
    Text whole = s, after = pre;
    take(1, one(last));
    // 였 is also a stem's 이 + 었: the copula after a noun (학교였다 = 학교 +
    // 이 + 었) or a verb in 이 (먹였다 = 먹이 + 었).
    if (unfused(last) == sy(kw::i)) {
      setLast(whole, sy(kw::i));
      push(whole, kw::eot + after);
    }
  } else if (isSyllable(last) && finalOf(last) == kFinSs && last != sy(kw::it)) {
    // The past agrees with the stem's vowel: 갔 = 가 + 았, 봤 = 보 + 았,
    // 먹었 and 했 (하 takes 었) keep 었.
    uint16_t plain = unfused(last);
    bool bright = brightVowel(vowelOf(plain)) && plain != sy(kw::ha);
    pre = one(syllable(kNg, bright ? kA : kEo, kFinSs)) + pre;
    setLast(s, plain);
    push(s, pre);
  }
  if (chars(s) >= 2 && lastOf(s) == sy(kw::si)) {
    bool eusi = chars(s) >= 3 && endsWith(s, kw::eusi) && hasFinal(charAt(s, s.size() - 6));
    take(eusi ? 2 : 1, eusi ? kw::eusi : kw::si);
  }
  return n;
}

int NlpKoAnalyseEndings(KoRun& run, const Text& stem, const Text& ending, KoBase* out, int capacity) {
  Results r{out, capacity};
  if (stem.empty() || ending.empty() || capacity <= 0) return 0;
  KoHits hits = run.lookup(stem);
  if (hits.found()) {
    const LookupHit* verb = inClass(hits, cls::kVerb);
    if (!verb) verb = inClass(hits, cls::kAdjective);
    if (verb && endingFits(stem, ending, *verb)) {
      const LookupHit* tagged = inClass(hits, cls::kIrregular);
      r.add(stem, {}, tagged ? tagged : verb);
    }
  }
  if (chars(stem) >= 2) derived(run, stem, ending, r);
  if (r.n == 0) irregulars(run, stem, ending, r);
  return r.n;
}

int NlpKoEndingFallback(KoRun& run, const Text& stem, const Text& ending, KoBase* out, int capacity) {
  if (stem.size() < 4 || stem.size() > 20) return 0;
  if (startsWithOneOf(negations, stem)) {
    int n = NlpKoAnalyseEndings(run, stem.substr(2), ending, out, capacity);
    if (n > 0) return n;
  }
  for (size_t verb = 1; verb <= 2 && verb < chars(stem); ++verb) {
    Text noun = cutLast(stem, verb);
    int n = NlpKoAnalyseEndings(run, stem.substr(noun.size()), ending, out, capacity);
    if (n == 0) continue;
    KoHits hits = run.lookup(noun);
    if (!hits.found() || !inClass(hits, cls::kNoun)) continue;
    for (int i = 0; i < n; ++i) out[i].base = noun + out[i].base;
    return n;
  }
  return 0;
}

bool NlpKoAuxiliaryVerb(const Text& stemForm, Text& ending, Text& stem, Text& auxiliary) {
  if (chars(stemForm) < 2) return false;
  Text last = one(lastOf(stemForm));
  if (chars(stemForm) >= 4 && inList(longAuxiliaries, stemForm.substr(stemForm.size() - 4)))
    auxiliary = stemForm.substr(stemForm.size() - 4);
  else if (inList(auxiliaries, last) || last == kw::ha || last == kw::sip)
    auxiliary = last;
  else
    return false;
  Text main = stemForm.substr(0, stemForm.size() - auxiliary.size());
  uint16_t c = lastOf(main);
  if (!isSyllable(c)) return false;
  if (auxiliary == kw::ha || auxiliary == kw::sip) {
    // After a connective whose last sound is a final ㄴ or ㄹ (먹는가 싶, 갈까 하).
    if (finalOf(c) != kFinN && finalOf(c) != kFinL) return false;
    if (chars(main) < 2) return false;
    stem = main;
    setLast(stem, withFinal(c, kNoFinal));
    ending = one(loneFinal(finalOf(c)));
    return true;
  }
  Text connective = one(c);
  if (chars(main) >= 2 && (connective == kw::go || connective == kw::ge || connective == kw::ji ||
                           (initialOf(c) == kNg && !hasFinal(c) &&
                            (vowelOf(c) == kEo || vowelOf(c) == kA || vowelOf(c) == kYeo)))) {
    stem = cutLast(main);
    ending = connective;
    return true;
  }
  // The connective 아 or 어 fused into the main verb's last syllable.
  KoCandidate fused[1];
  int n = 0;
  fusedVowel(main, {}, c, fused, n, 1);
  if (n == 0) return false;
  stem = fused[0].stem;
  ending = fused[0].ending;
  return true;
}

Text NlpKoSpellEnding(const Text& ending) {
  if (ending.empty()) return ending;
  if (ending == kw::yeo) return kw::eo;
  if (inList(imperatives, ending)) return kw::eora;
  uint16_t e = firstOf(ending);
  Text rest = ending.substr(2);
  if (isLoneVowel(e)) {
    int v = vowelOf(e);
    if (v == kA) return kw::a + rest;
    if (v == kEo || v == kYeo || v == kAe || v == kE || v == kYae) return kw::eo + rest;
    return ending;
  }
  if (isLoneFinal(e)) {
    int f = finalOf(e);
    if (f != kFinN && f != kFinL && f != kFinM && f != kFinB) return ending;
    int initial = startsWith(rest, kw::ni) ? kS : kNg;
    return one(syllable(initial, kEu, f)) + rest;
  }
  return ending;
}

bool NlpKoCopulaTail(const Text& tail) {
  if (inList(copulaEndings, tail)) return true;
  uint16_t e = firstOf(tail);
  if (!isSyllable(e)) return false;
  int i = initialOf(e), v = vowelOf(e);
  bool more = chars(tail) > 1;
  switch (i) {
    case kG: return v == kEo || v == kU || (v == kI && more) || (v == kO && !more);
    case kN: return v == kA || v == kYa || v == kE || v == kI;
    case kD: return v == kEo || v == kEu;
    case kM: return v == kA || v == kEo || v == kO || v == kI;
    default: return false;
  }
}

}  // namespace qvx::lex::ko

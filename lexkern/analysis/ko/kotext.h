// The Korean text code: two-byte Johab characters, their jamo fields, and the
// working strings the analyser cuts and rebuilds.
#pragma once
#include <cstdint>
#include <string>

namespace qvx::lex::ko {

using Text = std::string;  // Johab bytes, two a character, no NUL inside

// Jamo numbers of the combination code.
namespace jamo {
inline constexpr int kFillInitial = 1, kG = 2, kN = 4, kD = 5, kR = 7, kM = 8, kB = 9, kS = 11,
                     kNg = 13, kJ = 14, kCh = 16, kK = 17, kT = 18, kH = 20;
inline constexpr int kFillVowel = 2, kA = 3, kAe = 4, kYa = 5, kYae = 6, kEo = 7, kE = 10, kYeo = 11,
                     kO = 13, kWa = 14, kWae = 15, kOe = 18, kU = 20, kWo = 21, kEu = 27, kI = 29;
inline constexpr int kNoFinal = 1, kFinG = 2, kFinN = 5, kFinD = 8, kFinL = 9, kFinM = 17, kFinB = 19,
                     kFinS = 21, kFinSs = 22, kFinH = 29;
}  // namespace jamo

inline int initialOf(uint16_t c) { return (c >> 10) & 0x1F; }
inline int vowelOf(uint16_t c) { return (c >> 5) & 0x1F; }
inline int finalOf(uint16_t c) { return c & 0x1F; }
inline uint16_t syllable(int initial, int vowel, int final) {
  return static_cast<uint16_t>(0x8000 | initial << 10 | vowel << 5 | final);
}
inline uint16_t withFinal(uint16_t c, int final) { return static_cast<uint16_t>((c & ~0x1F) | final); }
inline uint16_t withInitial(uint16_t c, int initial) {
  return static_cast<uint16_t>((c & ~(0x1F << 10)) | initial << 10);
}
inline uint16_t withVowel(uint16_t c, int vowel) { return static_cast<uint16_t>((c & ~(0x1F << 5)) | vowel << 5); }
// A full syllable: Hangul with a real initial and vowel.
inline bool isSyllable(uint16_t c) {
  return (c & 0x8000) && initialOf(c) != jamo::kFillInitial && vowelOf(c) != jamo::kFillVowel;
}
inline bool hasFinal(uint16_t c) { return finalOf(c) != jamo::kNoFinal; }
// A lone vowel (ㅏ) and a lone final consonant (ㄴ).
inline uint16_t loneVowel(int vowel) { return syllable(jamo::kFillInitial, vowel, jamo::kNoFinal); }
inline uint16_t loneFinal(int final) { return static_cast<uint16_t>(0x8440 + final); }
inline bool isLoneVowel(uint16_t c) {
  return (c & 0x8000) && initialOf(c) == jamo::kFillInitial && vowelOf(c) != jamo::kFillVowel;
}
inline bool isLoneFinal(uint16_t c) { return (c & 0xFFE0) == 0x8440 && finalOf(c) != jamo::kNoFinal; }

inline size_t chars(const Text& t) { return t.size() / 2; }
inline uint16_t charAt(const Text& t, size_t pos) {
  return static_cast<uint16_t>(static_cast<unsigned char>(t[pos]) << 8 | static_cast<unsigned char>(t[pos + 1]));
}
inline uint16_t firstOf(const Text& t) { return t.size() >= 2 ? charAt(t, 0) : 0; }
inline uint16_t lastOf(const Text& t) { return t.size() >= 2 ? charAt(t, t.size() - 2) : 0; }
inline void putAt(Text& t, size_t pos, uint16_t c) {
  t[pos] = static_cast<char>(c >> 8);
  t[pos + 1] = static_cast<char>(c & 0xFF);
}
inline void setLast(Text& t, uint16_t c) { putAt(t, t.size() - 2, c); }
inline Text one(uint16_t c) { return Text{static_cast<char>(c >> 8), static_cast<char>(c & 0xFF)}; }
inline uint16_t sy(const char* word) { return charAt(Text(word, 2), 0); }
inline bool startsWith(const Text& t, const char* p) { return t.rfind(p, 0) == 0; }
inline bool endsWith(const Text& t, const Text& p) {
  return t.size() >= p.size() && (t.size() - p.size()) % 2 == 0 && t.compare(t.size() - p.size(), p.size(), p) == 0;
}
inline Text cutLast(const Text& t, size_t n = 1) { return t.size() >= 2 * n ? t.substr(0, t.size() - 2 * n) : Text(); }

// Two bytes at a time as unsigned bytes; a NUL byte in either ends it.
int koCompare(const unsigned char* a, const unsigned char* b);

// Double-byte Latin letters and digits (row 0x42 and four codes of their own).
bool NlpKoIsLatin(uint16_t c);
// The byte offset of the first character that is not Latin; -1 when all are.
int NlpKoLatinEnd(const Text& word);
// The byte length of a leading run of characters of rows 0x50-0x6C.
size_t NlpKoLeadRun(const Text& word);

}  // namespace qvx::lex::ko

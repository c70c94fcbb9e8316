// The records the Korean analyser fills and function 17's Korean path
// reads: the engine's morphology result record and its analysis blocks.
// They lie below both sides, so that the morphology services read them
// without reaching into text analysis.
#pragma once
#include <cstddef>
#include <cstdint>

namespace qvx::lex {

inline constexpr int kKoMaxAnalyses = 12;
inline constexpr size_t kKoWordBytes = 70;
// The longest word analysed: the contracted-particle retry adds a syllable
// and the word text keeps its NUL.
inline constexpr size_t kKoMaxWord = 66;

// One analysis: a base form and what followed it.
struct KoAnalysis {
  char base[kKoWordBytes];
  uint16_t baseLength;
  uint16_t category;  // 1-45 from the dictionary, or 101, 102, 104, 105, 107
  uint16_t subCode;
  char tag[24];       // empty when no dictionary confirmed the stem
  uint16_t rule;      // which rule made it (for tracing)
  char prefix[21];    // a Latin prefix split off
  char suffix[21];    // a noun suffix, or the suffix of a derived verb
  char particle[25];  // the particle sequence, normalised
  char ending[21];    // the verbal ending
  char preFinal[91];  // a pre-final ending (past, honorific)
  uint8_t wordClass;  // 255: none
};

// The engine's result record, one per context; the analyser fills it.
struct KoResult {
  uint16_t wordLength;
  uint16_t spare;  // the engine clears it
  uint16_t count;
  uint16_t dictIndex;
  KoAnalysis* blocks[kKoMaxAnalyses];  // allocated on first use, kept for later words
  char word[kKoWordBytes];
};

// Category kinds of the analyser's own.
inline constexpr uint16_t kKoRebuilt = 101;
inline constexpr uint16_t kKoLatin = 102;
inline constexpr uint16_t kKoUnconfirmedVerb = 104;
inline constexpr uint16_t kKoGuessed = 105;
inline constexpr uint16_t kKoLeadRunKind = 107;

}  // namespace qvx::lex

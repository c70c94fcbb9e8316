// The kind numbers a dictionary file carries (bits 0-3 of a binary header,
// the kind digit of a word list's first line, or what the access module
// says), named by the extension its files carry. What each kind is to the
// linguistic library is the row of its kind there; the compiler asks only
// which kinds it writes, through the questions below, and names no kind
// number itself.
#pragma once
#include <cstdint>

namespace qvx::lex {

enum class DictKind : uint8_t {
  Dic = 0,   // main dictionary
  Med = 1,
  Leg = 2,   // also "cpt"
  Add = 4,   // user addenda list
  Stw = 5,   // stop-word list
  Js = 6,    // indexed Japanese dictionary
  Ju = 7,    // Japanese word list
  Adb = 8,   // user dictionary of the access module
  Stb = 9,
  Abr = 10,
  Abb = 11,
};

inline constexpr uint8_t kindNumber(DictKind kind) { return static_cast<uint8_t>(kind); }

// The binary dictionaries (the profile's header and sections).
inline constexpr bool binaryDictKind(uint8_t kind) { return kind <= kindNumber(DictKind::Leg); }
// The access module's own files.
inline constexpr bool moduleFileKind(uint8_t kind) {
  return kind == kindNumber(DictKind::Adb) || kind == kindNumber(DictKind::Stb) || kind == kindNumber(DictKind::Abb);
}
// The Japanese segmenter's files: the indexed dictionary and the word list
// (a text list whose first line names the kind).
inline constexpr bool japaneseIndexKind(uint8_t kind) { return kind == kindNumber(DictKind::Js); }
inline constexpr bool japaneseListKind(uint8_t kind) { return kind == kindNumber(DictKind::Ju); }
inline constexpr bool japaneseFileKind(uint8_t kind) { return japaneseIndexKind(kind) || japaneseListKind(kind); }

}  // namespace qvx::lex

// The Japanese dictionary kinds opened at activation: the indexed
// character-tree dictionary (kind 6) and the word list read into a
// character tree in memory (kind 7).
#pragma once
#include <cstddef>
#include <cstdint>

namespace qvx::lex {

struct Context;

inline constexpr uint16_t kJapanese = 10564;
inline constexpr size_t kJsHeaderSize = 512;
inline constexpr size_t kJsPageSize = 2304;  // 256 tree entries of 9 bytes
inline constexpr int kJsCacheSlots = 32;
inline constexpr size_t kJsPageBlock = 36864;  // 16 cache slots
inline constexpr uint32_t kJuChunkNodes = 3000;
inline constexpr size_t kJuMaxLine = 1023;
inline constexpr int kJuMaxCategory = 38;

// What an open reports for the activation reply.
struct JaReport {
  uint8_t kind = 0;  // the indexed dictionary's kind byte; none for a word list
  uint8_t level = 0;
  uint16_t language = 0;
};

// An open kind-6 dictionary: its file, the index and category tables read
// whole, and the cache of tree pages read on demand.
struct JsDict {
  char tag[3];  // "JS": a close of anything else is refused
  int fd;
  uint32_t blockSize;
  uint32_t firstPageBlock;
  uint32_t pages;
  uint8_t* area;  // the index (6 bytes an entry), then tables A, B, C and D
  uint32_t indexCount;
  uint8_t* tables[4];
  uint16_t tableCount[4];
  uint16_t tableEntry[4];
  uint8_t* pageBlocks[2];
  int16_t slotOwner[kJsCacheSlots];
  uint16_t* pageMap;     // per tree page: its cache slot or 0xFFFF
  uint32_t* useCounts;   // per tree page
};

// A node of the kind-7 character tree (node 0 is never used).
struct JuNode {
  uint16_t code;
  uint32_t child;
  uint32_t sibling;  // the next sibling, of a higher code
  uint16_t wordMark;
  uint8_t mask[5];   // category 1 is the high bit of the first byte
};

struct JuDict {
  char tag[3];  // "JU"
  JuNode* nodes;
  uint32_t nextFree;
  uint32_t root;
  uint16_t chunks;
};

// 73; 86 (first fault 668) no path; 60 no memory; the file's error; 9 a
// file that is no indexed Japanese dictionary (another language, table
// entries of other sizes than 8, 2, 2 and 20, tables or pages outside the
// file); 86 the load mutex failed. Every failure closes the file and frees
// what was made, leaving `dict` null.
uint16_t NlpOpenJsDict(Context& ctx, const char* path, JsDict*& dict, JaReport& report);
// 73 or the close's file error; 9 (nothing freed) when the block is not an
// indexed dictionary's.
uint16_t NlpCloseJsDict(JsDict*& dict);
// 73, or 37 when some lines were refused; 86 no path; 60 no memory; 50 no
// file; 9 a line of 1023 characters or more.
uint16_t NlpOpenJuDict(Context& ctx, const char* path, JuDict*& dict, JaReport& report);
// 73; 9 (nothing freed) when the block is not a word list's.
uint16_t NlpCloseJuDict(JuDict*& dict);

// The node of a word in the kind-7 tree (0 when it holds no such word);
// for tests and the segmenter to come.
uint32_t juFindWord(const JuDict& dict, const uint16_t* codes, size_t count);

}  // namespace qvx::lex

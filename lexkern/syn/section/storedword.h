// The word store of a synonym section: the words that stored-word items
// (kinds 0-5) name, resolved to their letters.
#pragma once
#include <cstddef>
#include <cstdint>

#include "decoder.h"

namespace qvx::lex::syn {

struct Section;

// First-fault number: a stored word outside the store, its block or record.
inline constexpr uint32_t kFaultStoredWord = 7166;

// The store as the section's head describes it (after the index).
struct WordStore {
  const uint8_t* base = nullptr;  // the store's first block; null: the section has no store
  size_t size = 0;
  uint32_t blockSize = 0;
  uint32_t recordWidth = 0;   // reference items' records; 0: they name blocks too
  uint32_t shift = 0;         // above 8: the value's low bits go to byte B's high byte
  const uint8_t* table = nullptr;  // 8-byte entries: key, flag and start, word number
  uint32_t tableCount = 0;
};

// Reads the store's description: 73 (no store: base stays null), or 86 with
// `fault` set when it does not lie in the head or the section.
uint16_t openWordStore(const Section& s, WordStore& store, uint32_t& fault);

// Whether the item names a stored word (plain, attributed and reference).
bool namesStoredWord(const Item& item);

// The letters of the stored word an item names, in item.text (through the
// section's letter table), and its word number: 73, or 86 with d.fault set
// when the word lies outside the store, its block or record, or passes 64
// letters. Without a store the item stays empty.
uint16_t resolveStoredWord(const WordStore& store, Decoder& d, Item& item, uint32_t& wordNumber);

}  // namespace qvx::lex::syn

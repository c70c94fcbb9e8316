// The hyphenation sections: every word entry's points as gap codes (section
// 7, with its index, ending table and exception entries) and the kinds of
// points (section 9); each word's codes are read back by the engine's own
// reader.
#include "hyphwriter.h"

#include <algorithm>

#include "qvx/lexkern/hyphdata.h"
#include "qvx/bytes.h"
#include "qvx/dict/dictformat.h"
#include "qvx/dict/hyphformat.h"

namespace qvx::dictc {
namespace {

namespace hyph = lex::engine::hyph;
using namespace lex::hyphfmt;
using lex::dictfmt::put16;

// Two bytes for each of the 256 values a first letter can have, so writeHead finds a letter's slot
// directly at 2 * letter.
constexpr size_t kLetterTableBytes = 512;

// Gap blocks: entries packed as 2-bit codes; an entry never spans blocks.
struct GapBlocks {
  // Holds whole blocks, firstWords.size() * blockSize bytes, zero filled so that codes can be
  // OR-ed into place.
  std::vector<uint8_t> bytes;
  std::vector<uint32_t> firstWords;
  size_t used = 0;  // codes in the last block
};

// Entries must come in word order, since a block records only the number of its first word and the
// others follow from their position.
bool addEntry(GapBlocks& g, uint32_t number, const std::vector<uint8_t>& codes, uint32_t blockSize,
              std::string& error) {
  // A byte holds four codes, so a 512-byte block has room for 2048.
  size_t room = size_t{blockSize} * 4;
  if (codes.size() > room) return error = "a word's hyphenation codes pass a block", false;
  // An entry that does not fit the rest of the block opens a new one, and the tail of the old
  // block stays zero.
  if (g.firstWords.empty() || g.used + codes.size() > room) {
    g.firstWords.push_back(number);
    g.bytes.resize(g.firstWords.size() * blockSize, 0);
    g.used = 0;
  }
  // Counted in codes from the start of all blocks: with 512-byte blocks the second block begins at
  // code 2048.
  size_t base = (g.firstWords.size() - 1) * blockSize * 4 + g.used;
  for (size_t i = 0; i < codes.size(); ++i) {
    size_t at = base + i;
    // The first code of a byte takes its top two bits: at % 4 of 0, 1, 2, 3 shifts by 6, 4, 2, 0.
    // The OR needs codes of 0-3 and bits not yet written.
    g.bytes[at / 4] |= static_cast<uint8_t>(codes[i] << (6 - 2 * (at % 4)));
  }
  g.used += codes.size();
  return true;
}

// An exception's marked form: "=" gives a point.
bool exceptionEntry(const std::string& text, std::vector<uint8_t>& out, std::string& error) {
  std::vector<uint8_t> form;
  size_t from = 0;
  // Without a further "=", `to` becomes text.size() and `from` then passes it, which ends the
  // loop. "ab=cd" gives two codes, a mark and two codes, a form of length 5.
  for (size_t to; from <= text.size(); from = to + 1) {
    to = std::min(text.find('=', from), text.size());
    std::vector<uint8_t> codes;
    // An empty piece, from a "=" at an edge or a doubled one, must skip toLetterCodes, which
    // refuses empty text; only its mark is added.
    if (to > from && !toLetterCodes(text.substr(from, to - from), codes))
      return error = "no letter codes for the exception \"" + text + "\"", false;
    form.insert(form.end(), codes.begin(), codes.end());
    if (to < text.size()) form.push_back(kMarkPoint);
  }
  // The length is stored in one byte and counts the marks as well as the letters.
  if (form.size() > 255) return error = "the exception \"" + text + "\" is too long", false;
  out.push_back(0);
  out.push_back(static_cast<uint8_t>(form.size()));
  out.insert(out.end(), form.begin(), form.end());
  return true;
}

// The head: index, ending table and exception entries, in whole blocks.
bool writeHead(const GapBlocks& g, const HyphenInput& in, uint32_t blockSize, std::vector<uint8_t>& head,
               std::string& error) {
  if (g.firstWords.size() > 0xFFFF) return error = "more than 65535 hyphenation blocks", false;
  head.assign(kIndexEntries, 0);
  put16(head.data() + kIndexCount, static_cast<uint16_t>(g.firstWords.size()));
  for (uint32_t first : g.firstWords) {
    head.push_back(static_cast<uint8_t>(first >> 16));
    head.push_back(static_cast<uint8_t>(first >> 8));
    head.push_back(static_cast<uint8_t>(first));
  }
  // Without endings the offset field keeps the 0 it was assigned above; the exceptions' field
  // works the same way.
  if (!in.endings.empty()) {
    size_t table = head.size();
    head.resize(table + kLetterTableBytes, 0);
    put16(head.data() + kEndingTable, static_cast<uint16_t>(table));
    for (const auto& [letter, entries] : in.endings) {
      // The offset counts from the start of the head. A letter without entries keeps 0 in its
      // slot.
      put16(head.data() + table + 2 * letter, static_cast<uint16_t>(head.size()));
      size_t count = 0;
      // Entries are counted by stepping over them: a head byte gives the lengths of the two parts
      // behind it in its high and low four bits, so 0x21 steps 1 + 2 + 1 = 4 bytes.
      for (size_t at = 0; at < entries.size(); ++count) at += 1 + (entries[at] >> 4) + (entries[at] & 0x0F);
      head.push_back(static_cast<uint8_t>(count));
      head.insert(head.end(), entries.begin(), entries.end());
    }
  }
  if (!in.exceptions.empty()) {
    put16(head.data() + kExceptions, static_cast<uint16_t>(head.size()));
    qvx::appendBe16(head, static_cast<uint16_t>(in.exceptions.size()));
    for (const std::string& e : in.exceptions)
      if (!exceptionEntry(e, head, error)) return false;
  }
  // This check also covers the 16-bit offsets stored above: the head only grows, so none of them
  // can exceed its final size.
  if (head.size() > 0xFFFF) return error = "the hyphenation head passes 64 KiB", false;
  // Rounded up so that the gap blocks start on a block boundary: 600 bytes in 512-byte blocks take
  // 2 blocks.
  size_t headBlocks = (head.size() + blockSize - 1) / blockSize;
  head.resize(headBlocks * blockSize, 0);
  put16(head.data() + kFirstGapBlock, static_cast<uint16_t>(headBlocks));
  return true;
}

// Reads every word back with the engine's reader: what it places must be
// among the patterns' points; the rest are the dropped ones.
bool readBack(const std::vector<uint8_t>& section, uint32_t blockSize,
              const std::vector<const std::vector<uint8_t>*>& entries, const std::vector<size_t>& wanted,
              const lex::LetterTable& classes, HyphenCounts& counts, std::string& error) {
  for (size_t i = 0; i < entries.size(); ++i) {
    hyph::Marked m;
    hyph::startMarked(m, entries[i]->data(), entries[i]->size());
    // The reader needs the same letter classes the gaps were coded with.
    m.classes = &classes;
    if (hyph::readGaps({section.data(), section.size()}, blockSize, static_cast<uint32_t>(i), m) != 0)
      return error = "the engine cannot read the hyphenation it was given", false;
    size_t placed = static_cast<size_t>(std::count(m.marks, m.marks + m.length, kMarkPoint));
    if (placed > wanted[i]) return error = "the engine reads points the patterns did not give", false;
    counts.points += placed;
    // The check above keeps this unsigned subtraction from wrapping. With 3 points wanted and 2
    // placed, 2 count as points and 1 as dropped.
    counts.dropped += wanted[i] - placed;
  }
  return true;
}

}  // namespace

// Codes all words first, because the head stores the block count and each block's first word. The
// counts are added to, not reset.
bool buildHyphenSection(const std::vector<const std::vector<uint8_t>*>& entries, const HyphenInput& in,
                        uint32_t blockSize, HyphenCounts& counts, std::vector<uint8_t>& section,
                        std::string& error) {
  GapBlocks g;
  std::vector<size_t> wanted;
  const lex::LetterTable& classes = hyph::hyphLetterClasses(in.content);
  for (size_t i = 0; i < entries.size(); ++i) {
    // Without patterns a word still gets an entry with no points, so entry numbers stay equal to
    // word numbers.
    std::vector<uint8_t> points = in.patterns ? hyphenPoints(*in.patterns, *entries[i]) : std::vector<uint8_t>{};
    size_t dropped = 0;
    std::vector<uint8_t> codes;
    hyph::appendGapEntry(hyph::gapsForPoints(entries[i]->data(), entries[i]->size(), points, dropped, classes), codes);
    if (!addEntry(g, static_cast<uint32_t>(i), codes, blockSize, error)) return false;
    wanted.push_back(points.size());
  }
  // writeHead replaces what `section` held, so it must run before the gap blocks are appended.
  if (!writeHead(g, in, blockSize, section, error)) return false;
  section.insert(section.end(), g.bytes.begin(), g.bytes.end());
  counts.words += entries.size();
  return readBack(section, blockSize, entries, wanted, classes, counts, error);
}

// Finds each word among the entries by its full letter codes. Every equal entry gets a record of
// its own, and a word that matches none is passed over without an error.
bool buildKindSection(const std::vector<const std::vector<uint8_t>*>& entries,
                      const std::vector<std::pair<std::string, std::vector<uint8_t>>>& kinds,
                      std::vector<uint8_t>& section, std::string& error) {
  // The pointers refer to the mark lists inside `kinds`, which are not copied.
  std::vector<std::pair<uint32_t, const std::vector<uint8_t>*>> records;
  for (const auto& [word, marks] : kinds) {
    std::vector<uint8_t> codes;
    if (!toLetterCodes(word, codes)) return error = "no letter codes for \"" + word + "\"", false;
    if (marks.size() > kMaxKinds) return error = "more than 16 kinds for \"" + word + "\"", false;
    for (size_t i = 0; i < entries.size(); ++i)
      if (*entries[i] == codes) records.emplace_back(static_cast<uint32_t>(i), &marks);
  }
  // The records were gathered in the order of `kinds`; sorting puts them in order of word number.
  std::sort(records.begin(), records.end());
  section.assign(2, 0);
  put16(section.data(), static_cast<uint16_t>(records.size()));
  for (const auto& [number, marks] : records) {
    section.push_back(static_cast<uint8_t>(number >> 16));
    section.push_back(static_cast<uint8_t>(number >> 8));
    section.push_back(static_cast<uint8_t>(number));
    section.push_back(static_cast<uint8_t>(marks->size()));
    section.insert(section.end(), marks->begin(), marks->end());
  }
  return true;
}

}  // namespace qvx::dictc

// The front-coded entries of a word block and its index points.
#include "entries.h"

#include <algorithm>
#include <cstring>

#include "engineint.h"
#include "qvx/lexkern/lettercode.h"
#include "qvx/dict/wordsection.h"

namespace qvx::lex::engine {
namespace {

using namespace wordfmt;
constexpr uint8_t kMore = 15;
constexpr uint32_t kExtended = 7;

}  // namespace

int compareAlpha(const Section& s, const uint8_t* word, size_t length, const uint8_t* alpha, size_t n) {
  size_t same = 0;
  return compareAlphaFrom(s, word, length, alpha, n, same);
}

EntryReader::EntryReader(Engine& e, const Section& s, uint32_t blockNumber)
    : e_(e), s_(s), d_(decodedBlock(e, s, blockNumber)), block_(d_.data),
      end_(2 * (s.blockSize - static_cast<uint32_t>(kBlockTail))), firstPosition_(s.blockPosition(blockNumber)) {
  ++d_.readers;
}

EntryReader::~EntryReader() { --d_.readers; }

// The nibbles of the entry area from a position on, high first. Kept in
// locals while one entry is decoded: the letters are stored through a byte
// pointer, which the compiler must assume may alias any member, so a
// member cursor would be reloaded and stored again for every nibble.
struct EntryReader::Cursor {
  const uint8_t* block;
  uint32_t at, end;
  Engine& e;

  // Unchecked where the caller made sure that the nibbles are there.
  template <bool kChecked = true>
  uint8_t nibble() {
    if (kChecked && at >= end) raiseDamaged(e, kFaultPastBlock);
    const uint8_t byte = block[at / 2];
    return (at++ & 1) ? byte & 0x0F : byte >> 4;
  }
  // `count` letters (at most four nibbles each) through the section's
  // letter table into word[from...]; a letter 0 is damage.
  template <bool kChecked>
  void letters(const uint8_t* table, uint8_t* word, uint32_t from, uint32_t count) {
    for (uint32_t i = from; i < from + count; ++i) {
      const uint8_t n = nibble<kChecked>();
      uint8_t letter;
      if (n < kMore) letter = table[n];
      else if (const uint8_t m = nibble<kChecked>(); m < kMore) letter = table[kMore + m];
      else {
        const uint8_t high = nibble<kChecked>();
        letter = static_cast<uint8_t>(high << 4 | nibble<kChecked>());
      }
      if (letter == 0) raiseDamaged(e, kFaultLetter);
      word[i] = letter;
    }
  }
  uint32_t count(uint8_t bits) {
    uint32_t value = bits & 7;
    if (value < kExtended) return value;
    for (;;) {
      const uint8_t n = nibble();
      value += n;
      if (value > kMaxCodes + kMore) raiseDamaged(e, kFaultTooLong);
      if (n != kMore) return value;
    }
  }
};

void EntryReader::applyEnding(uint32_t number, Entry& entry) {
  const uint8_t* r = endingRecord(e_, s_, number);
  uint8_t letters = r[0], change = r[1];
  size_t len = entry.length;
  if (change == kChangeDouble) {
    if (len == 0 || len >= kMaxCodes) return void(entry.usable = false);
    entry.word[len] = entry.word[len - 1];
    ++len;
  } else if (change == kChangeDropBefore) {
    if (len < 2) return void(entry.usable = false);
    entry.word[len - 2] = entry.word[len - 1];
    entry.kept = static_cast<uint8_t>(len - 2);
    --len;
  } else {
    if (change > len) return void(entry.usable = false);  // removes more than the word has
    len -= change;
    entry.kept = static_cast<uint8_t>(len);
  }
  if (len + letters > kMaxCodes) raiseDamaged(e_, kFaultTooLong);
  std::memcpy(entry.word + len, r + 2, letters);
  entry.length = static_cast<uint8_t>(len + letters);
}

uint32_t EntryReader::decodeAt(uint32_t nibbleOffset, Entry& entry) {
  Cursor c{block_, nibbleOffset, end_, e_};
  const uint8_t first = c.nibble(), second = c.nibble();
  const uint32_t take = c.count(first), own = c.count(second);
  if (take > entry.length) raiseDamaged(e_, kFaultTakeOver);
  entry.kept = static_cast<uint8_t>(take);
  entry.usable = true;
  entry.hasValue = first & 8;
  entry.value = 0;
  if (entry.hasValue) {
    uint32_t v = 0;
    for (uint8_t n = kMore; n == kMore;) {
      n = c.nibble();
      v += n;
      if (v > 0xFFFF) raiseDamaged(e_, kFaultPastBlock);
    }
    entry.value = static_cast<uint16_t>(v);
  }
  if (second & 8) {
    if (take + own > kMaxCodes) raiseDamaged(e_, kFaultTooLong);
    // Far from the entry area's end the letters' nibbles are not checked
    // one by one: a letter takes four at most.
    if (c.end - c.at >= 4 * own) c.letters<false>(s_.letters, entry.word, take, own);
    else c.letters<true>(s_.letters, entry.word, take, own);
    entry.length = static_cast<uint8_t>(take + own);
  } else {
    entry.length = static_cast<uint8_t>(take);
    applyEnding(own, entry);
  }
  at_ = c.at;
  entry.word[entry.length] = 0;
  if (entry.length == 0) entry.usable = false;  // an empty word is nothing to match
  entry.position = firstPosition_ + number_++;
  return take;
}

void EntryReader::keep(uint32_t number, uint32_t start, uint32_t take, const Entry& entry) {
  // Room for entries and letters made in steps, not per entry: keeping an
  // entry is then a few stores, not a growing vector's call; the steps are
  // small enough that a block touches little more memory than it uses.
  if (number >= d_.entries.size()) d_.entries.resize(std::max<size_t>(number + 1, d_.entries.size() + 32));
  DecodedEntry& d = d_.entries[number];
  // The whole word buffer is copied, a fixed size the compiler copies in a
  // few moves rather than a call for a few letters: the store keeps a
  // buffer's room past its last word, and the letters past this word are
  // the next word's room.
  constexpr size_t kWordRoom = sizeof entry.word;
  const uint32_t at = d_.letterCount;
  if (at + kWordRoom > d_.letters.size())
    d_.letters.resize(std::max<size_t>(2 * d_.letters.size(), size_t{at} + kWordRoom + s_.blockSize));
  std::memcpy(d_.letters.data() + at, entry.word, kWordRoom);
  d_.letterCount = at + entry.length;
  d.letters = at;
  d.start = static_cast<uint16_t>(start);
  d.next = static_cast<uint16_t>(at_);
  d.value = entry.value;
  d.length = entry.length;
  d.kept = entry.kept;
  d.take = static_cast<uint8_t>(take);
  d.hasValue = entry.hasValue;
  d.usable = entry.usable;
  d.decoded = true;
}

void EntryReader::copyStored(const DecodedEntry& d, uint32_t number, Entry& entry, size_t from) const {
  std::memcpy(entry.word + from, d_.letters.data() + d.letters + from, d.length - from);
  entry.word[d.length] = 0;
  entry.length = d.length;
  entry.kept = d.kept;
  entry.value = d.value;
  entry.hasValue = d.hasValue;
  entry.usable = d.usable;
  entry.position = firstPosition_ + number;
}

void EntryReader::takeStored(const DecodedEntry& d, Entry& entry) {
  // After the entry before it, only the letters it does not keep differ.
  copyStored(d, number_++, entry, chained_ ? d.kept : 0);
  at_ = d.next;
  chained_ = true;
}

void EntryReader::decodeNext(Entry& entry) {
  // After an empty word (a run's start) an entry decodes the same whatever
  // came before it: one that takes over letters is a fault there.
  const bool known = chained_ || entry.length == 0;
  const uint32_t start = at_, number = number_;
  const uint32_t take = decodeAt(at_, entry);
  chained_ = known && (number >= d_.entries.size() || !d_.entries[number].decoded);
  if (chained_) keep(number, start, take, entry);
}

void EntryReader::load(Entry& entry) {
  if (const DecodedEntry* d = stored()) takeStored(*d, entry);
  else decodeNext(entry);
}

namespace {

// Alphabet form `a` (length an) sorts before `b` (length bn) or equals it.
bool notAfter(const uint8_t* a, size_t an, const uint8_t* b, size_t bn) {
  const int c = std::memcmp(a, b, std::min(an, bn));
  return c < 0 || (c == 0 && an <= bn);
}

}  // namespace

bool EntryReader::resumeSkip(const uint8_t* alpha, size_t n, bool stems, const DecodedEntry*& last) {
  const SkipMark& m = d_.skip;
  if (!m.valid || chained_ || m.stems != stems || m.fromAt != at_ || m.fromNumber != number_ ||
      !notAfter(m.alpha, m.length, alpha, n))
    return false;
  // The entries the last skip passed from here sort before its word, so
  // before this one: they are passed at once.
  if (m.number != number_) {
    at_ = m.at;
    number_ = m.number;
    chained_ = true;
    last = &d_.entries[number_ - 1];
  }
  return true;
}

void EntryReader::skipBefore(Entry& entry, const uint8_t* alpha, size_t n, bool stems) {
  const DecodedEntry* last = nullptr;
  const uint32_t fromAt = at_, fromNumber = number_;
  const bool fresh = !chained_ && n <= kMaxCodes;
  if (fresh) resumeSkip(alpha, n, stems, last);
  size_t same = 0;
  while (const DecodedEntry* d = stored()) {
    if (d->kept < same) same = d->kept;
    const uint8_t* word = d_.letters.data() + d->letters;
    if (compareAlphaFrom(s_, word, d->length, alpha, n, same) >= 0) break;
    if (stems && d->usable && d->hasValue && d->value > 0) break;  // a stem may still make the word
    last = d;
    at_ = d->next;
    ++number_;
    chained_ = true;
  }
  if (last) copyStored(*last, number_ - 1, entry, 0);
  if (fresh) {
    SkipMark& m = d_.skip;
    m.valid = true;
    m.stems = stems;
    m.fromAt = static_cast<uint16_t>(fromAt);
    m.fromNumber = fromNumber;
    m.at = static_cast<uint16_t>(at_);
    m.number = number_;
    m.length = static_cast<uint8_t>(n);
    std::memcpy(m.alpha, alpha, n);
    marking_ = true;
  }
}

bool EntryReader::next(Entry& entry) {
  if (const DecodedEntry* d = stored()) {
    takeStored(*d, entry);
    return true;
  }
  if (end_ - at_ < 2) return false;
  uint8_t byte = block_[at_ / 2];
  uint8_t first = (at_ & 1) ? byte & 0x0F : byte >> 4;
  uint8_t second = (at_ & 1) ? block_[at_ / 2 + 1] >> 4 : byte & 0x0F;
  if (first == 0 && second == 0) return false;  // the end of the block's entries
  decodeNext(entry);
  return true;
}

bool EntryReader::point(size_t k, uint32_t lastNumber, uint32_t& offset, uint32_t& number) {
  const uint8_t* p = block_ + s_.blockSize - kIndexPointSize * k;
  offset = uint32_t{p[0]} << 4 | p[1] >> 4;
  number = static_cast<uint32_t>(p[1] & 0x0F) << 8 | p[2];
  if (number <= lastNumber) return false;  // no further points
  if (offset >= end_) raiseDamaged(e_, kFaultIndexPoint);
  return true;
}

void EntryReader::seekNumber(uint32_t wanted) {
  uint32_t lastNumber = 0, offset = 0, number = 0;
  for (size_t k = 1; k <= kIndexPoints && point(k, lastNumber, offset, number) && number <= wanted; ++k) {
    at_ = offset;
    number_ = number;
    lastNumber = number;
  }
  chained_ = false;
}

int EntryReader::pointEntryCompare(const uint8_t* alpha, size_t n) {
  // A kept entry is compared where it is kept; the reader's place is set
  // again by the caller either way.
  if (const DecodedEntry* d = stored()) return compareAlpha(s_, d_.letters.data() + d->letters, d->length, alpha, n);
  Entry probe;
  load(probe);  // a point's entry takes over nothing (else a fault)
  chained_ = false;
  return compareAlpha(s_, probe.word, probe.length, alpha, n);
}

void EntryReader::seekClosestPoint(const uint8_t* alpha, size_t n) {
  SeekMark& m = d_.seek;
  uint32_t lastNumber = 0;
  size_t k = 1;
  if (m.valid && n <= kMaxCodes && notAfter(m.alpha, m.length, alpha, n)) {
    // The points the last seek passed hold words before its word, so
    // before this one: they are passed without a look.
    k = m.point + 1u;
    at_ = m.at;
    number_ = m.number;
    lastNumber = m.number;
    chained_ = false;
  }
  for (; k <= kIndexPoints; ++k) {
    uint32_t offset = 0, number = 0;
    if (!point(k, lastNumber, offset, number)) break;
    uint32_t savedAt = at_, savedNumber = number_;
    at_ = offset;
    number_ = number;
    chained_ = false;
    // Strictly before: equal words (case variants, a form of several
    // lemmas) may stand before the point.
    if (pointEntryCompare(alpha, n) >= 0) {
      at_ = savedAt;
      number_ = savedNumber;
      break;
    }
    at_ = offset;
    number_ = number;
    lastNumber = number;
  }
  if (n > kMaxCodes) return;
  m.valid = true;
  m.point = static_cast<uint8_t>(k - 1);
  m.at = static_cast<uint16_t>(at_);
  m.number = number_;
  m.length = static_cast<uint8_t>(n);
  std::memcpy(m.alpha, alpha, n);
}

}  // namespace qvx::lex::engine

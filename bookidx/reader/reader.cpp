// The reader of the interchange file: records to vocabulary numbers in the
// tokenized source work file.
#include "reader.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <span>

#include "sort/collate.h"
#include "sort/sorts.h"
#include "inputwords.h"
#include "recordview.h"
#include "repeats.h"
#include "vocabulary.h"
#include "wordsplit.h"
#include "qvx/os.h"

namespace qvx::bookidx {

namespace {
namespace reader { constexpr const char* kModule = "BLDREAD"; }
constexpr unsigned char kEscape = 0x16;
constexpr int32_t kLogEvery = 10000;
// The work file is written in pieces of up to this size, straight from the
// reader's buffer (the stream keeps none of its own): a write call each, as
// many as a stream's buffer of its own would make, without copying into it.
constexpr size_t kOutSize = 60 * 1024;
constexpr int32_t kLongRecord = 255;
// Room for a 256-byte record and the three letters the language rewrite adds,
// and the split's end marks.
constexpr size_t kRecordRoom = 264;
static_assert(kRecordRoom >= kRecordBuffer + 3 + split::kEndRoom);
// And past it, room for the sixteen bytes read from a word's start, at its
// last byte (InputWords, and the word index's eight).
constexpr size_t kWordRoom = kRecordRoom + InputWords::kLongest;

// Removes 0x16 with the blank after it, or at the end; false when 0x16 is
// followed by anything else.
bool removeEscapes(unsigned char* r, size_t& len) {
  // Most records hold none: find the first before moving any byte.
  const void* first = std::memchr(r, kEscape, len);
  if (first == nullptr) return true;
  size_t out = static_cast<size_t>(static_cast<const unsigned char*>(first) - r);
  for (size_t i = out; i < len; ++i) {
    if (r[i] != kEscape) {
      r[out++] = r[i];
      continue;
    }
    if (i + 1 == len) break;
    if (r[i + 1] != ' ') return false;
    ++i;
  }
  len = out;
  return true;
}

bool startsWith(const unsigned char* r, size_t len, const char* text, const unsigned char* tr) {
  size_t n = std::strlen(text);
  if (len < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (r[i] != tr[static_cast<unsigned char>(text[i])]) return false;
  return true;
}

// "L" records: the text after the L in capitals, old language names renamed,
// behind "LEIJ".
void rewriteLanguage(unsigned char* r, size_t& len, const unsigned char* tr) {
  static const char* const kRenames[][2] = {
      {"BDUT", "DUTC"}, {"BFRE", "FREN"}, {"SFRE", "FREN"}, {"SGER", "GERM"}, {"SITA", "ITAL"}};
  unsigned char text[kRecordRoom];
  size_t n = len - 1;
  for (size_t i = 0; i < n; ++i) text[i] = kFoldUpper[r[i + 1]];
  for (const auto& rename : kRenames)
    if (startsWith(text, n, rename[0], tr)) {
      for (size_t i = 0; i < 4; ++i) text[i] = tr[static_cast<unsigned char>(rename[1][i])];
      break;
    }
  for (size_t i = 0; i < 3; ++i) r[1 + i] = tr[static_cast<unsigned char>("EIJ"[i])];
  std::memcpy(r + 4, text, n);
  len = n + 4;
}

struct Out {
  unsigned char* buffer = nullptr;
  size_t used = 0;
  // Kept from record to record, so a record's pieces take no heap block.
  std::vector<Piece> pieces;
};

void flush(Out& out, XG& xg) {
  if (out.used != 0 && qvx::os::writeStream(out.buffer, out.used, xg.TSRC) != out.used)
    bldretn(reader::kModule, "error writing temp file", BLDX_WRITE, xg);
  out.used = 0;
}

void writeRecord(const uint16_t* numbers, size_t n, Out& out, XG& xg) {
  size_t size = 2 + 2 * n;
  if (out.used + size > kOutSize) flush(out, xg);
  uint16_t count = static_cast<uint16_t>(n);
  std::memcpy(out.buffer + out.used, &count, 2);
  std::memcpy(out.buffer + out.used + 2, numbers, 2 * n);
  out.used += size;
}

void logProgress(int32_t records, XG& xg) {
  bldmsg(bldfmt(" BLDREAD: Source records read: %ld,  Unique character strings: %ld",
                static_cast<long>(records), static_cast<long>(xg.unique)),
         xg);
  bldabort(xg);
}

// Every byte of from through the table tr into to (which may be from).
// Four bytes are loaded before any is stored: a byte store may alias the
// table, so a plain loop reloads and stores each byte on its own.
void translate(const unsigned char* from, unsigned char* to, size_t len, const unsigned char* tr) {
  size_t i = 0;
  for (; i + 4 <= len; i += 4) {
    const unsigned char a = from[i], b = from[i + 1], c = from[i + 2], d = from[i + 3];
    const unsigned char ta = tr[a], tb = tr[b], tc = tr[c], td = tr[d];
    to[i] = ta;
    to[i + 1] = tb;
    to[i + 2] = tc;
    to[i + 3] = td;
  }
  for (; i < len; ++i) to[i] = tr[from[i]];
}

// The record as read (raw, len bytes; raw may be r) into r, its escapes
// removed; false on an escape that no blank follows.
bool takeRecord(const unsigned char* raw, size_t& len, unsigned char* r) {
  if (raw != r) std::memcpy(r, raw, len);
  return removeEscapes(r, len);
}

// The stored text of a vocabulary number, for the word index.
struct TextOf {
  const XG& xg;
  const unsigned char* operator()(int32_t n) const { return xg.occptr[n]; }
};

// A new word: added with a count of 1.
[[gnu::noinline]] uint16_t addWord(const char* module, const unsigned char* text, size_t len,
                                   XG& xg) {
  unsigned char word[kRecordRoom];
  std::memcpy(word, text, len);
  word[len] = 0;
  return bldinsert(module, word, len, 1, xg);
}

// The vocabulary number of text, found as `number` (-1: not there, so it
// is added), counted.
uint16_t counted(const char* module, int32_t number, const unsigned char* text, size_t len,
                 XG& xg) {
  if (number < 0) return addWord(module, text, len, xg);
  // The number's position holds its count; wordocc there is the number.
  ++xg.wordcnt[xg.placeOf[number]];
  return static_cast<uint16_t>(number);
}

// Rewrites one translated record; true when it is displayable text.
bool prepare(unsigned char* r, size_t& len, XG& xg) {
  const unsigned char* tr = xg.tr_table;
  if (startsWith(r, len, "SH", tr)) {
    for (size_t i = 0; i < len; ++i) r[i] = kFoldLower[r[i]];
    return true;
  }
  if (startsWith(r, len, "L", tr)) rewriteLanguage(r, len, tr);
  return startsWith(r, len, " ", tr);
}

// The vocabulary number of a word of the book's code page, counted.
uint16_t numberOf(const unsigned char* text, size_t size, XG& xg) {
  return counted(reader::kModule, xg.words.findInRoom(text, size, TextOf{xg}), text, size, xg);
}

// Each piece's vocabulary number, written in place and counted.
struct NumberSink {
  XG& xg;
  uint16_t* at;
  void word(const unsigned char* text, size_t size) { *at++ = numberOf(text, size, xg); }
  void fixed(uint16_t number) {
    ++xg.wordcnt[number];  // the fixed entries never leave positions 0 to 2
    *at++ = number;
  }
};

// The counts a word kept by its bytes as read gathered, onto its position.
void settleCounts(const InputWords::Entry& entry, XG& xg) {
  xg.wordcnt[xg.placeOf[entry.number]] += static_cast<int32_t>(entry.uncounted);
}

// The same for a record still in the input's code page: a word it knows
// by its bytes as read is counted there; any other is translated and found
// (or added) as NumberSink does, and known from then on.
struct InputSink {
  NumberSink numbers;
  InputWords& known;
  const unsigned char* tr;
  void word(const unsigned char* text, size_t size) {
    const int32_t number = known.count(text, size);
    *numbers.at++ = number >= 0 ? static_cast<uint16_t>(number) : firstSeen(text, size);
  }
  void fixed(uint16_t number) { numbers.fixed(number); }
  // A word not known by its bytes as read: its number, known from now on.
  // One the vocabulary has is counted where it is kept, which spares the
  // look-up of its count's place. Not inlined, so that the split's loop
  // holds only the usual way of a word.
  [[gnu::noinline]] uint16_t firstSeen(const unsigned char* text, size_t size) {
    unsigned char word[split::kMaxWord + 8] = {};
    translate(text, word, size, tr);
    XG& xg = numbers.xg;
    const auto settle = [&xg](const InputWords::Entry& entry) { settleCounts(entry, xg); };
    const int32_t found = xg.words.findInRoom(word, size, TextOf{xg});
    if (found >= 0 && known.keep(text, size, static_cast<uint16_t>(found), 1, settle))
      return static_cast<uint16_t>(found);
    const uint16_t number = counted(reader::kModule, found, word, size, xg);
    known.keep(text, size, number, 0, settle);
    return number;
  }
};

// Room in the output buffer for the numbers of a record of len bytes,
// after the count that closeNumbers writes in front of them.
uint16_t* numbersRoom(size_t len, Out& out, XG& xg) {
  if (out.used + 2 + 2 * split::mostPieces(len) > kOutSize) flush(out, xg);
  // used is even and the buffer aligned, so the numbers are too.
  return reinterpret_cast<uint16_t*>(out.buffer + out.used + 2);
}

// The record's count in front of its numbers; a record without any is not
// written.
void closeNumbers(size_t count, Out& out) {
  if (count == 0) return;
  const auto k = static_cast<uint16_t>(count);
  std::memcpy(out.buffer + out.used, &k, 2);
  out.used += 2 + 2 * count;
}

// Whether a record can be split as it was read, through the translation:
// every record short enough not to be split more finely, but "SH" and "L"
// ones, which are rewritten before they are split (prepare).
bool splitsAsRead(const unsigned char* r, size_t len, const split::InputBytes& input,
                  const unsigned char* tr) {
  if (!input.usable() || split::mostPieces(len) > kLongRecord) return false;
  const unsigned char lead[2] = {input.sym(r[0]), input.sym(r[1])};
  const size_t n = len < 2 ? len : 2;
  return !startsWith(lead, n, "SH", tr) && !startsWith(lead, n, "L", tr);
}

// The numbers of such a record (still as read), counted, written as
// tokenize writes them; returns how many.
size_t tokenizeAsRead(unsigned char* r, size_t len, const uint16_t*& numbers, Out& out,
                      const split::InputBytes& input, InputWords& known, XG& xg) {
  uint16_t* at = numbersRoom(len, out, xg);
  numbers = at;
  InputSink sink{NumberSink{xg, at}, known, xg.tr_table};
  const unsigned char lead[2] = {input.sym(r[0]), input.sym(r[1])};
  const RecordKind kind = bldkind(lead, len);
  const size_t count = kind.byClass && !kind.ciNumbers ? split::splitText(input, r, len, kind, sink)
                                                       : split::splitRecord(input, r, len, false, sink);
  closeNumbers(count, out);
  return count;
}

// The record's vocabulary numbers, counted, written as its record of the
// work file straight into the output buffer (numbers points at them there);
// returns how many. r has eight bytes of room past its end (kWordRoom), so
// that each word's head is read in one load.
size_t tokenize(unsigned char* r, size_t len, const uint16_t*& numbers, Out& out, XG& xg) {
  uint16_t* at = numbersRoom(len, out, xg);
  numbers = at;
  NumberSink sink{xg, at};
  size_t count;
  if (split::mostPieces(len) <= kLongRecord) {
    // Too short to make more pieces than a record keeps apart: each word is
    // looked up as the split finds it.
    count = split::splitRecord(r, len, false, sink);
  } else {
    // A long record is split apart more finely when it makes too many
    // pieces, so its pieces are counted before any is looked up.
    std::vector<Piece>& pieces = out.pieces;
    count = bldpieces(r, len, false, pieces);
    if (count > kLongRecord) count = bldpieces(r, len, true, pieces);
    for (const Piece& piece : std::span(pieces.data(), count)) {
      if (piece.len == 0)
        sink.fixed(piece.fixed);
      else
        sink.word(piece.text, piece.len);
    }
  }
  closeNumbers(count, out);
  return count;
}

// A record the same as one before it: its numbers counted again.
void repeatRecord(const RepeatedRecords::Kept& same, Out& out, XG& xg) {
  for (uint16_t number : same.numbers) ++xg.wordcnt[xg.placeOf[number]];
  if (!same.numbers.empty()) writeRecord(same.numbers.data(), same.numbers.size(), out, xg);
}
}  // namespace

int32_t bldscan(const unsigned char* word, unsigned char* const* list, int32_t n) {
  int32_t low = 0, high = n - 1;
  while (low <= high) {
    int32_t mid = low + (high - low) / 2;
    int c = bytecmp(word, list[mid]);
    if (c == 0) return mid;
    if (c < 0)
      high = mid - 1;
    else
      low = mid + 1;
  }
  return -1;
}

int32_t bldfind(const unsigned char* word, size_t len, const XG& xg) {
  const int32_t number =
      xg.words.find(word, len, [&](int32_t n) { return xg.occptr[n]; });
  return number >= 0 ? xg.placeOf[number] : -1;
}

int32_t bldfind(const unsigned char* word, const XG& xg) {
  return bldfind(word, std::strlen(reinterpret_cast<const char*>(word)), xg);
}

uint16_t bldinsert(const char* module, const unsigned char* word, size_t len, int32_t count,
                   XG& xg) {
  if (xg.unique - xg.sorted >= xg.limit) bldsortlater(xg);
  return static_cast<uint16_t>(bldvadd(module, word, len, count, xg));
}

uint16_t bldlookup(const char* module, const unsigned char* text, size_t len, XG& xg) {
  return counted(module, xg.words.find(text, len, TextOf{xg}), text, len, xg);
}

int32_t bldread(XG& xg) {
  xg.TSRC = xg.pTSRname != nullptr ? qvx::os::openStream(xg.pTSRname, "wb") : nullptr;
  if (xg.TSRC == nullptr)
    bldretn(reader::kModule, "Open of tokenized source file failed", BLDX_OPEN_WORK, xg);
  std::setvbuf(xg.TSRC, nullptr, _IONBF, 0);
  Out out;
  out.buffer = static_cast<unsigned char*>(bldgstor("BLDREAD:outbuf", kOutSize, xg));
  xg.work4 = out.buffer;  // released with the record's buffers on any exit
  unsigned char record[kWordRoom] = {};
  auto repeats = std::make_unique<RepeatedRecords>();
  const split::InputBytes input(xg.tr_table);
  auto known = std::make_unique<InputWords>();
  int32_t records = 0;
  bool displayable = false;
  for (;;) {
    // Read where it stands in the input when it can be; it is copied into
    // the record's room, where it is rewritten in place.
    const unsigned char* raw = nullptr;
    int32_t got = bldfnext(raw, record, kRecordBuffer, xg);
    if (got == kEndOfSource) break;
    ++records;
    if (got == kRecordTooLong)
      bldretn(reader::kModule,
              bldfmt("Maximum line length (%d) exceeded for record %d", 255, records),
              BLDX_LINE_TOO_LONG, xg);
    if (records > xg.max_recs) {
      if (xg.debug == 0)
        bldretn(reader::kModule, "Max number of Interchange records encountered", BLDX_MAX_RECORDS, xg);
      bldmsg(bldfmt("BLDREAD: Max number of Interchange records encountered; debug build "
                    "stopped reading early, after record %d",
                    xg.max_recs),
             xg);
      break;
    }
    size_t len = static_cast<size_t>(got) - 1;  // without the line end
    const RepeatedRecords::Kept* same = repeats->find(raw, len);
    if (same == nullptr) {
      repeats->begin(raw, len);
      if (!takeRecord(raw, len, record))
        bldretn(reader::kModule, bldfmt("hex 16 character in record %d", records), BLDX_HEX16, xg);
    }
    if (records % kLogEvery == 0) logProgress(records, xg);
    if (same != nullptr) {
      displayable = same->displayable || displayable;
      repeatRecord(*same, out, xg);
      continue;
    }
    const uint16_t* numbers = nullptr;
    bool shown;
    size_t count;
    if (splitsAsRead(record, len, input, xg.tr_table)) {
      shown = len > 0 && input.sym(record[0]) == split::kBlank;
      count = tokenizeAsRead(record, len, numbers, out, input, *known, xg);
    } else {
      translate(record, record, len, xg.tr_table);
      shown = prepare(record, len, xg);
      count = tokenize(record, len, numbers, out, xg);
    }
    displayable = shown || displayable;
    repeats->keep(numbers, count, shown);
  }
  known->settleAll([&xg](const InputWords::Entry& entry) { settleCounts(entry, xg); });
  flush(out, xg);
  bldgfree("BLDREAD:outbuf", out.buffer, kOutSize, xg);
  xg.work4 = nullptr;
  bool closed = qvx::os::closeStream(xg.TSRC) == 0;
  xg.TSRC = nullptr;
  if (!closed) bldretn(reader::kModule, "error writing temp file", BLDX_WRITE, xg);
  if (!displayable) bldretn(reader::kModule, "Source data has no displayable text", BLDX_NO_TEXT, xg);
  logProgress(records, xg);
  return xg.unique;
}

}  // namespace qvx::bookidx

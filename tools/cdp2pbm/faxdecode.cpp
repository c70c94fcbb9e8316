// The test decoder: bits in, pixel rows out, checked against the code tables.
#include "faxdecode.h"

#include <map>
#include <stdexcept>
#include <utility>

#include "faxtables.h"

namespace qvx::faxread {
namespace {

// Turns a bit stream of run and mode codes into rows of one byte a pixel. Bits hands out the bits,
// most significant first; decodeFax consumes end-of-line codes between rows and lets either the
// one- or the two-dimensional reader build the next row, the latter against the row before it. A
// broken code or a run past the line throws Failure, which decodeFax turns into the picture's
// error text, keeping the rows already read. packRows then packs those rows to eight pixels a
// byte.
struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Bits {
 public:
  Bits(const uint8_t* data, size_t size) : data_(data), size_(size * 8) {}
  bool done() const { return at_ >= size_; }
  // Bit 0 is the top bit of the first byte: at position 10 the byte is 1 and the shift 7 - 2 = 5.
  int take() {
    if (done()) throw Failure("the data ends inside a code");
    int bit = (data_[at_ / 8] >> (7 - at_ % 8)) & 1;
    ++at_;
    return bit;
  }
  // Zero bits from here, and whether a 1 follows them.
  std::pair<size_t, bool> zerosAhead() const {
    size_t i = at_;
    while (i < size_ && ((data_[i / 8] >> (7 - i % 8)) & 1) == 0) ++i;
    return {i - at_, i < size_};
  }
  // Moves on without a check; callers pass only counts that zerosAhead has just measured.
  void skip(size_t n) { at_ += n; }
  size_t position() const { return at_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

using CodeMap = std::map<std::string, int>;

// The extended make-up codes are the same for both colours, so they go into each map.
CodeMap buildMap(const std::vector<CodeWord>& own) {
  CodeMap map;
  for (const CodeWord& c : own) map[c.bits] = c.run;
  for (const CodeWord& c : extendedCodes()) map[c.bits] = c.run;
  return map;
}

const CodeMap& codesOf(int colour) {
  static const CodeMap white = buildMap(whiteCodes());
  static const CodeMap black = buildMap(blackCodes());
  return colour ? black : white;
}

// One run: make-up codes, then a terminating code.
unsigned readRun(Bits& bits, int colour) {
  const CodeMap& map = codesOf(colour);
  unsigned total = 0;
  for (;;) {
    std::string code;
    auto found = map.end();
    while (found == map.end()) {
      // No run code is longer than 13 bits. Since no code is the beginning of another, the first
      // match while adding bits is the right one.
      if (code.size() >= 13) throw Failure("no run code matches " + code);
      code += static_cast<char>('0' + bits.take());
      found = map.find(code);
    }
    total += static_cast<unsigned>(found->second);
    // Runs below 64 are terminating codes, so a make-up of 128 followed by 5 answers 133. A
    // terminating 0 is valid and still ends the run.
    if (found->second < 64) return total;
  }
}

// Paints the pixels from up to but not including to. A from of -1, the place before the first
// pixel, counts as 0.
void fill(std::vector<uint8_t>& line, long from, long to, int colour) {
  if (from < 0) from = 0;
  if (to > static_cast<long>(line.size()) || to < from) throw Failure("a run leaves the line");
  for (long i = from; i < to; ++i) line[i] = static_cast<uint8_t>(colour);
}

std::vector<uint8_t> oneDimensional(Bits& bits, unsigned width) {
  std::vector<uint8_t> line(width, 0);
  long pos = 0;
  // Each line starts with a white run, so one that begins black codes a white run of 0, which only
  // flips the colour.
  int colour = 0;
  while (pos < static_cast<long>(width)) {
    long run = readRun(bits, colour);
    fill(line, pos, pos + run, colour);
    pos += run;
    colour ^= 1;
  }
  return line;
}

// The colour of pixel i of a line, white left of its start.
int pixel(const std::vector<uint8_t>& line, long i) { return i < 0 ? 0 : line[i]; }

// The first changing pixel after a0 whose colour is colour (width if none).
long changeAfter(const std::vector<uint8_t>& line, long a0, int colour) {
  long n = static_cast<long>(line.size());
  // From a0 = -1 the search starts at pixel 0, whose left neighbour counts as white, so a black
  // first pixel is a change.
  for (long i = a0 + 1; i < n; ++i)
    if (line[i] != pixel(line, i - 1) && line[i] == colour) return i;
  return n;
}

enum class Mode { kPass, kHorizontal, kVertical };

// Reads a mode code; offset gets a1 - b1 for a vertical mode.
Mode readMode(Bits& bits, int& offset) {
  static const std::map<std::string, int> vertical = {
      {"1", 0},       {"011", 1},      {"010", -1},      {"000011", 2},
      {"000010", -2}, {"0000011", 3},  {"0000010", -3}};
  std::string code;
  // The longest mode code has 7 bits; once that many match nothing, the stream is broken.
  while (code.size() < 7) {
    code += static_cast<char>('0' + bits.take());
    if (code == "0001") return Mode::kPass;
    if (code == "001") return Mode::kHorizontal;
    auto v = vertical.find(code);
    if (v != vertical.end()) {
      offset = v->second;
      return Mode::kVertical;
    }
  }
  throw Failure("no mode code matches " + code);
}

// Builds a line from its differences to the reference. If the reference has black pixels 3 to 5 of
// 8, three "1" codes give a1 = 3, 6 and 8, which copies the line in three bits.
std::vector<uint8_t> twoDimensional(Bits& bits, const std::vector<uint8_t>& reference) {
  const long width = static_cast<long>(reference.size());
  std::vector<uint8_t> line(reference.size(), 0);
  // a0 starts before the first pixel, so a change at pixel 0 of the reference can still serve as
  // b1.
  long a0 = -1;
  int colour = 0;
  while (a0 < width) {
    long b1 = changeAfter(reference, a0, colour ^ 1);
    long b2 = changeAfter(reference, b1, colour);
    int offset = 0;
    switch (readMode(bits, offset)) {
      case Mode::kPass:
        // A pass runs over b1 and b2 without ending the current run, so the colour stays.
        fill(line, a0, b2, colour);
        a0 = b2;
        break;
      case Mode::kHorizontal: {
        // The first run counts from pixel 0 although a0 is still -1 at the start of the line.
        long start = a0 < 0 ? 0 : a0;
        long first = readRun(bits, colour);
        long second = readRun(bits, colour ^ 1);
        fill(line, start, start + first, colour);
        fill(line, start + first, start + first + second, colour ^ 1);
        // Two runs of opposite colours have been read, so the next one has the current colour
        // again.
        a0 = start + first + second;
        break;
      }
      case Mode::kVertical: {
        long a1 = b1 + offset;
        // a1 may equal a0 but never lie left of it; going back would repaint finished pixels.
        if (a1 < 0 || a1 < a0 || a1 > width) throw Failure("a vertical mode leaves the line");
        fill(line, a0, a1, colour);
        a0 = a1;
        colour ^= 1;
        break;
      }
    }
  }
  return line;
}

// Zero bits that precede the 1 of an end-of-line code. More than these are fill: 15 zeros and a 1
// are four fill bits and the code.
constexpr size_t kEolZeros = 11;

}  // namespace

Picture decodeFax(const uint8_t* data, size_t size, unsigned width, Coding coding,
                  size_t maxLines) {
  Picture picture;
  picture.width = width;
  // Stands outside the try block so that the handler can still report the bit position.
  Bits bits(data, size);
  std::vector<uint8_t> reference(width, 0);
  bool twoDim = coding == Coding::kT6;
  try {
    while (maxLines == 0 || picture.rows.size() < maxLines) {
      unsigned eols = 0;
      for (;;) {
        auto [zeros, one] = bits.zerosAhead();
        // Only zeros remain, so they are padding; skipping them makes done() true below.
        if (!one) {
          bits.skip(zeros);
          break;
        }
        // Too few zeros for an end-of-line code: the bits belong to the next line and stay unread.
        if (zeros < kEolZeros) break;
        bits.skip(zeros + 1);
        ++eols;
        // With tag bits, a 0 after the end-of-line code announces a two-dimensional line and a 1 a
        // one-dimensional one.
        if (coding == Coding::kT4TwoDim) twoDim = bits.take() == 0;
      }
      bool lastOfData = bits.done();
      // One end-of-line code separates lines, while two or more in a row close the picture.
      if (eols >= 2 || lastOfData) {
        picture.endCodes = eols;
        break;
      }
      if (coding == Coding::kT6 && eols > 0) throw Failure("an end-of-line code inside a T.6 block");
      if (coding == Coding::kT4OneDim) twoDim = false;
      std::vector<uint8_t> line = twoDim ? twoDimensional(bits, reference) : oneDimensional(bits, width);
      picture.rows.push_back(line);
      reference = std::move(line);
    }
  } catch (const Failure& failure) {
    picture.error = std::string(failure.what()) + " (line " + std::to_string(picture.rows.size() + 1) +
                    ", bit " + std::to_string(bits.position()) + ")";
  }
  return picture;
}

std::vector<uint8_t> packRows(const Picture& picture) {
  // Each row starts on a new byte. At width 10 the stride is 2, pixel 9 is bit 0x40 of the second
  // byte, and the six bits after it stay 0.
  const size_t stride = (picture.width + 7) / 8;
  std::vector<uint8_t> packed(stride * picture.rows.size(), 0);
  for (size_t r = 0; r < picture.rows.size(); ++r)
    for (size_t x = 0; x < picture.width; ++x)
      if (picture.rows[r][x]) packed[r * stride + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
  return packed;
}

}  // namespace qvx::faxread

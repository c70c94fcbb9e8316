// Case folds of EBCDIC letters, lines as text, and the code pages of what
// the reader prints and is asked.
#include <cstring>

#include "bookreader.h"
#include "qvx/codepage/codepage.h"

namespace qvx::bookread {

namespace {
constexpr unsigned char kBlank = 0x40, kJoin = 0x01;

// Small and capital letters of EBCDIC 500 lie 0x40 apart (a-z) or 0x20
// apart (most accented letters); a few pairs stand elsewhere.
struct Pair {
  unsigned char small, capital;
};
constexpr Pair kPairs[] = {{0x70, 0x80}, {0x9C, 0x9E}, {0x8C, 0xAC}, {0x8D, 0xAD}, {0x8E, 0xAE}};

bool inRange(unsigned char c, unsigned char from, unsigned char to) { return c >= from && c <= to; }
}  // namespace

// The letters a-z lie in three separate runs, so each is tested by itself: 0x81 becomes 0xC1. A
// byte that is no small letter here comes back unchanged.
unsigned char upper(unsigned char c) {
  if (inRange(c, 0x81, 0x89) || inRange(c, 0x91, 0x99) || inRange(c, 0xA2, 0xA9)) return c + 0x40;
  if (inRange(c, 0x42, 0x49) || inRange(c, 0x51, 0x58) || inRange(c, 0xCB, 0xCF) ||
      inRange(c, 0xDB, 0xDE))
    return c + 0x20;
  for (const Pair& p : kPairs)
    if (c == p.small) return p.capital;
  return c;
}

// The exact reverse of upper, range by range and over the same pairs, so a change to one needs the
// same change in the other.
unsigned char lower(unsigned char c) {
  if (inRange(c, 0xC1, 0xC9) || inRange(c, 0xD1, 0xD9) || inRange(c, 0xE2, 0xE9)) return c - 0x40;
  if (inRange(c, 0x62, 0x69) || inRange(c, 0x71, 0x78) || inRange(c, 0xEB, 0xEF) ||
      inRange(c, 0xFB, 0xFE))
    return c - 0x20;
  for (const Pair& p : kPairs)
    if (c == p.capital) return p.small;
  return c;
}

Text lowerText(const Text& text) {
  Text out = text;
  for (char& c : out) c = static_cast<char>(lower(static_cast<unsigned char>(c)));
  return out;
}

Text renderLine(const Book& book, const Line& line, std::vector<WordSpan>& spans) {
  Text out;
  bool blankDue = false;
  for (uint32_t index : line) {
    Text word = book.wordText(index);
    if (word.empty()) throw BookError("index number " + std::to_string(index) + " has no text");
    if (static_cast<unsigned char>(word[0]) == kJoin) {
      // the join mark, or a full stop or comma written as 0x01 and the mark
      blankDue = false;
      if (word.size() == 1) continue;
      // The mark joins the text before it but still wants a blank after it: "A", 0x01 with a
      // comma, "B" gives "A, B". It gets no span. A lone 0x01 instead leaves no blank on either
      // side.
      out += word.substr(1);
      blankDue = true;
      continue;
    }
    if (blankDue) out += static_cast<char>(kBlank);
    // Taken after the due blank and before the word is added, so the span covers the word alone:
    // in "A B" the second span is 2 to 3. These are offsets into the EBCDIC text, not into its
    // UTF-8 form, which can be longer.
    spans.push_back({index, out.size(), out.size() + word.size()});
    out += word;
    // A word of blanks only is spacing in itself, so no further blank follows it.
    blankDue = word.find_first_not_of(static_cast<char>(kBlank)) != Text::npos;
  }
  return out;
}

Text renderLine(const Book& book, const Line& line) {
  std::vector<WordSpan> spans;
  return renderLine(book, line, spans);
}

std::string toUtf8(const Text& text) {
  const unsigned char* to850 = codepage::fromEbcdicTable(850);
  std::string out;
  for (char c : text) {
    unsigned char pc = to850[static_cast<unsigned char>(c)];
    if (pc < 0x80)
      out += static_cast<char>(pc);
    else
      out += codepage::kCp850Upper[pc - 0x80];
  }
  return out;
}

Text fromUtf8(const std::string& text) {
  const unsigned char* toEbcdic = codepage::ebcdicTable(850);
  Text out;
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    unsigned char pc = c;
    size_t length = 1;
    if (c >= 0x80) {
      // Stands when no form matches. Only one byte is then consumed, so an unknown three-byte
      // character becomes three question marks.
      pc = '?';
      for (int k = 0; k < 128; ++k) {
        const char* form = codepage::kCp850Upper[k];
        size_t n = std::strlen(form);
        // An empty form would match anywhere with length 0, and the outer loop would never
        // advance.
        if (n > 0 && text.compare(i, n, form) == 0) {
          pc = static_cast<unsigned char>(0x80 + k);
          length = n;
          break;
        }
      }
    }
    out += static_cast<char>(toEbcdic[pc]);
    i += length;
  }
  return out;
}

}  // namespace qvx::bookread

// Index headings: the group letter that a first-level term starts.
#include <cstring>

#include "index.h"
#include "qvx/codepage/codepage.h"
#include "qvx/codepage/headings.h"

namespace qvx::conv {
namespace {

using codepage::HeadingGroup;

constexpr unsigned char kEbcdicA = 0xC1, kEbcdicRingA = 0x67, kEbcdicC = 0xC3, kEbcdicH = 0xC8,
                        kEbcdicL = 0xD3;
constexpr unsigned char kFirstHeadingChar = 64;  // lower code page 500 positions never head

bool oneOf(const char* language, std::initializer_list<const char*> names) {
  for (const char* name : names)
    if (std::strcmp(language, name) == 0) return true;
  return false;
}

// The heading table of the language's group; null: every character heads itself.
const unsigned char* headingTableOf(const char* language) {
  if (oneOf(language, {"ENU", "ENG", "FRC", "FRA", "NLD", "NLB", "ITA", "PTB", "PTG"}))
    return codepage::headingTable(HeadingGroup::Std);
  if (oneOf(language, {"DEU", "DES"})) return codepage::headingTable(HeadingGroup::German);
  if (oneOf(language, {"NOR", "NON", "DAN"})) return codepage::headingTable(HeadingGroup::Nordic);
  if (oneOf(language, {"ESP"})) return codepage::headingTable(HeadingGroup::Spanish);
  if (oneOf(language, {"SVE"})) return codepage::headingTable(HeadingGroup::Swedish);
  return nullptr;
}

class Headings {
 public:
  Headings(const char* text, int16_t codePage, const char* language)
      : text_(reinterpret_cast<const unsigned char*>(text)),
        to500_(codepage::ebcdicTable(codePage)),
        table_(headingTableOf(language)),
        language_(language) {}

  // The heading of the first character that has one (a code page 500
  // letter, or a code); kIdxSpecials when none has.
  int first() const {
    for (size_t i = 0; text_[i] != 0; ++i) {
      unsigned char c = to500_[text_[i]];
      if (c < kFirstHeadingChar) continue;
      unsigned char head = headingOf(c);
      if (head == codepage::kHeadNone) continue;
      return digraph(head, text_[i + 1] == 0 ? 0 : to500_[text_[i + 1]]);
    }
    return kIdxSpecials;
  }

 private:
  unsigned char headingOf(unsigned char c) const {
    if (c < kFirstHeadingChar) return codepage::kHeadNone;
    return table_ != nullptr ? table_[c] : c;
  }

  // Letter pairs that head groups of their own: Norwegian "aa", Spanish "ch" and "ll".
  int digraph(unsigned char head, unsigned char next) const {
    unsigned char nextHead = headingOf(next);
    if (oneOf(language_, {"NOR", "NON"}) && head == kEbcdicA && nextHead == kEbcdicA) return kEbcdicRingA;
    if (oneOf(language_, {"ESP"})) {
      if (head == kEbcdicC && nextHead == kEbcdicH) return kIdxCH;
      if (head == kEbcdicL && nextHead == kEbcdicL) return kIdxLL;
    }
    return head;
  }

  const unsigned char* text_;
  const unsigned char* to500_;
  const unsigned char* table_;
  const char* language_;
};

}  // namespace

int GetIdxHead(const char* text, int16_t codePage, const char* language, int& lastHeading) {
  if (text == nullptr || text[0] == 0) return kIdxSameGroup;
  int heading = Headings(text, codePage, language).first();
  if (heading > kIdxLL) heading = codepage::fromEbcdicTable(codePage)[heading];
  if (heading == lastHeading) return kIdxSameGroup;
  lastHeading = heading;
  return heading;
}

}  // namespace qvx::conv

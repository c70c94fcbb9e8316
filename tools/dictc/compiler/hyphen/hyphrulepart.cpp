// The algorithmic hyphenation part: a rule program in the word-form rules'
// language laid out as the part the loader keeps (a 40-byte head, its
// directory of classes and first-letter index, then the rule groups).
#include <algorithm>

#include "qvx/bytes.h"
#include "qvx/dictc/dictc.h"
#include "qvx/dict/dictformat.h"
#include "qvx/dict/formrecord.h"

namespace qvx::dictc {
namespace {

using namespace lex::formfmt;
using lex::dictfmt::get16;

constexpr size_t kPartHead = 40;
constexpr size_t kShift = kPartHead - kHeadSize;
constexpr size_t kDirectoryField = 18;
constexpr size_t kMaxDirectory = 3072;
constexpr uint8_t kEndLetter = 255;

uint32_t get24(const uint8_t* p) { return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2]; }
void put24(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 16);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v);
}
void shift16(uint8_t* p) { putBe16(p, static_cast<uint16_t>(get16(p) + kShift)); }

}  // namespace

bool compileHyphenRules(std::istream& in, std::vector<uint8_t>& part, std::string& error) {
  std::vector<uint8_t> record;
  if (!compileFormRules(in, record, error)) return false;
  size_t index = get16(record.data() + kLetterIndex);
  size_t count = record[kIndexCount];
  size_t classes = get16(record.data() + kClassTable);
  size_t firstRule = get24(record.data() + index + 1);
  if (firstRule - kHeadSize >= kMaxDirectory) return error = "the rule part's directory passes 3072 bytes", false;
  if (record.size() + kShift > 0xFFFFFF) return error = "the rule part passes 16 MiB", false;
  part.assign(record.begin(), record.begin() + kHeadSize);
  part.resize(kPartHead, 0);
  part.insert(part.end(), record.begin() + kHeadSize, record.end());
  // Every offset moves with the longer head.
  if (classes) {
    size_t slots = (get16(record.data() + classes) - classes) / 2;
    for (size_t i = 0; i < slots; ++i) shift16(part.data() + classes + kShift + 2 * i);
    shift16(part.data() + kClassTable);
  }
  shift16(part.data() + kLetterIndex);
  for (size_t k = 0; k <= count; ++k) {
    uint8_t* entry = part.data() + index + kShift + k * kIndexEntry;
    put24(entry + 1, static_cast<uint32_t>(get24(entry + 1) + kShift));
  }
  part[index + kShift + count * kIndexEntry] = kEndLetter;
  putBe16(part.data() + kDirectoryField, static_cast<uint16_t>(firstRule - kHeadSize));
  return true;
}

}  // namespace qvx::dictc

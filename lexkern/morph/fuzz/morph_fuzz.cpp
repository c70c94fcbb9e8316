// Fuzz target: the morphology readers and the form generator on a compiled
// dictionary whose lemma records, category table or paradigm section the
// input overwrites.
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "qvx/dictc/dictc.h"
#include "morph/morph.h"
#include "qvx/dict/dictformat.h"

namespace {

using namespace qvx::lex;

// The word dog stands twice, as noun and as verb, so one spelling can lead to two lemmas. Mouse
// and run add forms that are not the base form plus an ending.
const char* kList =
    "@descriptors\tverb\tINF\t3SG\tPAST|PART\tING\n"
    "walk\tverb\twalks\twalked\twalking\nrun\tverb\truns\tran\trunning\n"
    "mouse\tnoun\tmice\nthe\tdet\ndog\tnoun\tdogs\ndog\tverb\tdogs\tdogged\tdogging\n";

struct Fixture {
  std::vector<uint8_t> sections[3];  // 2, 3 and 5
  uint32_t blockSize = 0;
  uint32_t entries = 0;
};

// The dictionary is compiled once, on the first call, and then only read. A failure here traps,
// because it lies in the fixture and not in the fuzz input.
const Fixture& fixture() {
  static Fixture f = [] {
    Fixture x;
    std::istringstream in(kList);
    std::vector<qvx::dictc::LemmaEntry> lemmas;
    qvx::dictc::CompileOptions o;
    o.blockSize = 64;
    std::string error;
    std::vector<uint8_t> image;
    if (!qvx::dictc::readLemmaList(in, lemmas, error, &o.descriptors) ||
        !qvx::dictc::compileDictionary(lemmas, o, image, error))
      __builtin_trap();
    x.blockSize = o.blockSize;
    const int numbers[3] = {2, 3, 5};
    for (int i = 0; i < 3; ++i) {
      const auto& field = dictfmt::kSections[numbers[i]];
      // The section table counts in blocks, so both numbers are scaled to bytes: start block 3
      // with blocks of 64 is byte 192.
      size_t start = size_t{dictfmt::get16(image.data() + field.start)} * o.blockSize;
      size_t size = size_t{dictfmt::get16(image.data() + field.blocks)} * o.blockSize;
      x.sections[i].assign(image.begin() + static_cast<long>(start), image.begin() + static_cast<long>(start + size));
    }
    // More positions than the 15 different spellings in the list.
    x.entries = 20;
    return x;
  }();
  return f;
}

}  // namespace

// The first byte picks the section, the second the place in it, and the rest is what gets written
// there; hence the minimum of three bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const Fixture& f = fixture();
  // Each run damages fresh copies, so no input depends on the ones before it.
  std::vector<uint8_t> s[3] = {f.sections[0], f.sections[1], f.sections[2]};
  std::vector<uint8_t>& target = s[data[0] % 3];
  // The offset moves in steps of 4 and wraps at the section's size: 40 gives 160, which is 32 in a
  // section of 128 bytes. An empty section uses 1 to avoid a division by zero.
  size_t at = data[1] * 4u % (target.size() ? target.size() : 1);
  for (size_t i = 2; i < size && at < target.size(); ++i) target[at++] = data[i];
  MorphData md;
  md.lemmas = s[0].data();
  md.lemmasSize = s[0].size();
  md.categories = s[1].data();
  md.categoriesSize = s[1].size();
  md.paradigms = s[2].data();
  md.paradigmsSize = s[2].size();
  md.blockSize = f.blockSize;
  for (uint32_t position = 0; position < f.entries; ++position) {
    std::vector<BaseRef> refs;
    // Sub number -1 selects no sub-list, so only a record's default references come back.
    if (entryReferences(md, position, -1, refs) != 73) continue;
    for (const BaseRef& r : refs) {
      Lemma lemma;
      Paradigm paradigm;
      if (readLemma(md, r.number, lemma) != 73 || readParadigm(md, lemma.paradigm, paradigm) != 73) continue;
      if (const uint8_t* row = categoryRow(md, lemma.category)) {
        const uint8_t* rows = nullptr;
        size_t count = 0;
        descriptorTable(md, row, rows, count);
        for (size_t i = 0; i < count; ++i) (void)rows[i * 6 + 5];
      }
      std::vector<Form> forms;
      // A damaged paradigm may claim a great many slots; the cap of 64 keeps one input from
      // running too long.
      for (uint32_t slot = 1; slot <= paradigm.slots && slot <= 64; ++slot) generateForms(md, lemma, paradigm, slot, forms);
    }
  }
  return 0;
}

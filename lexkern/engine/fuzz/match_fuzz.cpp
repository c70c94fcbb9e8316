// Fuzz target: the matcher and word-number positioning on a compiled
// dictionary whose word blocks (or word-section tables) the input overwrites.
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "context/context.h"
#include "dict/dict.h"
#include "dict/kinds/binary.h"
#include "qvx/dictc/dictc.h"
#include "engine/decomp/position.h"
#include "engine/engine.h"
#include "engine/section.h"
#include "qvx/buildcmn/stage.h"
#include "qvx/dict/dictformat.h"
#include "qvx/dict/wordsection.h"

namespace {

using namespace qvx::lex;

// The words are compiled into the fixture and later looked up again, so searches head for the
// blocks the input has changed. Shared beginnings such as "badge" and "badger" give the front
// coding letters to take over.
const std::vector<std::string> kWords = {"a", "abandon", "abandoned", "abbey", "badge", "badger",
                                         "cabbage", "counterrevolutionary", "quiz", "quizzed",
                                         "xylophone", "zz", "Paris", "NATO"};

// A compiled image with the byte offsets of the two regions an input may overwrite: the word
// section's tables, and the word blocks, which run to the image's end.
struct Fixture {
  std::vector<uint8_t> image;
  size_t tables = 0, tablesEnd = 0, blocks = 0;
};

// Compiled on the first call and kept for later runs, so each run must change a copy, not this
// image.
const Fixture& fixture() {
  static Fixture f = [] {
    Fixture x;
    std::vector<qvx::dictc::LemmaEntry> lemmas;
    for (const std::string& w : kWords) lemmas.push_back({w, "n", {w + "s"}});
    qvx::dictc::CompileOptions o;
    o.blockSize = 64;
    o.endings = {{0, "ing"}, {16, "ed"}, {32, ""}, {3, "x"}};
    // The one class, 0, lists all four endings, and both stems below use it.
    o.stemClasses = {{0, 1, 2, 3}};
    o.stems = {{"stop", 0}, {"walk", 0}};
    std::string error;
    qvx::dictc::compileDictionary(lemmas, o, x.image, error);
    using namespace dictfmt;
    // Starts and lengths are stored in blocks, not bytes: with 64-byte blocks a stored 3 means
    // byte 192. The first word block is counted from the image's start too, not from the tables.
    x.tables = size_t{get16(x.image.data() + kSect6Start)} * o.blockSize;
    x.tablesEnd = x.tables + size_t{get16(x.image.data() + kSect6Blocks)} * o.blockSize;
    x.blocks = size_t{get16(x.image.data() + x.tables + wordfmt::kFirstBlock)} * o.blockSize;
    return x;
  }();
  return f;
}

// Every entry number the section may hold, and a few past it, through the
// key index's entry numbers and the blocks' index points.
void positionAll(Context& ctx) {
  static engine::Engine e;
  e = {};
  e.ctx = &ctx;
  engine::useDictionary(e, 0);
  // The handler stands outside the loop, so the first fault ends the walk and higher numbers are
  // not tried.
  try {
    engine::Section s;
    if (!engine::openSection(e, s)) return;
    // The 14 words with one "s" form each make 28, so n runs from 0 to 35.
    for (uint32_t n = 0; n < 2 * kWords.size() + 8; ++n) {
      engine::Entry entry;
      engine::NlpPositionWord(e, s, n, entry);
    }
  } catch (const qvx::StageExit&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Fixture& f = fixture();
  if (size < 1 || f.image.empty()) return 0;
  std::vector<uint8_t> bytes = f.image;
  // Mode 0 overwrites the word blocks, mode 1 the tables after their mark.
  size_t at = data[0] & 1 ? f.tables + 4 : f.blocks;
  size_t end = data[0] & 1 ? f.tablesEnd : bytes.size();
  // Byte 0 chose the mode, so the copy starts at byte 1. Input past the region is dropped, and a
  // short input leaves the remaining compiled bytes as they were.
  for (size_t i = 1; i < size && at < end; ++i) bytes[at++] = data[i];

  int fd = memfd_create("dict", 0);
  if (fd < 0) return 0;
  // A short write counts as failure as well, since the loader would get a cut image.
  if (write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    close(fd);
    return 0;
  }
  static DictRecord record;
  static BinaryDict binary;
  static Context ctx;
  record = {};
  binary = {};
  ctx.ops = &realEngineOps();  // the table a started context holds
  LoadAnswer answer;
  if (NlpLoadDictFd(fd, "/fuzz/w.dic", false, binary.loaded, answer) != 73) return 0;
  record.flags = answer.flags;
  record.ops = dictKindOps(answer.kind);
  record.kind = record.ops->kind;
  record.impl = &binary;
  ctx = {};
  ctx.dicts[0] = {1, &record};
  for (const std::string& w : kWords) {
    std::vector<uint8_t> codes;
    qvx::dictc::toLetterCodes(w, codes);
    const uint16_t switches[] = {0, engine::kSwCollect, engine::kSwPrefix | engine::kSwFoldCase};
    for (uint16_t sw : switches)
      engine::matchWord(ctx, 1, codes.data(), codes.size(), sw);
  }
  // These are absent from kWords, so they aim at the stems: "walking" is "walk" with the ending
  // "ing".
  for (const char* w : {"stopped", "walking", "stps", "walx"}) {
    std::vector<uint8_t> codes;
    qvx::dictc::toLetterCodes(w, codes);
    engine::matchWord(ctx, 1, codes.data(), codes.size());
  }
  positionAll(ctx);
  NlpUnloadDict(binary.loaded);
  return 0;
}

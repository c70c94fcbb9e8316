// The vocabulary's storage: entry texts in blocks, and its tables.
#include "vocabulary.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "ground/booklimits.h"
#include "qvx/os.h"

namespace qvx::bookidx {

namespace {
// A block is renewed once it holds more than this beyond its start, or when
// the next text would not fit.
constexpr size_t kVocabFill = 0x7FBF;
constexpr unsigned char kJoin = 0x01;
constexpr int32_t kJoinCount = 500000;
constexpr size_t kFirstIndexWords = 4096;
// A book's vocabulary grows more slowly than its text: a book seldom has
// more than one new word to this many bytes of its interchange file.
constexpr size_t kSourceBytesPerWord = 256;

void newVocabBlock(const char* module, const char* name, XG& xg) {
  bldlimit(module, Limit::VocabBlocks, xg.vocblks + 1, xg);
  auto* block = static_cast<unsigned char*>(bldgstor(name, kVocabBlockSize, xg));
  xg.vocblk[xg.vocblks++] = block;
  xg.vocab = xg.vocab_st = block;
}

unsigned char* storeText(const char* module, const unsigned char* text, size_t len, XG& xg) {
  size_t used = static_cast<size_t>(xg.vocab - xg.vocab_st);
  if (used > kVocabFill || used + len + 1 > kVocabBlockSize)
    newVocabBlock(module, "HVBBUILD:XG_p->vocab", xg);
  unsigned char* at = xg.vocab;
  std::memcpy(at, text, len);
  at[len] = '\0';
  xg.vocab += len + 1;
  return at;
}

// The words the index is first sized for: enough for a book of the
// interchange file's size, so that it is made once rather than grown (each
// growth fills a table twice the last on fresh pages); never fewer than
// kFirstIndexWords, and never more than the vocabulary holds. A book with
// more words still grows it.
size_t expectedWords(const XG& xg) {
  struct stat info {};
  if (xg.pSRCname == nullptr || qvx::os::fileStatus(xg.pSRCname, &info) != 0 || info.st_size <= 0)
    return kFirstIndexWords;
  const size_t words = static_cast<size_t>(info.st_size) / kSourceBytesPerWord;
  return std::clamp(words, kFirstIndexWords, static_cast<size_t>(kMaxVocabulary));
}

template <class T>
T* wordTable(const char* name, XG& xg) {
  return static_cast<T*>(bldgstor(name, sizeof(T) * kMaxVocabulary, xg));
}
}  // namespace

int32_t bldvadd(const char* module, const unsigned char* text, size_t len, int32_t count,
                XG& xg) {
  bldlimit(module, Limit::VocabEntries, int64_t{xg.unique} + 1, xg);
  bldlimit(module, Limit::EntryLength, static_cast<int64_t>(len), xg);
  unsigned char* stored = storeText(module, text, len, xg);
  int32_t number = xg.unique++;
  xg.occptr[number] = stored;
  xg.wordptr[number] = stored;
  xg.wordocc[number] = static_cast<uint16_t>(number);
  xg.wordcnt[number] = count;
  xg.words.add(stored, len, number);
  // Numbers come in order: each is appended (into the room bldvinit made).
  const auto at = static_cast<size_t>(number);
  if (xg.placeOf.size() == at) {
    xg.placeOf.push_back(number);
  } else {
    if (xg.placeOf.size() < at) xg.placeOf.resize(at + 1, -1);
    xg.placeOf[at] = number;
  }
  return number;
}

void bldvinit(XG& xg) {
  newVocabBlock("HVBBUILD", "HVBBUILD:XG_p->vocab", xg);
  xg.occptr = wordTable<unsigned char*>("HVBBUILD:XG_p->occptr", xg);
  xg.wordptr = wordTable<unsigned char*>("HVBBUILD:XG_p->wordptr", xg);
  xg.wordocc = wordTable<uint16_t>("HVBBUILD:XG_p->wordocc", xg);
  xg.wordcnt = wordTable<int32_t>("HVBBUILD:XG_p->wordcnt", xg);
  const unsigned char join[] = {kJoin};
  const unsigned char stop[] = {kJoin, xg.tr_table[static_cast<unsigned char>('.')]};
  const unsigned char comma[] = {kJoin, xg.tr_table[static_cast<unsigned char>(',')]};
  xg.unique = 0;
  // Sized for this book's vocabulary, not the largest one: a small table
  // keeps more of itself in the cache, and it grows if more words come.
  xg.words.reset(expectedWords(xg));
  // Room for every number, filled as the words come: pages no number
  // reaches are never touched.
  xg.placeOf.clear();
  xg.placeOf.reserve(kMaxVocabulary);
  bldvadd("HVBBUILD", join, sizeof join, kJoinCount, xg);
  bldvadd("HVBBUILD", stop, sizeof stop, 0, xg);
  bldvadd("HVBBUILD", comma, sizeof comma, 0, xg);
  xg.newwords = xg.unique;
}

}  // namespace qvx::bookidx

// Times the book file builder's phases on a generated interchange file:
// reading, index (lemmas through the linguistic library), and text with the
// cross-reference data and the writing of the builder part. Prints seconds
// and the peak resident memory after each phase.
//   booktext_bench DICTIONARY [megabytes (4)] [work folder (/tmp)]
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include "text/bldtext.h"
#include "ground/builder.h"
#include "output/builderpart.h"
#include "output/bookout.h"
#include "qvx/codepage/codepage.h"
#include "reader/reader.h"
#include "search/search.h"
#include "sort/sorts.h"
#include "reader/vocabulary.h"

using namespace qvx::bookidx;

namespace {
// Generates an interchange file and runs the book builder's stages over it, each group of stages
// under a timer. One XG object carries the file names, the vocabulary and the counts from stage to
// stage, so the stages depend on the order in which main calls them. The generator's random
// numbers start from a fixed seed, so repeated runs of one size measure the same text. A stage
// that gives up throws StageExit, which ends the run with exit code 1.
const char* const kWords[] = {
    "the", "book", "running", "runs", "ran", "build", "builds", "building", "index", "indexes",
    "word", "words", "table", "tables", "picture", "pictures", "topic", "topics", "search",
    "searches", "reader", "readers", "text", "texts", "line", "lines", "house", "houses", "walk",
    "walked", "walking", "child", "children", "good", "better", "best", "see", "saw", "seen",
    "fast", "faster", "page", "pages", "a", "an", "of", "to", "in", "and", "is", "are", "with"};

// Headings, paragraphs, list items, table rows and index records, in the
// shape of the converter's interchange records, up to `bytes` bytes.
void generate(const std::string& path, size_t bytes) {
  std::mt19937 random(7);
  auto word = [&] {
    std::string w = kWords[random() % (sizeof kWords / sizeof *kWords)];
    // A number from 0 to 299 on about one word in nine makes the vocabulary far larger than the
    // word list.
    if (random() % 9 == 0) w += std::to_string(random() % 300);  // rarer words
    // Subtracting 32 makes a capital only of the letters a to z, and the listed words hold nothing
    // else: 't' (116) becomes 'T' (84).
    if (random() % 11 == 0) w[0] = static_cast<char>(w[0] - 32);
    return w;
  };
  auto sentence = [&](size_t length) {
    std::string s;
    while (s.size() < length) s += " " + word();
    // Each word brings a blank in front, so the sentence starts with one; the topic title cuts it
    // off with substr(1). The length asked for is a minimum, passed by at most part of a word and
    // the full stop.
    return s + ".";
  };
  FILE* out = std::fopen(path.c_str(), "wb");
  size_t written = 0;
  std::fputs("LENU\r\n", out);
  // The size is checked between topics only, so the file ends with a complete topic and can exceed
  // the wanted size by part of one. A size of 0 leaves just the first line.
  for (int topic = 1; written < bytes; ++topic) {
    std::string records = "SHT" + std::to_string(topic) + "\r\nctopicn " + std::to_string(topic) +
                          "\r\nST  " + sentence(30).substr(1) + "\r\n";
    for (int p = 0; p < 12; ++p) records += sentence(60 + random() % 160) + "\r\n";
    for (int i = 0; i < 4; ++i) records += "   -" + sentence(50) + "\r\n";
    for (int row = 0; row < 3; ++row)
      records += " |" + sentence(20) + " |" + sentence(20) + " |\r\n";
    records += "cindex " + word() + " " + std::to_string(topic) + "\r\n";
    std::fputs(records.c_str(), out);
    written += records.size();
  }
  std::fclose(out);
}

double seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

long peakKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // On Linux this is in kilobytes and is the highest value since the process began. It never
  // falls, so a phase that needs less memory than an earlier one repeats the earlier peak.
  return usage.ru_maxrss;
}

template <typename Phase>
void timed(const char* name, Phase phase) {
  auto start = std::chrono::steady_clock::now();
  // An exception passes straight through, so a phase that fails prints no time.
  phase();
  std::printf("%-28s %8.3f s   peak %8ld KB\n", name, seconds(start), peakKb());
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: booktext_bench DICTIONARY [megabytes] [work folder]\n");
    return 2;
  }
  std::string dictionary = argv[1];
  size_t megabytes = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 4;
  std::string work = argc > 3 ? argv[3] : "/tmp";
  std::string source = work + "/bench.int", book = work + "/bench.boo", tsr = work + "/bench.tsr",
              fxt = work + "/bench.fxt", frf = work + "/bench.frf";
  // The shift turns megabytes into bytes: 4 becomes 4,194,304.
  timed("generate interchange file", [&] { generate(source, megabytes << 20); });
  // Clears away the book of an earlier run, so that the builder does not meet it under the same
  // name.
  std::remove(book.c_str());
  auto xg = std::make_unique<XG>();
  xg->limit = 150;
  xg->max_recs = 500000;
  xg->tr_table = qvx::codepage::ebcdicTable(850);
  xg->cecp = 850;
  // The names are passed as bare pointers into the local strings above, which therefore stay
  // untouched until the build is over.
  xg->pSRCname = source.data();
  xg->pBOOKnam = book.data();
  xg->pTSRname = tsr.data();
  xg->pTXTname = fxt.data();
  xg->pXRFname = frf.data();
  xg->pLEXfile = dictionary.data();
  try {
    timed("read (vocabulary)", [&] {
      bldfopen(*xg);
      bldopenbook(*xg);
      bldvinit(*xg);
      xg->unique = bldread(*xg);
      std::fclose(xg->SOURCE);
      // Clearing the pointer with the close keeps later stages from being handed a closed stream.
      xg->SOURCE = nullptr;
      bldsorta(xg->wordptr, xg->unique, *xg);
      // Keeps the number of entries sorted here; the index phase later replaces unique with its
      // own count.
      xg->sorted = xg->unique;
    });
    std::printf("  vocabulary entries: %d\n", xg->unique);
    timed("index (lemmas, search)", [&] {
      bldheaderinit(*xg);
      xg->unique = bldindex(*xg);
    });
    std::printf("  entries with lemmas: %d, lemma pairs: %d\n", xg->unique, xg->lemmas);
    timed("text, cross-reference, write", [&] {
      bldtext(*xg);
      bldclosebook(*xg);
    });
    std::printf("  text records %u, text blocks %u, data blocks %u, book %s\n",
                xg->header.chunk_M, xg->header.txt_blks, xg->xrf_dbls, book.c_str());
    bldfree(*xg);
  } catch (const StageExit& e) {
    std::fprintf(stderr, "the build ended with %d\n", e.code());
    return 1;
  }
  // Only the generated input is removed, and the book stays. A failed build returns earlier and
  // leaves the input as well.
  std::remove(source.c_str());
  return 0;
}

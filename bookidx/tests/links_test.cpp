// The block links of books built through BOOKIDX, read by the tests' own
// reader of links (written from the layout, sharing no code with the
// builder): a small book with no optional sections, and a large one with
// every section the builder part can hold.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "booklinks.h"
#include "bookreader.h"
#include "fakelex.h"
#include "testbook.h"

namespace qvx::bookidx {
namespace {

namespace br = qvx::bookread;
using Faults = std::vector<std::string>;

std::string bytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

TEST(BlockLinks, ASmallBookCountsItsLinksFromOne) {
  test::Build build;
  build.source("LENU\r\nSHKEY1\r\nST  One\r\n The text of a small book.\r\n");
  ASSERT_EQ(build.run(), 0);
  const std::string bytes = bytesOf(build.book());
  EXPECT_EQ(qvx::test::BookLinkFaults(bytes), Faults{});
  br::Book book(build.book());
  // Header block, one vocabulary block: the text starts at position 2,
  // stored as 3; vhfl_blk counts from 0.
  EXPECT_EQ(book.field(40), 1);
  EXPECT_EQ(book.field(58), 3);
  // One data block right after the one text block: link 4.
  ASSERT_EQ(book.field(56), 1);
  EXPECT_EQ(book.field(2204), 1);
  EXPECT_EQ(book.field(2208), 4);
}

// 2000 topics (a topic block), 1500 words with a base form each (lemma
// blocks), more than 100 data blocks (cross-reference blocks) and enough
// text blocks that the chunk table needs its own block.
TEST(BlockLinks, ALargeBookWithEverySectionLandsEveryLinkOnItsSection) {
  test::Build build;
  const int kRecords = 20000, kWords = 1500, kEvery = 32;
  auto wordOf = [](const char* first, int j) {
    std::string w = first;
    for (int k = 0; k < 3; ++k, j /= 26) w += static_cast<char>('a' + j % 26);
    return w;
  };
  for (int j = 0; j < kWords; ++j) {
    std::string word = wordOf("q", j), base = wordOf("r", j);
    std::string upper = word;
    for (char& c : upper) c = static_cast<char>(c - 'a' + 'A');
    fakelex::script().morph[fakelex::ebc(upper)] = fakelex::Answer{73, fakelex::reply(word, {{base}})};
  }
  std::string source = "LENU\r\n";
  for (int r = 0; r < kRecords; ++r) {
    std::string line = r % 10 == 0 ? "SHK" + std::to_string(r) : "";
    for (int j = r % kEvery; j < kWords; j += kEvery) line += " " + wordOf("q", j);
    source += line + "\r\n";
  }
  build.source(source);
  ASSERT_EQ(build.run(), 0);
  br::Book book(build.book());
  // Every optional section is there.
  EXPECT_GT(book.field(62), 248);           // tpmax: topic blocks
  EXPECT_NE(book.field(606), 0);            // a lemma block
  EXPECT_EQ(book.field(book.field(52)), 0);  // the chunk table in a block of its own
  EXPECT_EQ(book.field(26), 0);             // the directory in cross-reference blocks
  EXPECT_EQ(qvx::test::BookLinkFaults(bytesOf(build.book())), Faults{});
}

}  // namespace
}  // namespace qvx::bookidx

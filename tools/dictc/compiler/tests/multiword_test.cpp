// The compiler's multi-word input and section, and the direct index: what
// a thesaurus file yields, what is refused, and the index area's order.
#include <gtest/gtest.h>

#include <sstream>

#include "qvx/dictc/dictc.h"
#include "qvx/dict/dictformat.h"
#include "qvx/dict/multiword.h"

namespace qvx::dictc {
namespace {

using lex::dictfmt::get16;

TEST(Thesaurus, HeadWordsOfSeveralWordsWithTheirAttributes) {
  // A hand-written file in the thesaurus's layout: head lines "word|count",
  // sense lines starting with "(".
  std::istringstream in(
      "ISO8859-1\n"
      "ice cream|1\n(noun)|frozen dessert|ice (generic term)\n"
      "ice|1\n(noun)|frozen water\n"
      "New York|2\n(noun)|city\n(noun)|state\n"
      "caf\xE9 au lait|1\n(noun)|coffee\n"
      "two  blanks|1\n(noun)|x\n"
      "tab\tword here|1\n");
  std::vector<MultiWordEntry> out;
  size_t skipped = 0;
  std::string error;
  ASSERT_TRUE(readThesaurusMultiWords(in, out, skipped, error)) << error;
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].text, "ice cream");
  EXPECT_EQ(out[0].attribute, 1);
  EXPECT_EQ(out[1].text, "New York");
  EXPECT_EQ(out[1].attribute, 0);  // a name
  EXPECT_EQ(out[2].text, "caf\xC3\xA9 au lait");  // ISO8859-1 read as such
  EXPECT_EQ(skipped, 2u);  // two blanks, and a tab, which has no letter code
}

TEST(Thesaurus, AnUnknownEncodingIsRefused) {
  std::istringstream in("KOI8-R\nice cream|1\n");
  std::vector<MultiWordEntry> out;
  size_t skipped = 0;
  std::string error;
  EXPECT_FALSE(readThesaurusMultiWords(in, out, skipped, error));
  EXPECT_NE(error.find("KOI8-R"), std::string::npos);
}

TEST(MultiWordSection, EntriesThatCannotBeStoredAreRefused) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"icecream", "one word"},
      {"ice  cream", "no letter codes"},
      {"ice\tcream x", "no letter codes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CompileOptions o;
    o.multiWords = {{c.text, 1}};
    std::vector<uint8_t> image;
    std::string error;
    EXPECT_FALSE(compileDictionary({{"ice", "n", {}}}, o, image, error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

TEST(MultiWordSection, WrittenLastWithTheContentFlag) {
  CompileOptions o;
  o.blockSize = 64;
  std::vector<uint8_t> plain, multi;
  std::string error;
  ASSERT_TRUE(compileDictionary({{"ice", "n", {}}}, o, plain, error)) << error;
  o.multiWords = {{"ice cream", 1}, {"Ice Cream", 0}, {"hot dog", 1}};
  ASSERT_TRUE(compileDictionary({{"ice", "n", {}}}, o, multi, error)) << error;
  // Everything before the section stays as it was, but the header's content
  // flag and section fields.
  ASSERT_GT(multi.size(), plain.size());
  for (size_t i = 0; i < plain.size(); ++i) {
    if (i == lex::dictfmt::kContentByte || (i >= lex::multiword::kSectionStart && i < lex::multiword::kSectionStart + 4))
      continue;
    ASSERT_EQ(multi[i], plain[i]) << "byte " << i;
  }
  EXPECT_EQ(multi[lex::dictfmt::kContentByte], plain[lex::dictfmt::kContentByte] | lex::multiword::kContentMultiWord);
  size_t head = size_t{get16(multi.data() + lex::multiword::kSectionStart)} * 64;
  EXPECT_EQ(head, plain.size());
  EXPECT_EQ(get16(multi.data() + head + lex::multiword::kEntryCount), 2);  // equal small forms kept once
  EXPECT_EQ(multi[head + lex::multiword::kMostWords], 2);
  EXPECT_EQ(multi[head + lex::multiword::kLongestEntry], 9);  // "ice cream": 3 + blank + 5
}

TEST(DirectIndex, WordsOrderedByLeadingCodeForTheLoader) {
  CompileOptions o;
  o.blockSize = 64;
  o.directIndex = {"zebra", "Apple", "bee", "apple", "bee"};
  std::vector<uint8_t> image;
  std::string error;
  ASSERT_TRUE(compileDictionary({{"ice", "n", {}}}, o, image, error)) << error;
  EXPECT_EQ(get16(image.data() + lex::dictfmt::kEntryCount), 4);  // "bee" once
  EXPECT_EQ(get16(image.data() + lex::dictfmt::kGreatestEntry), 6);  // five letters and the 0
  // "Apple" (capital A, 129) files under the leading code of "a" (1),
  // before "bee"; then "apple" after it by codes within the same lead.
  const uint8_t* at = image.data() + lex::dictfmt::kHeaderSize;
  std::vector<std::string> order;
  for (int i = 0; i < 4; ++i) {
    std::string s(reinterpret_cast<const char*>(at));
    order.push_back(s);
    at += s.size() + 1;
  }
  EXPECT_EQ(order[0], (std::string{'\x01', '\x10', '\x10', '\x0C', '\x05'}));  // apple
  EXPECT_EQ(static_cast<uint8_t>(order[1][0]), 129);                       // Apple
  EXPECT_EQ(order[2][0], 2);                                                // bee
  EXPECT_EQ(order[3][0], 26);                                               // zebra
}

}  // namespace
}  // namespace qvx::dictc

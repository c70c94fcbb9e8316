// The thesaurus reader: encodings, what it keeps of an item, and the lines
// it refuses.
#include <gtest/gtest.h>

#include <sstream>

#include "qvx/dictc/dictc.h"

namespace qvx::dictc {
namespace {

TEST(Thesaurus, KeepsSynonymsAndDropsRelations) {
  std::istringstream in(
      "ISO8859-1\n"
      "stra\xdf" "e|2\n"
      "(noun)|Gasse (ugs.)|Weg (Oberbegriff)|Allee  (geh.) (fig.)\n"
      "-|Fahrbahn\n"
      "|1\n"
      "-|nothing\n"
      "car|1\n"
      "(noun)|auto|motor vehicle (generic term)|walk (antonym)\n");
  std::vector<ThesaurusEntry> out;
  ThesaurusCounts counts;
  std::string error;
  ASSERT_TRUE(readThesaurus(in, out, counts, error)) << error;
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].head, "stra\xc3\x9f" "e");
  ASSERT_EQ(out[0].groups.size(), 2u);
  EXPECT_EQ(out[0].groups[0].pos, 1);
  EXPECT_EQ(out[0].groups[0].synonyms, (std::vector<std::string>{"Gasse", "Allee"}));
  EXPECT_EQ(out[0].groups[1].pos, 5);
  EXPECT_EQ(out[1].groups[0].synonyms, (std::vector<std::string>{"auto"}));
  EXPECT_EQ(counts.heads, 2u);
  EXPECT_EQ(counts.headsSkipped, 1u);  // the head line without a word
  EXPECT_EQ(counts.synonymsLeftOut, 3u);
}

TEST(Thesaurus, RefusesWhatIsNoThesaurus) {
  const char* bad[] = {
      "",                          // no encoding line
      "NO-SUCH-CODESET-60\nx|1\n-|y\n",
      "UTF-8\nword\n",             // no count
      "UTF-8\nword|0\n",
      "UTF-8\nword|2\n-|one\n",    // a sense short
  };
  for (const char* text : bad) {
    std::istringstream in(text);
    std::vector<ThesaurusEntry> out;
    ThesaurusCounts counts;
    std::string error;
    EXPECT_FALSE(readThesaurus(in, out, counts, error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

}  // namespace
}  // namespace qvx::dictc

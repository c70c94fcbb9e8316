// Reading the attributes of the BIFDOC record of the pass-0 file, as pass 1
// takes them apart.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "bif/attributes/headattrs.h"
#include "pass0_testkit.h"

namespace qvx::conv {
namespace {

struct HeadValues {
  std::map<int, std::string> values;  // by vocabulary index
  size_t end = 0;
};

HeadValues readHead(const std::string& line) {
  test::Pass0State state;
  HeadValues head;
  const size_t after = std::string("<BIFDOC").size();
  head.end = scanHeadAttributes(line.c_str(), after, '<', '>', state.strings,
                                [&](int k, size_t at, size_t n) { head.values[k] = line.substr(at, n); });
  return head;
}

TEST(HeadAttributes, UnquotedValueEndsWhereTheNextAttributeBegins) {
  const std::string line = "<BIFDOC SEC='Top''s'<BIFDOC LANGUAGE=ENU<BIFDOC FRONT='a<BIFDOC b'<BIFDOC INDEX=x<y>";
  const HeadValues head = readHead(line);
  EXPECT_EQ(head.values.at(attr::kLanguage), "ENU");
  EXPECT_EQ(head.values.at(attr::kSec), "Top''s");
  // A tag start character inside quotes, or one that begins no repeated tag, belongs to the value.
  EXPECT_EQ(head.values.at(attr::kFront), "a<BIFDOC b");
  EXPECT_EQ(head.values.at(attr::kIndex), "x<y");
  EXPECT_EQ(head.end, line.size());
}

TEST(HeadAttributes, FormsOfTheRecord) {
  const struct {
    std::string line;
    std::string language;
    size_t end;
  } cases[] = {
      {"<BIFDOC LANGUAGE=ENU>", "ENU", 21},
      {"<BIFDOC LANGUAGE='deu'>", "deu", 23},
      {"<BIFDOC SEC=a<bifdoc language=FRA>", "FRA", 34},
      // What follows the tag end is not read.
      {"<BIFDOC LANGUAGE=ENU> LANGUAGE=DEU", "ENU", 21},
      // A record without its tag end is read to the line's end.
      {"<BIFDOC SEC=x<BIFDOC LANGUAGE=ITA", "ITA", 33},
      {"<BIFDOC>", "", 8},
  };
  for (const auto& c : cases) {
    const HeadValues head = readHead(c.line);
    const auto it = head.values.find(attr::kLanguage);
    EXPECT_EQ(it == head.values.end() ? "" : it->second, c.language) << c.line;
    EXPECT_EQ(head.end, c.end) << c.line;
  }
}

}  // namespace
}  // namespace qvx::conv

// The segmenters' look-up in a user dictionary of the access module: the
// ids that a word's alias lists, as result records.
#include "morph/doublebyte/lookup.h"
#include "userdict/userdict.h"
#include "userfixture.h"

namespace qvx::lex::test {
namespace {

// An alias in letter codes: digits 64-73, ',' the separator 155, a small
// letter its own code (1-26).
userdict::Piece alias(const std::string& text) {
  userdict::Piece p;
  for (char c : text) {
    if (c >= '0' && c <= '9') p.push_back(static_cast<uint8_t>(64 + (c - '0')));
    else if (c == ',') p.push_back(155);
    else p.push_back(static_cast<uint8_t>(c - 'a' + 1));
  }
  return p;
}

class AliasLookup : public UserDictTest {
 protected:
  Context& ctx() { return *findContext(handle_); }
  // A module dictionary holding `term` (bytes as they stand) with `info`.
  void enter(uint8_t token, const std::string& term, const userdict::Info& info) {
    userdict::Slot s;
    ASSERT_EQ(userdict::slotOf(ctx(), token, s), kRcOk);
    ASSERT_EQ(userdict::insertTerm(ctx(), s, userdict::Term(term.begin(), term.end()), info), kQvxDamOk);
  }
};

TEST_F(AliasLookup, TheAliasIdsAsResultRecords) {
  // A text list, read into the module: searchable by its content byte.
  std::string list = listLine("4", "US");
  list.append("walk\n");
  write("ids.add", bytesOf(list));
  ASSERT_EQ(activate("ids.add"), kRcOk);
  uint8_t token = reply_.dict_token;
  const struct {
    const char* term;
    const char* alias;  // null: no alias at all
    uint16_t flags;
    uint16_t rc;
    std::vector<int> ids;
  } cases[] = {
      {"\x93\xFA", "12", 0, 73, {12}},
      {"\x96\x7B", "3,17,250", 0, 73, {3, 17, 250}},
      {"\x8C\xEA", "5,0,7,0", 0, 73, {5, 7}},   // a 0 after the first is no id
      {"\x8E\x71", "0,4", 0, 73, {0, 4}},       // the first is kept
      {"\x91\x96", "1a,70000,,9,", 0, 73, {9}},  // not numbers, or past 16 bits
      {"\x8D\x91", "1,2,3,4,5,6,7,8,9,10,11,12", 0, 73, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},  // ten records
      {"\x93\x8C", nullptr, 0, 62, {}},
      {"\x8B\x9E", "ab", 0, 62, {}},
      {"\x93\xFA\x96\x7B", "8", userdict::kInfoDerived, 87, {}},  // only there for another word's sake
  };
  for (const auto& c : cases) {
    userdict::Info info;
    info.flags = c.flags;
    if (c.alias) {
      info.morp = alias(c.alias);
      info.flags |= userdict::kInfoMorp;
    }
    enter(token, c.term, info);
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.alias ? c.alias : "(none)");
    const std::string term = c.term;
    LookupResults out;
    EXPECT_EQ(NlpLookupDict(ctx(), token, reinterpret_cast<const uint8_t*>(term.data()), term.size(), out), c.rc);
    std::vector<int> ids;
    for (int i = 0; i < out.count; ++i) {
      ids.push_back(out.records[i].posId);
      EXPECT_EQ(out.records[i].tag[0], 0);
      EXPECT_EQ(out.records[i].entry, 0);
      EXPECT_EQ(out.records[i].wordClass, 255);
    }
    EXPECT_EQ(ids, c.ids);
  }
  LookupResults out;
  const std::string absent = "\x88\x9F";
  EXPECT_EQ(NlpLookupDict(ctx(), token, reinterpret_cast<const uint8_t*>(absent.data()), absent.size(), out), 87);
  EXPECT_EQ(NlpLookupDict(ctx(), token, nullptr, 0, out), 87);
  // The list goes on past a user dictionary whose alias gives no id.
  const std::string empty = "\x93\x8C";
  EXPECT_EQ(NlpLookupAllDicts(ctx(), &token, 1, reinterpret_cast<const uint8_t*>(empty.data()), empty.size(), out),
            62);
}

}  // namespace
}  // namespace qvx::lex::test

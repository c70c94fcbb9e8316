// Decomposition (function 8) on small compiled dictionaries: the records,
// the retry of a shared letter, refused boundaries, the exception words,
// a full output area and the word of each request.
#include <cstring>

#include "engine/decomp/search.h"
#include "wordrequest.h"

namespace qvx::lex::engine::test {
namespace {

constexpr uint16_t kGerman = 4841, kDutch = 2168;

struct Record {
  uint16_t language = 0;
  std::vector<std::string> parts;
};
struct Answer {
  uint16_t rc = 0;
  uint16_t count = 0;
  std::vector<Record> records;
  uint32_t used = 0;
};

class DecompTest : public EngineTest {
 protected:
  uint8_t dictionary(const std::string& name, uint16_t language, const std::vector<std::string>& words,
                     std::map<std::string, uint16_t> flags = {}) {
    dictc::CompileOptions o;
    o.language = language;
    o.compoundFlags = std::move(flags);
    return activateLemmas(name, bareLemmas(words), o);
  }
  uint8_t german() {
    return dictionary("de.dic", kGerman, {"haus", "tür", "tor", "schiff", "fahrt", "blumen", "topfen", "blument", "opfen"},
                      {{"haus", dictc::kCompoundBegin}, {"tür", dictc::kCompoundEnd}});
  }

  // Word texts are in the request's code page 850.
  Answer decompose(const std::string& word, std::vector<uint8_t> tokens, size_t area = 200, bool further = true) {
    WordRequest rq(8, handle_, {word}, tokens);
    rq.withReply(area);
    rq.cb.lx_decompnd_further_f = further;
    Answer a;
    a.rc = rq.run();
    a.used = rq.cb.lx_reply_used;
    if (area < 2) return a;
    std::memcpy(&a.count, rq.reply.data(), 2);
    size_t at = 2;
    for (uint16_t r = 0; r < a.count && at + 3 <= a.used; ++r) {
      Record rec;
      std::memcpy(&rec.language, rq.reply.data() + at, 2);
      uint8_t parts = rq.reply[at + 2];
      at += 3;
      for (uint8_t p = 0; p < parts && at + 4 <= a.used; ++p) {
        uint8_t n = rq.reply[at + 3];
        rec.parts.emplace_back(reinterpret_cast<const char*>(rq.reply.data() + at + 4), n);
        at += 4u + n;
      }
      a.records.push_back(rec);
    }
    return a;
  }
};

TEST_F(DecompTest, GermanTable) {
  uint8_t de = german();
  struct Case {
    const char* what;
    std::string word;
    uint16_t rc;
    std::vector<std::vector<std::string>> records;
  } cases[] = {
      {"a 4-letter word is not split", "HAUS", 104, {}},
      {"two dictionary words", "HAUST\x9AR", 73, {{"HAUS", "T\x9AR"}}},
      {"small letters keep theirs", "haust\x81r", 73, {{"haus", "t\x81r"}}},
      {"a triple consonant written as two shares its letter", "SCHIFFAHRT", 73, {{"SCHIFF", "FAHRT"}}},
      {"a triple consonant before a vowel is refused", "SCHIFFFAHRT", 104, {}},
      {"a short part without compound flags is no part", "TORHAUS", 104, {}},
      {"nor a last part", "HAUSTOR", 104, {}},
      {"a word the dictionary holds is no compound", "SCHIFF", 104, {}},
      {"small letters and capitals inside are no compound", "HausT\x9Ar", 104, {}},
      {"every decomposition is written", "BLUMENTOPFEN", 73, {{"BLUMENT", "OPFEN"}, {"BLUMEN", "TOPFEN"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Answer a = decompose(c.word, {de});
    EXPECT_EQ(a.rc, c.rc);
    ASSERT_EQ(a.count, c.records.size());
    for (size_t r = 0; r < c.records.size(); ++r) {
      EXPECT_EQ(a.records[r].language, kGerman);
      EXPECT_EQ(a.records[r].parts, c.records[r]);
    }
  }
}

TEST_F(DecompTest, OutputArea) {
  uint8_t de = german();
  EXPECT_EQ(decompose("HAUST\x9AR", {de}, 1).rc, 93);
  // Two records of 23 bytes each after the count: the second does not fit,
  // and the count names the one that is complete.
  Answer full = decompose("BLUMENTOPFEN", {de}, 2 + 23 + 10);
  EXPECT_EQ(full.rc, 93);
  EXPECT_EQ(full.count, 1);
  ASSERT_FALSE(full.records.empty());
  EXPECT_EQ(full.records[0].parts, (std::vector<std::string>{"BLUMENT", "OPFEN"}));
  Answer exact = decompose("BLUMENTOPFEN", {de}, 2 + 23 + 23);
  EXPECT_EQ(exact.rc, 73);
  EXPECT_EQ(exact.count, 2);
  EXPECT_EQ(exact.used, 48u);
}

TEST_F(DecompTest, EachRequestDecomposesItsOwnWord) {
  // The mixed-case word is left alone by its own marks; the word after it
  // in capitals must not be judged by them, nor the other way round.
  uint8_t de = german();
  EXPECT_EQ(decompose("HausT\x9Ar", {de}).rc, 104);
  Answer caps = decompose("HAUST\x9AR", {de});
  EXPECT_EQ(caps.rc, 73);
  ASSERT_EQ(caps.count, 1);
  EXPECT_EQ(caps.records[0].parts, (std::vector<std::string>{"HAUS", "T\x9AR"}));
  EXPECT_EQ(decompose("HausT\x9Ar", {de}).rc, 104);
  Answer ship = decompose("schiffahrt", {de});
  ASSERT_EQ(ship.count, 1);
  EXPECT_EQ(ship.records[0].parts, (std::vector<std::string>{"schiff", "fahrt"}));
}

TEST_F(DecompTest, DutchBoundaries) {
  uint8_t nl = dictionary("nl.dic", kDutch, {"radio", "omroep", "toestel", "glas", "scherf", "deur"},
                          {{"glas", dictc::kCompoundBegin}});
  struct Case {
    const char* what;
    std::string word;
    std::vector<std::string> parts;  // empty: 104
  } cases[] = {
      {"a vowel pair across the boundary is refused", "radioomroep", {}},
      {"other letters meet", "radiotoestel", {"radio", "toestel"}},
      {"an exception word shares its s", "glascherf", {"glas", "scherf"}},
      {"an exception word before a second s is refused", "glasscherf", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Answer a = decompose(c.word, {nl});
    EXPECT_EQ(a.rc, c.parts.empty() ? 104 : 73);
    ASSERT_EQ(a.count, c.parts.empty() ? 0u : 1u);
    if (a.count) {
      EXPECT_EQ(a.records[0].language, kDutch);
      EXPECT_EQ(a.records[0].parts, c.parts);
    }
  }
}

TEST_F(DecompTest, NotAWordAndNoDictionary) {
  uint8_t de = german();
  EXPECT_EQ(decompose("HAUS T\x9AR", {de}).rc, 37);
  EXPECT_EQ(decompose("HAUST\x9AR", {}).rc, 12);
}

}  // namespace
}  // namespace qvx::lex::engine::test

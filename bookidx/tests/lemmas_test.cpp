// The linguistic half of the index phase against the recording stand-in of
// the library: the requests it sends, the lemma pairs it keeps, how it ends.
#include "lemmas/lemmas.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "fakelex.h"
#include "qvx/codepage/codepage.h"
#include "reader/reader.h"
#include "scratchdir.h"
#include "sort/sorts.h"
#include "reader/vocabulary.h"

namespace {
using namespace qvx::bookidx;
using fakelex::Bytes;
using fakelex::ebc;

// A work record with a vocabulary of given words (code page 850 text, each
// counted once), sorted as the driver leaves it after reading.
class Vocabulary {
 public:
  explicit Vocabulary(const std::vector<std::string>& words) : xg_(std::make_unique<XG>()) {
    fakelex::reset();
    dict_ = dir_.write("US.DIC", "dictionary");
    xg_->limit = 150;
    xg_->tr_table = qvx::codepage::kCp850ToEbcdic;
    xg_->pLEXfile = dict_.data();
    bldvinit(*xg_);
    for (const std::string& w : words) {
      Bytes text = ebc(w);
      bldlookup("TEST", text.data(), text.size(), *xg_);
    }
    bldsorta(xg_->wordptr, xg_->unique, *xg_);
    xg_->sorted = xg_->unique;
  }
  ~Vocabulary() { bldcleanup(*xg_); }
  XG& xg() { return *xg_; }
  const qvx::test::ScratchDir& dir() const { return dir_; }
  void lexFile(const std::string& name) {
    name_ = name;
    xg_->pLEXfile = name_.data();
  }

  // bldlemmas; 0 or the build's code.
  int32_t run() {
    try {
      bldlemmas(*xg_);
    } catch (const qvx::StageExit& exit) {
      return exit.code();
    }
    return 0;
  }
  std::string text(uint16_t number) const {
    std::string out;
    for (const unsigned char* p = xg_->occptr[number]; *p != 0; ++p)
      out.push_back(static_cast<char>(qvx::codepage::kEbcdicToCp850[*p]));
    return out;
  }
  std::vector<std::pair<std::string, std::string>> pairs() const {
    std::vector<std::pair<std::string, std::string>> out;
    for (int32_t i = 0; i < xg_->lemmas; ++i)
      out.emplace_back(text(bldlempairs(*xg_)[i].word), text(bldlempairs(*xg_)[i].lemma));
    return out;
  }
  // Every entry text with its count.
  std::map<std::string, int32_t> entries() const {
    std::map<std::string, int32_t> out;
    for (int32_t i = 3; i < xg_->unique; ++i) out[text(xg_->wordocc[i])] += xg_->wordcnt[i];
    return out;
  }

 private:
  qvx::test::ScratchDir dir_;
  std::unique_ptr<XG> xg_;
  std::string dict_, name_;
};

std::string asText(const Bytes& bytes) {
  std::string out;
  for (unsigned char c : bytes) out.push_back(static_cast<char>(qvx::codepage::kEbcdicToCp850[c]));
  return out;
}

void answer(const std::string& word, std::vector<std::vector<std::string>> readings) {
  fakelex::script().morph[ebc(word)] = fakelex::Answer{73, fakelex::reply(word, readings)};
}

TEST(Lemmas, RequestsCarryTheContextDictionaryAndWord) {
  Vocabulary v({"ran"});
  answer("RAN", {{"RUN"}});
  ASSERT_EQ(v.run(), 0);
  bldlexclose(v.xg());
  EXPECT_EQ(fakelex::functions(), (std::vector<uint16_t>{512, 3841, 9, 17, 10, 513}));
  const auto& r = fakelex::requests();
  EXPECT_EQ(r[0].num_cpg, 500);
  EXPECT_EQ(r[0].rqst_type, 0);
  EXPECT_EQ(r[1].rqst_type, 1);
  EXPECT_EQ(r[2].dict_names, v.dir().file("US.DIC"));
  EXPECT_TRUE(r[2].has_reply);
  EXPECT_EQ(r[2].reply_size, 4096u);
  const fakelex::Request& m = r[3];
  EXPECT_EQ(m.handle, 7) << "the context the start answered";
  EXPECT_EQ(m.rqst_type, 0);
  EXPECT_EQ(m.dict_tkns_ct, 1);
  EXPECT_EQ(m.dict_tkn, 3);
  EXPECT_EQ(m.lang_code, 1033);
  EXPECT_EQ(m.elt_format, 1);
  EXPECT_EQ(m.elements_ct, 1);
  EXPECT_EQ(m.elt_type, 1);
  EXPECT_EQ(m.word, ebc("RAN"));
  EXPECT_EQ(m.morph_mask_f + m.morph_paradigm_f + m.morph_pcode_f + m.morph_pos_f, 4);
  EXPECT_EQ(m.pos_f + m.word_mod_f, 0);
  EXPECT_EQ(r[4].dict_tkn, 3);
  EXPECT_EQ(r[5].handle, 7);
  EXPECT_EQ(v.xg().DIVEZ, 0);
}

TEST(Lemmas, PairsFromBaseFormsAndWhoIsAsked) {
  Vocabulary v({"ran", "run", "Paris", "dogs", "went", "The", "x-1"});
  answer("RAN", {{"RUN"}});
  answer("DOGS", {{"DOG"}, {"DOG", "Dogge"}});  // a repeat of the form before is skipped
  answer("WENT", {{"WENT"}});                   // its only base form is itself
  answer("PARIS", {{"PARIS", "PARI"}});
  ASSERT_EQ(v.run(), 0);
  std::set<std::string> asked;
  for (const fakelex::Request& r : fakelex::requests())
    if (r.func == 17) asked.insert(asText(r.word));
  // "Paris" and "The" are not asked, their small-letter forms are; "x-1"
  // is not all letters.
  EXPECT_EQ(asked, (std::set<std::string>{"DOGS", "PARIS", "RAN", "RUN", "THE", "WENT"}));
  EXPECT_EQ(v.pairs(), (std::vector<std::pair<std::string, std::string>>{
                           {"dogs", "dog"}, {"dogs", "dogge"}, {"paris", "pari"}, {"ran", "run"}}));
  std::map<std::string, int32_t> entries = v.entries();
  // A lemma is counted like a word of the text: once more when it is
  // already an entry, from 1 when it is new.
  EXPECT_EQ(entries["run"], 2);
  EXPECT_EQ(entries["dog"], 1);
  EXPECT_EQ(entries["dogge"], 1);
  EXPECT_EQ(entries["pari"], 1);
  EXPECT_EQ(entries["paris"], 0) << "normalised word";
  EXPECT_EQ(entries["the"], 0);
  EXPECT_EQ(v.xg().sorted, v.xg().unique - 3) << "dog, dogge and pari came after the sort";
}

TEST(Lemmas, AnswerCodes) {
  struct Case {
    uint16_t rc;
    int32_t result;  // 0: the build goes on
  } cases[] = {{87, 0}, {37, 0}, {62, 0}, {65, 0}, {76, 76}, {11, 11}, {86, 86}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rc);
    Vocabulary v({"ran", "sat"});
    fakelex::script().morph[ebc("RAN")] = fakelex::Answer{c.rc, fakelex::reply("RAN", {{"RUN"}})};
    answer("SAT", {{"SIT"}});
    v.xg().msgs = 1;
    testing::internal::CaptureStderr();
    EXPECT_EQ(v.run(), c.result);
    std::string log = testing::internal::GetCapturedStderr();
    std::vector<uint16_t> f = fakelex::functions();
    if (c.result == 0) {
      EXPECT_EQ(v.pairs(), (std::vector<std::pair<std::string, std::string>>{{"sat", "sit"}}));
      EXPECT_EQ(v.xg().DIVEZ, 1);
    } else {
      // the error exit closes the context
      EXPECT_EQ(std::vector<uint16_t>(f.end() - 2, f.end()), (std::vector<uint16_t>{10, 513}));
      EXPECT_NE(log.find("BLDINDEX: Morphology error"), std::string::npos) << log;
      EXPECT_EQ(v.xg().DIVEZ, 0);
    }
  }
}

TEST(Lemmas, DictionaryIsFoundOrTheBuildEndsWith30) {
  struct Case {
    const char* name;
    bool present;      // US.DIC exists in the scratch folder
    bool byName;       // pLEXfile names it by its path (else "US.DIC" alone)
    bool divez;        // DIVEZ names the scratch folder
    uint16_t startRc, activateRc;
    int32_t result;
    std::vector<uint16_t> functions;  // up to the first morphology request
  } cases[] = {
      {"found", true, true, false, 73, 73, 0, {512, 3841, 9}},
      {"through DIVEZ", true, false, true, 73, 73, 0, {512, 3841, 9}},
      {"missing", false, true, false, 73, 73, 30, {}},
      {"missing, DIVEZ elsewhere", true, false, false, 73, 73, 30, {}},
      {"start refused", true, true, false, 28, 73, 30, {512}},
      {"activation refused", true, true, false, 73, 31, 30, {512, 3841, 9, 513}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Vocabulary v({"Ran"});
    if (!c.present) std::remove(v.dir().file("US.DIC").c_str());
    if (!c.byName) v.lexFile("US.DIC");
    if (c.divez)
      setenv("DIVEZ", v.dir().path().c_str(), 1);
    else
      unsetenv("DIVEZ");
    fakelex::script().start_rc = c.startRc;
    fakelex::script().activate_rc = c.activateRc;
    int32_t before = v.xg().unique;
    EXPECT_EQ(v.run(), c.result);
    unsetenv("DIVEZ");
    std::vector<uint16_t> f = fakelex::functions();
    f.resize(std::min(f.size(), c.functions.size()));
    EXPECT_EQ(f, c.functions);
    if (c.result != 0) {
      EXPECT_EQ(v.xg().unique, before) << "nothing added before the failure";
      EXPECT_EQ(fakelex::functions().size(), c.functions.size());
    } else {
      // activated by the path that was found
      EXPECT_EQ(fakelex::requests()[2].dict_names, v.dir().file("US.DIC"));
    }
  }
}

TEST(Lemmas, EveryWordIsAskedOnceWhileLemmasForceResorts) {
  std::vector<std::string> words;
  for (int i = 0; i < 600; ++i) words.push_back("w" + std::string(1, 'a' + i % 26) +
                                                std::string(1, 'a' + i / 26 % 26) + "q");
  Vocabulary v(words);
  for (const std::string& w : words) {
    std::string up;
    for (char c : w) up.push_back(static_cast<char>(std::toupper(c)));
    answer(up, {{up + "X"}});  // a new lemma for every word
  }
  ASSERT_EQ(v.run(), 0);
  std::map<std::string, int> asked;
  for (const fakelex::Request& r : fakelex::requests())
    if (r.func == 17) ++asked[asText(r.word)];
  EXPECT_EQ(asked.size(), words.size());
  for (const auto& [word, times] : asked) EXPECT_EQ(times, 1) << word;
  EXPECT_EQ(v.xg().lemmas, 600);
  EXPECT_GT(v.xg().sorted, 3 + 600) << "the list was sorted again while lemmas were added";
  std::map<std::string, int32_t> entries = v.entries();
  for (const std::string& w : words) EXPECT_EQ(entries.count(w + "x"), 1u) << w;
}

// ---- reading a reply ---------------------------------------------------------------

struct ReplyCase {
  const char* name;
  Bytes reply;
  int64_t used;  // -1: the reply's size
  size_t area;   // 0: the reply's size
  std::vector<std::string> forms;
};

TEST(Lemmas, RepliesAreReadWithinTheirBounds) {
  Bytes good = fakelex::reply("RAN", {{"RUN", "RUNS"}, {"RAN"}});
  // word: 1 + 3; count 1; reading 1 at 5: head 13, forms at 18 (4 bytes) and
  // 22 (5 bytes), unit byte at 27, 4 bytes; reading 2 at 32
  Bytes longForm = good;
  longForm[18] = 64;  // "RUN" claims 64 bytes: past the reply
  Bytes manyReadings = good;
  manyReadings[4] = 200;
  Bytes hugeUnits = good;
  hugeUnits[27] = 255;
  Bytes big = fakelex::reply("W", {{std::string(64, 'A'), "B"}});
  const ReplyCase cases[] = {
      {"whole", good, -1, 0, {"RUN", "RUNS", "RAN"}},
      {"used ends inside a form", good, 20, 0, {}},
      {"used ends after a reading", good, 32, 0, {"RUN", "RUNS"}},
      {"used past the area", good, 100000, 30, {"RUN", "RUNS"}},
      {"used 0 reads the area", good, 0, 0, {"RUN", "RUNS", "RAN"}},
      {"form length past the end", longForm, -1, 0, {}},
      {"more readings than there are", manyReadings, -1, 0, {"RUN", "RUNS", "RAN"}},
      {"units past the end", hugeUnits, -1, 0, {"RUN", "RUNS"}},
      {"form longer than a word", big, -1, 0, {"B"}},
      {"word length past the end", Bytes{250, 0xC1}, -1, 0, {}},
      {"empty", Bytes{}, -1, 0, {}},
  };
  for (const ReplyCase& c : cases) {
    SCOPED_TRACE(c.name);
    size_t area = c.area != 0 ? c.area : c.reply.size();
    // exactly the area on the heap, so a read past it is caught
    auto buffer = std::make_unique<unsigned char[]>(area + (area == 0));
    std::copy(c.reply.begin(), c.reply.begin() + static_cast<long>(std::min(area, c.reply.size())),
              buffer.get());
    size_t used = c.used < 0 ? c.reply.size() : static_cast<size_t>(c.used);
    std::vector<std::string> forms;
    for (const MorphForm& f : bldmorphforms(buffer.get(), used, area, 63))
      forms.push_back(asText(Bytes(f.text, f.text + f.len)));
    EXPECT_EQ(forms, c.forms);
  }
}

// An answer that reports no length is read over the whole area: it must
// find zeros after its own bytes, never the tail of the answer before it,
// however that answer reported its length.
TEST(Lemmas, AnAnswerNeverReadsTheAnswerBefore) {
  for (int64_t firstUsed : {int64_t{-1}, int64_t{0}}) {
    SCOPED_TRACE(firstUsed);
    Vocabulary v({"ran", "run"});  // asked in this order
    fakelex::script().morph[ebc("RAN")] =
        fakelex::Answer{73, fakelex::reply("RAN", {{"WALK", "STROLL"}}), firstUsed};
    // The same layout cut after "WALK": its count still claims "STROLL",
    // which stands at the same place in the answer before.
    Bytes cut = fakelex::reply("RUN", {{"WALK", "STROLL"}});
    cut.resize(cut.size() - 12);  // "STROLL" and the unit after it
    fakelex::script().morph[ebc("RUN")] = fakelex::Answer{73, cut, 0};
    ASSERT_EQ(v.run(), 0);
    EXPECT_EQ(v.pairs(), (std::vector<std::pair<std::string, std::string>>{
                             {"ran", "walk"}, {"ran", "stroll"}, {"run", "walk"}}));
  }
}

TEST(Lemmas, AMalformedReplyNeverEndsTheBuild) {
  Vocabulary v({"ran", "sat"});
  Bytes bad = fakelex::reply("RAN", {{"RUN"}});
  bad[4] = 255;  // 255 readings in a reply of one
  fakelex::script().morph[ebc("RAN")] = fakelex::Answer{73, bad, 100000};
  answer("SAT", {{"SIT"}});
  ASSERT_EQ(v.run(), 0);
  EXPECT_EQ(v.pairs(), (std::vector<std::pair<std::string, std::string>>{{"ran", "run"},
                                                                         {"sat", "sit"}}));
}

}  // namespace

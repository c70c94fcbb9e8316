// The Japanese dictionaries' look-ups: an indexed dictionary written by
// the tests' own writer (words across many tree pages, more than the cache
// holds), its open and close failures, and the word list's walk.
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <random>
#include <set>
#include <thread>

#include "dict/dict.h"
#include "dict/japanese/jalookup.h"
#include "dict/kinds/rows.h"
#include "dictfixture.h"
#include "jsfile.h"
#include "qvx/namedmutex.h"

namespace qvx::lex::test {
namespace {

using Found = std::set<std::pair<uint32_t, uint32_t>>;  // (length, category)

int openDescriptors() {
  int n = 0;
  if (DIR* d = opendir("/proc/self/fd")) {
    while (readdir(d)) ++n;
    closedir(d);
  }
  return n;
}

// Work text without marks unless given.
struct Text {
  std::string bytes;
  std::vector<uint8_t> marks;
  explicit Text(std::string b) : bytes(std::move(b)), marks(bytes.size() + 1) {}
  JaText view() const {
    return {reinterpret_cast<const uint8_t*>(bytes.data()), marks.data(), bytes.size()};
  }
};

Found found(const JaCandidates& c) {
  Found f;
  for (const JaCandidate& x : c.items) f.insert({x.length, x.category});
  return f;
}

class JsLookup : public DictTest {
 protected:
  void SetUp() override {
    DictTest::SetUp();
    handle_ = startContext();
    ctx_ = findContext(handle_);
  }
  void TearDown() override {
    if (js_) NlpCloseJsDict(js_);
    DictTest::TearDown();
  }
  uint16_t open(const std::vector<uint8_t>& file, const char* name = "t.jpn") {
    path_ = write(name, file);
    JaReport report;
    return NlpOpenJsDict(*ctx_, path_.c_str(), js_, report);
  }
  Found lookUp(const Text& t, size_t at = 0, uint16_t* rc = nullptr) {
    JaCandidates c;
    uint16_t r = NlpLookupJs(c, t.view(), at, *js_);
    if (rc) *rc = r;
    else EXPECT_EQ(r, kRcOk);
    return found(c);
  }
  LX_HNLPSERV handle_ = 0;
  Context* ctx_ = nullptr;
  JsDict* js_ = nullptr;
  std::string path_;
};

std::string kanji(unsigned n) {
  unsigned lead = 0x88 + n / 188, trail = 0x40 + n % 188;
  if (trail >= 0x7F) ++trail;
  return {static_cast<char>(lead), static_cast<char>(trail)};
}

// Many words with random masks, sharing prefixes: every word's look-up
// reports exactly the (length, category) pairs of its prefixes that are
// words, whatever page each entry stands on and whatever the cache evicted.
TEST_F(JsLookup, RoundTripAcrossPagesAndEvictions) {
  std::mt19937 rng(65);
  std::map<std::string, uint32_t> words;
  while (words.size() < 9000) {
    std::string w;
    size_t chars = 1 + rng() % 4;
    for (size_t i = 0; i < chars; ++i) w += kanji(rng() % (i == 0 ? 40 : 300));
    words[w] = rng() | 1u;  // never empty
  }
  JsFileWriter writer;
  for (const auto& [w, m] : words) writer.add(w, m);
  ASSERT_EQ(open(writer.write()), kRcOk);
  ASSERT_GT(js_->pages, 40u);  // more pages than the 32 slots hold

  std::vector<std::string> order;
  for (const auto& [w, m] : words) order.push_back(w);
  std::shuffle(order.begin(), order.end(), rng);  // jumps between far pages
  for (const std::string& w : order) {
    Found expect;
    for (size_t n = 2; n <= w.size(); n += 2)
      if (auto it = words.find(w.substr(0, n)); it != words.end())
        for (uint32_t c = 1; c <= 32; ++c)
          if (it->second & (0x80000000u >> (c - 1))) expect.insert({static_cast<uint32_t>(n), c});
    ASSERT_EQ(lookUp(Text(w + "\x88\x3f" "a")), expect) << words.size();
  }
  int cached = 0;
  for (uint32_t p = 0; p < js_->pages; ++p) cached += js_->pageMap[p] != 0xFFFF;
  EXPECT_EQ(cached, kJsCacheSlots);
  for (int s = 0; s < kJsCacheSlots; ++s) EXPECT_EQ(js_->pageMap[uint16_t(js_->slotOwner[s])], s);
}

TEST_F(JsLookup, TextStartAndMarksLimitTheWalk) {
  JsFileWriter writer;
  const std::string a = kanji(1), b = kanji(2), c = kanji(3);
  writer.add(a, 0x80000000u);          // category 1
  writer.add(a + b, 0x40000000u);      // category 2
  writer.add(a + b + c, 0x00000001u);  // category 32
  ASSERT_EQ(open(writer.write()), kRcOk);
  const Found all = {{2, 1}, {4, 2}, {6, 32}};
  EXPECT_EQ(lookUp(Text(a + b + c)), all);
  EXPECT_EQ(lookUp(Text("x" + a + b + c)), Found{});       // a single-byte first character
  EXPECT_EQ(lookUp(Text("x" + a + b + c), 1), all);        // the same text from its next offset
  EXPECT_EQ(lookUp(Text(a + "x" + b + c)), (Found{{2, 1}}));  // single-byte text ends the walk
  Text hidden(a + b + c);
  hidden.marks[4] = kMarkNoWord;  // hides the word of 4 bytes only
  EXPECT_EQ(lookUp(hidden), (Found{{2, 1}, {6, 32}}));
  for (uint8_t stop : {kMarkHard, kMarkSoft}) {
    Text t(a + b + c);
    t.marks[2] = stop;
    EXPECT_EQ(lookUp(t), (Found{{2, 1}})) << int(stop);
    t.marks[0] = stop;  // a mark before the first character is passed over
    EXPECT_EQ(lookUp(t), (Found{{2, 1}})) << int(stop);
  }
  EXPECT_EQ(lookUp(Text(kanji(9) + a)), Found{});  // a first character not indexed
}

// A page read that fails (the file shrank under the dictionary) answers
// the read's code and keeps no half-filled page: the next look-up reads it
// again.
TEST_F(JsLookup, FailedPageReadFreesItsSlot) {
  JsFileWriter writer;
  writer.add(kanji(1) + kanji(2), 0x80000000u);
  std::vector<uint8_t> file = writer.write();
  ASSERT_EQ(open(file), kRcOk);
  std::filesystem::resize_file(path_, file.size() - kJsPageSize + 100);
  uint16_t rc = 0;
  EXPECT_EQ(lookUp(Text(kanji(1) + kanji(2)), 0, &rc), Found{});
  EXPECT_EQ(rc, kRcUnknownForm);
  EXPECT_EQ(js_->pageMap[0], 0xFFFF);
  for (int16_t owner : js_->slotOwner) EXPECT_EQ(owner, -1);
  write("t.jpn", file);
  EXPECT_EQ(lookUp(Text(kanji(1) + kanji(2))), (Found{{4, 1}}));
  // A position past the pages is an internal fault.
  const uint8_t* entry = nullptr;
  EXPECT_EQ(NlpJsEntry(*js_, js_->pages * 256, entry), kRcUnexpected);
  EXPECT_EQ(entry, nullptr);
}

TEST_F(JsLookup, FailedOpensCloseTheFileAndReleaseTheMutex) {
  JsFileWriter writer;
  writer.add(kanji(1), 0x80000000u);
  JsFileOptions other;
  other.language = 4841;
  const std::vector<uint8_t> good = writer.write();
  auto withSize = [&](int table, uint16_t size) {
    std::vector<uint8_t> f = good;
    f[512 + 4 * table] = 1;  // one entry, so its size counts
    f[512 + 4 * table + 2] = static_cast<uint8_t>(size);
    return f;
  };
  const struct {
    const char* what;
    std::vector<uint8_t> file;
    uint16_t rc;
  } cases[] = {
      {"another language", writer.write(other), kRcUnknownForm},
      {"table A of 10 bytes", withSize(0, 10), kRcUnknownForm},
      {"table B of 4 bytes", withSize(1, 4), kRcUnknownForm},
      {"table C of 1 byte", withSize(2, 1), kRcUnknownForm},
      {"table D of 16 bytes", withSize(3, 16), kRcUnknownForm},
      {"cut in the header", {good.begin(), good.begin() + 300}, kRcUnknownForm},
      {"65536 pages (a count that wraps in 16 bits)", [&] {
         std::vector<uint8_t> f = good;
         f[445] = f[446] = 0xFF;
         return f;
       }(), kRcUnknownForm},
      {"cut in the pages", {good.begin(), good.end() - 9}, kRcUnknownForm},
  };
  for (const auto& c : cases) {
    const int before = openDescriptors();
    EXPECT_EQ(open(c.file, "bad.jpn"), c.rc) << c.what;
    EXPECT_EQ(js_, nullptr) << c.what;
    EXPECT_EQ(openDescriptors(), before) << c.what;
    std::string name = "\\SEM32\\" + path_ + "\\index";
    std::replace(name.begin(), name.end(), '/', '\\');
    plat::NamedMutex mutex(name);
    EXPECT_EQ(mutex.tryLock(), 0) << c.what;
  }
  JaReport report;
  EXPECT_EQ(NlpOpenJsDict(*ctx_, nullptr, js_, report), kRcUnexpected);
  EXPECT_EQ(NlpOpenJsDict(*ctx_, (dir_ / "none.jpn").c_str(), js_, report), kRcNotFound);
}

TEST_F(JsLookup, CloseRefusesABlockOfAnotherKind) {
  JsFileWriter writer;
  writer.add(kanji(1), 0x80000000u);
  ASSERT_EQ(open(writer.write()), kRcOk);
  js_->tag[1] = 'U';
  JsDict* d = js_;
  EXPECT_EQ(NlpCloseJsDict(d), kRcUnknownForm);
  EXPECT_EQ(d, js_);
  js_->tag[1] = 'S';
  EXPECT_EQ(NlpCloseJsDict(js_), kRcOk);
  EXPECT_EQ(js_, nullptr);
}

// A record without its control block is no dictionary to close: an
// internal fault, 837, for both Japanese kinds.
TEST_F(JsLookup, ClosingARecordWithoutItsBlockIsFault837) {
  for (const DictKindOps* kind : {&kJsKind, &kJuKind}) {
    DictRecord r{};
    ctx_->faultNumber = 0;
    EXPECT_EQ(kind->close(*ctx_, r), kRcUnexpected);
    EXPECT_EQ(ctx_->faultNumber, 837u);
  }
}

// The index is loaded under the mutex named after the file: an open waits
// while another holder has it and goes on once it is released.
TEST_F(JsLookup, OpensOfOneFileTakeTheMutexInTurn) {
  JsFileWriter writer;
  writer.add(kanji(1), 0x80000000u);
  path_ = write("shared.jpn", writer.write());
  std::string name = "\\SEM32\\" + path_ + "\\index";
  std::replace(name.begin(), name.end(), '/', '\\');
  plat::NamedMutex held(name);
  ASSERT_EQ(held.lock(), 0);
  std::atomic<bool> done{false};
  uint16_t rc = 0;
  JsDict* other = nullptr;
  std::thread t([&] {
    JaReport report;
    rc = NlpOpenJsDict(*ctx_, path_.c_str(), other, report);
    done = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(done.load());
  ASSERT_EQ(held.unlock(), 0);
  t.join();
  EXPECT_EQ(rc, kRcOk);
  NlpCloseJsDict(other);
}

}  // namespace
}  // namespace qvx::lex::test

namespace qvx::lex::test {
namespace {

class JuLookup : public JsLookup {
 protected:
  void TearDown() override {
    if (ju_) NlpCloseJuDict(ju_);
    JsLookup::TearDown();
  }
  uint16_t load(const std::string& lines) {
    std::string list = "QVXWL1.0 K7\x1cJAPANESE\n" + lines;
    path_ = write("user.jpn", std::vector<uint8_t>(list.begin(), list.end()));
    JaReport report;
    return NlpOpenJuDict(*ctx_, path_.c_str(), ju_, report);
  }
  // Categories c answer the codes 100 + c; 40 categories.
  JaCandidates candidates() {
    codes_.resize(80);
    for (int c = 0; c < 40; ++c) codes_[2 * c] = static_cast<uint8_t>(100 + c);
    JaCandidates out;
    out.categoryCodes = codes_.data();
    out.categoryCount = 40;
    return out;
  }
  Found lookUp(const Text& t, JaCandidates out) {
    EXPECT_EQ(NlpLookupJu(t.view(), 0, out, *ju_), kRcOk);
    return found(out);
  }
  JuDict* ju_ = nullptr;
  std::vector<uint8_t> codes_;
};

TEST_F(JuLookup, LinesGiveTheirCategoriesAndRefusedLinesLeaveTheListUsable) {
  const std::string a = kanji(1), b = kanji(2), c = kanji(3), d = kanji(4);
  const struct {
    std::string line;
    std::string word;
    Found expect;  // empty: the word is not listed
  } rows[] = {
      {a + " 3,17\n", a, {{2, 103}, {2, 117}}},
      {b + ",3 17\n", b, {{2, 103}, {2, 117}}},
      {c + "3\n", c, {}},         // a digit right after the word
      {d + " 39\n", d, {}},       // no category 39
      {"\n", a, {{2, 103}, {2, 117}}},  // a blank line adds nothing
  };
  std::string lines;
  for (const auto& r : rows) lines += r.line;
  ASSERT_EQ(load(lines), kRcSomeLeftOut);
  for (const auto& r : rows) EXPECT_EQ(lookUp(Text(r.word), candidates()), r.expect) << r.line;
}

TEST_F(JuLookup, TheLaterLineOfAWordWinsAndWordsReplaceDictionaryCandidates) {
  const std::string a = kanji(1), b = kanji(2), c = kanji(3);
  ASSERT_EQ(load(a + b + " 1 2\n" + a + " 4\n" + a + b + " 5 ; the later line\n" + a + b + c + " 38\n"),
            kRcOk);
  JaCandidates out = candidates();
  out.add(4, 9, kJaFromDict);  // a dictionary's word of the same length goes
  out.add(8, 9, kJaFromDict);  // one of a length the list lacks stays
  EXPECT_EQ(lookUp(Text(a + b + c), out), (Found{{2, 104}, {4, 105}, {6, 138}, {8, 9}}));
  Text hidden(a + b + c);
  hidden.marks[4] = kMarkNoWord;  // hides that length, the walk goes on
  EXPECT_EQ(lookUp(hidden, candidates()), (Found{{2, 104}, {6, 138}}));
  Text cut(a + b + c);
  cut.marks[2] = kMarkSoft;
  EXPECT_EQ(lookUp(cut, candidates()), (Found{{2, 104}}));
  EXPECT_EQ(lookUp(Text("x" + a), candidates()), Found{});
}

TEST_F(JuLookup, AnOverlongLineEndsTheLoadWithNothingLeft) {
  EXPECT_EQ(load(kanji(1) + " 1\n" + std::string(1023, ' ') + "\n"), kRcUnknownForm);
  EXPECT_EQ(ju_, nullptr);
  ASSERT_EQ(load(kanji(1) + " 1\n"), kRcOk);
  ju_->tag[0] = 'X';
  JuDict* d = ju_;
  EXPECT_EQ(NlpCloseJuDict(d), kRcUnknownForm);
  ju_->tag[0] = 'J';
}

}  // namespace
}  // namespace qvx::lex::test

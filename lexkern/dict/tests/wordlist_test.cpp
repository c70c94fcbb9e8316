// Binary add and stop-word lists written out as text word lists, the probe of
// a text list's first line, and the built-in table of dictionary names.
#include <string>
#include <vector>

#include "context/accessmodule.h"
#include "dict/dict.h"
#include "dict/user/wordlist.h"
#include "dictfixture.h"
#include "qvx/dict/dictformat.h"
#include "qvx/lexkern/status.h"
#include "qvx/os.h"
#include "qvx/lexkern/cptables.h"

namespace qvx::lex::test {
namespace {

using namespace dictfmt;

// Nibble stream of list entries, high nibble first.
struct Nibbles {
  std::vector<int> n;
  // A count: 0-6 in one nibble, 7 and more as 7, 15s and a closing nibble;
  // bit 3 of the first nibble is the flag.
  Nibbles& count(size_t v, bool flag = false) {
    int f = flag ? 8 : 0;
    if (v < 7) return n.push_back(static_cast<int>(v) | f), *this;
    n.push_back(7 | f);
    for (v -= 7; v >= 15; v -= 15) n.push_back(15);
    n.push_back(static_cast<int>(v));
    return *this;
  }
  Nibbles& raw(int v) { return n.push_back(v), *this; }
  Nibbles& letter(uint8_t code) { return raw(code >> 4).raw(code & 15); }
  std::vector<uint8_t> block(size_t size) const {
    std::vector<uint8_t> b(size);
    for (size_t i = 0; i < n.size(); ++i) b[i / 2] |= static_cast<uint8_t>(i & 1 ? n[i] : n[i] << 4);
    return b;
  }
};

// The letter code of a character in the PC page.
uint8_t code(char c) { return static_cast<uint8_t>(findBuiltinPage(850)->chars[static_cast<unsigned char>(c)]); }

// An entry taking over `taken` letters and adding `own` (in PC characters).
Nibbles& word(Nibbles& n, size_t taken, const std::string& own) {
  n.count(taken).count(own.size());
  for (char c : own) n.letter(code(c));
  return n;
}

constexpr uint32_t kBlock = 128;

// A list file: header in blocks 0-1, directory in block 2, data from block 3.
std::vector<uint8_t> listFile(uint8_t kind, uint8_t language, const std::vector<Nibbles>& blocks,
                              uint32_t blockSize = kBlock) {
  std::vector<uint8_t> f(kBlock * (3 + blocks.size()));
  f[0] = static_cast<uint8_t>(0x10 | kind);
  f[2] = 23;
  f[3] = language;
  put16(&f[4], static_cast<uint16_t>(blocks.size() * 2));
  put16(&f[6], 2);
  put16(&f[8], static_cast<uint16_t>(blocks.size()));
  put16(&f[kBlockSize], static_cast<uint16_t>(blockSize));
  for (size_t i = 0; i < blocks.size(); ++i) {
    put16(&f[2 * kBlock + 2 * i], static_cast<uint16_t>(3 + i));
    std::vector<uint8_t> b = blocks[i].block(kBlock);
    std::copy(b.begin(), b.end(), f.begin() + static_cast<long>((3 + i) * kBlock));
  }
  return f;
}

// "cat", "cats" | "re=do" (a break after "re", mark 1), a word of 70
// letters (longer than the writer's buffer), "zoo".
std::vector<Nibbles> sampleBlocks() {
  Nibbles first, second;
  word(first, 0, "cat");
  word(first, 3, "s");
  second.count(0, true).count(4).raw(15).raw(15);  // filler before the break data
  second.count(1).count(2).raw(0b0100);            // one break after letter 2, mark 1
  for (char c : std::string("redo")) second.letter(code(c));
  word(second, 0, std::string(70, 'a'));
  word(second, 0, "zoo");
  return {first, second};
}

std::string firstLine(const std::string& kind, const std::string& language) {
  return "QVXWL1.7 K" + kind + "\x1c" + language + "\n";
}

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class WordListTest : public DictTest {
 protected:
  void SetUp() override {
    DictTest::SetUp();
    handle_ = startContext();
    ctx_ = findContext(handle_);
  }
  void TearDown() override {
    os::clearFaults();
    DictTest::TearDown();
  }
  uint16_t extract(const std::string& name, uint8_t kind) {
    path_ = (dir_ / name).string();
    path_.resize(kMaxDictName + 1);
    uint16_t rc = NlpExtractWordList(*ctx_, path_.data(), path_.size(), kind);
    path_.resize(std::strlen(path_.c_str()));
    return rc;
  }
  uint16_t activate(const char* name) {
    LX_CB cb = request(9, handle_);
    cb.lx_dict_names_p = const_cast<char*>(name);
    cb.lx_reply_p = &reply_;
    cb.lx_reply_size = sizeof reply_;
    NlpEntry(&cb);
    return cb.lx_rc;
  }
  LX_HNLPSERV handle_ = 0;
  Context* ctx_ = nullptr;
  std::string path_;
  LX_ACTIVATE_REPLY reply_{};
};

TEST_F(WordListTest, StopListIsWrittenWithBreakMarksAndTheLongWordLeftOut) {
  write("my.stw", listFile(5, 1, sampleBlocks()));
  ASSERT_EQ(extract("my.stw", 5), 37);  // the 70-letter word is left out
  EXPECT_EQ(path_, (dir_ / "my.stw").string());
  EXPECT_EQ(contents(path_), firstLine("5", "US") + "cat\ncats\nre=do\nzoo\n");
}

TEST_F(WordListTest, AddListGoesToTheAddExtension) {
  Nibbles only;
  word(only, 0, "tea");
  write("mine.bin", listFile(4, 3, {only}));
  ASSERT_EQ(extract("mine.bin", 4), kRcOk);
  EXPECT_EQ(path_, (dir_ / "mine.add").string());
  EXPECT_EQ(contents(path_), firstLine("4", "DEUTSCH") + "tea\n");
}

TEST_F(WordListTest, BuiltinAlphabetPutsNoMarkAfterAHyphen) {
  // Language byte 15: letters index " a-z'-"; "x-ray" with breaks after the
  // hyphen (mark 0) and after "x-ra" (mark 3).
  Nibbles n;
  n.count(0, true).count(5).count(2).count(2).count(4).raw(0b0011);
  for (int v : {24, 28, 18, 1, 25}) n.letter(static_cast<uint8_t>(v));
  write("gr.stw", listFile(5, 15, {n}));
  ASSERT_EQ(extract("gr.stw", 5), kRcOk);
  EXPECT_EQ(contents(path_), firstLine("5", "HELLAS") + "x-ra,y\n");
}

TEST_F(WordListTest, HeaderOutcomes) {
  struct Case {
    const char* what;
    size_t at;
    std::vector<uint8_t> bytes;
    uint16_t rc;
  };
  const Case cases[] = {
      {"bytes 4-7 all zero", 4, {0, 0, 0, 0}, 65},
      {"language byte 24", 3, {24}, kRcNullArgument},
      {"language byte 25", 3, {25}, kRcNullArgument},
      {"block size 1024", kBlockSize, {4, 0}, kRcUnknownForm},
      {"directory beyond the file", 6, {0, 90}, kRcUnknownForm},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> f = listFile(5, 1, sampleBlocks());
    std::copy(c.bytes.begin(), c.bytes.end(), f.begin() + static_cast<long>(c.at));
    write("h.stw", f);
    EXPECT_EQ(extract("h.stw", 5), c.rc) << c.what;
    std::string kept = contents((dir_ / "h.stw").string());  // the source is untouched
    EXPECT_EQ(std::vector<uint8_t>(kept.begin(), kept.end()), f) << c.what;
  }
}

TEST_F(WordListTest, DamagedEntriesAnswer9AndWriteNothing) {
  Nibbles takesTooMany;
  word(takesTooMany, 5, "x");  // takes over letters no word before it had
  Nibbles cutOff;
  cutOff.count(0).count(7 + 15 * 30);  // more letters than the block holds
  for (const Nibbles& n : {takesTooMany, cutOff}) {
    std::vector<uint8_t> f = listFile(5, 1, {n});
    write("d.stw", f);
    EXPECT_EQ(extract("d.stw", 5), kRcUnknownForm);
    std::ifstream in((dir_ / "d.stw").string(), std::ios::binary);
    EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}), f);
  }
}

TEST_F(WordListTest, ListThatCannotBeWrittenAnswers50AndKeepsTheSource) {
  std::vector<uint8_t> f = listFile(5, 1, sampleBlocks());
  struct Case {
    os::Call call;
    unsigned long n;
    uint16_t rc;
  };
  // The source's open comes first (the library's file services go through
  // the seam as well); the rest are the new list's.
  const Case cases[] = {{os::Call::Open, 1, kRcFileError},
                        {os::Call::Open, 2, kRcTooManyFiles},
                        {os::Call::Write, 1, kRcTooManyFiles},
                        {os::Call::Rename, 1, kRcTooManyFiles}};
  for (const Case& c : cases) {
    write("w.stw", f);
    os::clearFaults();
    os::failCall(c.call, c.n);
    EXPECT_EQ(extract("w.stw", 5), c.rc) << static_cast<int>(c.call) << "/" << c.n;
    os::clearFaults();
    std::ifstream in((dir_ / "w.stw").string(), std::ios::binary);
    EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}), f);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1);  // no leftovers
  }
}

TEST_F(WordListTest, FirstLineProbe) {
  struct Case {
    const char* what;
    std::string line;
    uint16_t rc;
    uint8_t kind, level, content;
    uint16_t language;
  };
  const Case cases[] = {
      {"stop list", firstLine("5", "US"), kRcOk, 5, 0x17, 0, 6011},
      {"addenda", firstLine("4", "DEUTSCH"), kRcOk, 4, 0x17, '5', 4841},
      {"abbreviations", firstLine("A", "UK"), kRcOk, 10, 0x17, 0, 5997},
      {"unknown language", firstLine("4", "KLINGON"), kRcOk, 4, 0x17, '%', 0},
      {"kind 6 refused", firstLine("6", "US"), kRcUnknownForm, 0, 0, 0, 0},
      {"tag one letter off", "QVXWM1.7 K5\x1cUS\n", kRcUnknownForm, 0, 0, 0, 0},
      {"first line too long", std::string(40, 'Q'), kRcUnknownForm, 0, 0, 0, 0},
      {"empty file", "", kRcUnknownForm, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    std::string path = write("p.stw", std::vector<uint8_t>(c.line.begin(), c.line.end()));
    ProbeResult r;
    ASSERT_EQ(NlpProbeWordList(*ctx_, path.c_str(), r), c.rc) << c.what;
    EXPECT_EQ(r.kind, c.kind) << c.what;
    EXPECT_EQ(r.level, c.level) << c.what;
    EXPECT_EQ(r.content, c.content) << c.what;
    EXPECT_EQ(r.language, c.language) << c.what;
  }
}

// A main dictionary holding a stop list at the block of field 104.
std::vector<uint8_t> dictionaryWithStopList() {
  dictc::CompileOptions o;
  o.blockSize = kBlock;
  std::vector<uint8_t> d = compileList(kTenLemmas, o);
  d.resize((d.size() + kBlock - 1) / kBlock * kBlock);
  uint16_t start = static_cast<uint16_t>(d.size() / kBlock);
  std::vector<uint8_t> list = listFile(5, 1, sampleBlocks());
  d.insert(d.end(), list.begin(), list.end());
  put16(&d[kStopListBlock], start);
  return d;
}

TEST_F(WordListTest, MissingStopListIsExtractedFromTheMainDictionary) {
  write("us.dic", dictionaryWithStopList());
  ASSERT_EQ(NlpSetSearchPath(handle_, dir_.c_str()), kRcOk);
  // The text list is made, recognised and read into a user dictionary of
  // the access module (bound when first needed); every word the list holds
  // is read, so the activation answers 73.
  ownOps(handle_).folders.accessModule = QVX_BIN_DIR;
  EXPECT_EQ(activate("us.stw"), kRcOk);
  ownOps(handle_).folders.accessModule = nullptr;
  EXPECT_EQ(reply_.dict_type, 5);
  EXPECT_EQ(reply_.lang_code, 6011);
  EXPECT_EQ(contents((dir_ / "us.stw").string()), firstLine("5", "US") + "cat\ncats\nre=do\nzoo\n");
  EXPECT_EQ(activate("us.dic"), kRcOk);  // the main dictionary itself is unchanged
}

TEST_F(WordListTest, TextListsAndAccessModuleKindsNeedTheModule) {
  std::string line = firstLine("A", "US");
  write("my.abr", std::vector<uint8_t>(line.begin(), line.end()));
  ASSERT_EQ(NlpSetSearchPath(handle_, dir_.c_str()), kRcOk);
  EXPECT_EQ(activate("my.abr"), kRcNoAccessModule);
}

TEST_F(WordListTest, BuiltinDictionaryTableListsEveryLanguagesFiles) {
  LX_CB cb = request(512);
  NlpEntry(&cb);
  ASSERT_EQ(cb.lx_rc, kRcOk);
  const auto* rows = static_cast<const uint8_t*>(cb.lx_lang_codes_p);
  ASSERT_NE(rows, nullptr);
  // Main, two stop-word and two abbreviation lists for 20 sets (francais
  // three times, italiano, nederlnd and norbok twice), without the
  // abbreviation lists for 6 more (nornyn twice): 118; aktueel, 4
  // double-byte mains, suomi's two lists: 125 before us with 8: 131.
  ASSERT_EQ(cb.lx_lang_codes_ct, 131);
  auto row = [&](int i) {
    const uint8_t* r = rows + 19 * i;
    uint16_t language;
    std::memcpy(&language, r + 16, 2);
    return std::make_tuple(std::string(reinterpret_cast<const char*>(r)), language, r[18]);
  };
  using Row = std::tuple<std::string, uint16_t, uint8_t>;
  EXPECT_EQ(row(0), Row("afrikaan.dic", 2168, 0));
  EXPECT_EQ(row(1), Row("afrikaan.stb", 2168, 9));
  EXPECT_EQ(row(2), Row("afrikaan.stw", 2168, 5));
  EXPECT_EQ(row(3), Row("aktueel.dic", 14034, 0));
  EXPECT_EQ(row(7), Row("aus.abb", 5991, 11));
  EXPECT_EQ(row(8), Row("aus.abr", 5991, 10));
  EXPECT_EQ(row(123), Row("us.dic", 6011, 0));
  EXPECT_EQ(row(124), Row("us.cpt", 6011, 2));
  EXPECT_EQ(row(125), Row("us.leg", 6011, 2));
  EXPECT_EQ(row(126), Row("us.med", 6011, 1));
  EXPECT_EQ(row(130), Row("us.abr", 6011, 10));
  int french = 0, suomi = 0;
  for (int i = 0; i < 131; ++i) {
    const uint8_t* r = rows + 19 * i;
    EXPECT_EQ(r[15], 0) << i;  // every name ends inside its 16 bytes
    std::string name = std::get<0>(row(i));
    if (name.rfind("francais.", 0) == 0) ++french;
    if (name.rfind("suomi.", 0) == 0) ++suomi;
  }
  EXPECT_EQ(french, 15);
  EXPECT_EQ(suomi, 2);
}

}  // namespace
}  // namespace qvx::lex::test

// User dictionaries against the access module stand-in: a context bound to
// the module of the build, work copies in a folder of the test's own, and
// the word lists and module files the tests write.
#pragma once
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "context/accessmodule.h"
#include "dict/user/damdict.h"
#include "dict/dict.h"
#include "dictfixture.h"
#include "qvx/lexkern/cptables.h"

namespace qvx::lex::test {

namespace fs = std::filesystem;

inline std::vector<uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

inline std::vector<uint8_t> readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A text list's first line: level 0x10, the kind's digit, the language.
inline std::string listLine(const char* kind, const char* language) {
  return std::string("QVXWL1.0 K") + kind + "\x1c" + language + "\n";
}

inline std::vector<uint8_t> userDict(uint8_t kind, uint16_t language, const char* lemmas) {
  std::istringstream in(lemmas);
  std::vector<dictc::LemmaEntry> entries;
  std::string error;
  EXPECT_TRUE(dictc::readLemmaList(in, entries, error)) << error;
  dictc::CompileOptions o;
  o.kind = kind;
  o.level = 16;
  o.language = language;
  std::vector<uint8_t> out;
  EXPECT_TRUE(dictc::compileUserDictionary(entries, o, out, error)) << error;
  return out;
}

// Letter codes of an ASCII word in the PC page.
inline std::vector<uint8_t> codes(const std::string& word) {
  std::vector<uint8_t> c;
  for (char ch : word) c.push_back(static_cast<uint8_t>(findBuiltinPage(850)->chars[static_cast<unsigned char>(ch)]));
  return c;
}

class UserDictTest : public ActivateTest {
 protected:
  void SetUp() override {
    // The context binds the module of the build at its start. Work copies go
    // to a folder of the test's own, so leftovers show.
    ops_.folders.accessModule = QVX_BIN_DIR;
    ActivateTest::SetUp();
    // Work names are at most 65 characters: the folder's name is short.
    work_ = fs::temp_directory_path() / ("lxw" + std::to_string(getpid()));
    fs::remove_all(work_);
    fs::create_directories(work_);
    const char* old = std::getenv("TMPDIR");
    oldTmp_ = old ? old : "";
    hadTmp_ = old != nullptr;
    setenv("TMPDIR", work_.c_str(), 1);
    searchPath();
  }
  void TearDown() override {
    for (LX_HNLPSERV h = 1; h <= contextTableSize(); ++h)
      if (findContext(h)) endContext(h);
    EXPECT_EQ(workFiles(), 0) << "context end leaves no work copy";
    if (hadTmp_) setenv("TMPDIR", oldTmp_.c_str(), 1);
    else unsetenv("TMPDIR");
    fs::remove_all(work_);
    ActivateTest::TearDown();
  }
  // The user's own folder of named locks (qvx-<uid>) lives in TMPDIR too.
  long workFiles() const {
    return std::count_if(fs::directory_iterator(work_), fs::directory_iterator{}, [](const auto& e) {
      return e.path().filename().string().rfind("qvx-", 0) != 0;
    });
  }
  UserDict* userOf(int token) {
    return static_cast<UserDict*>(static_cast<DictRecord*>(findContext(handle_)->dicts[token - 1].dictionary)->impl);
  }
  // Whether the module's dictionary of that token holds the word.
  bool holds(int token, const std::string& word) {
    Context& ctx = *findContext(handle_);
    std::vector<uint8_t> key = codes(word);
    uint16_t length = static_cast<uint16_t>(key.size()), flags = 0, entry = 0;
    return damEntry<NlpFndTermDamFn>(ctx.dam, kDamFndTerm)(ctx.dam.value, userOf(token)->value, kQvxDamExact,
                                                         key.data(), &length, &flags, &entry) == kQvxDamOk;
  }
  fs::path work_;
  std::string oldTmp_;
  bool hadTmp_ = false;
};

}  // namespace qvx::lex::test

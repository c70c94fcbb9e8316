// A context with dictionaries compiled fresh for the engine's tests.
#pragma once
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "context/accessmodule.h"

#include "qvx/dictc/dictc.h"
#include "dictfixture.h"
#include "engine/engine.h"

namespace qvx::lex::engine::test {

using lex::test::DictTest;

// Letter codes of a plain ASCII word (a-z, A-Z), worked out by hand from
// the charter: a-z are 1-26, capitals add 128, the apostrophe is 27.
inline std::vector<uint8_t> codesOf(const std::string& w) {
  std::vector<uint8_t> c;
  for (char ch : w) {
    if (ch >= 'a' && ch <= 'z') c.push_back(static_cast<uint8_t>(ch - 'a' + 1));
    else if (ch >= 'A' && ch <= 'Z') c.push_back(static_cast<uint8_t>(ch - 'A' + 129));
    else if (ch == '\'') c.push_back(27);
  }
  return c;
}

// The access module of the build bound to the contexts started on `ops`
// while it lives, its work copies in a folder of their own. Made before the
// context starts and ended after it ends.
class AccessModuleScope {
 public:
  explicit AccessModuleScope(EngineOps& ops)
      : ops_(ops), work_(std::filesystem::temp_directory_path() / ("lxa" + std::to_string(getpid()))) {
    ops_.folders.accessModule = QVX_BIN_DIR;
    std::filesystem::create_directories(work_);
    setenv("TMPDIR", work_.c_str(), 1);
  }
  ~AccessModuleScope() {
    ops_.folders.accessModule = nullptr;
    unsetenv("TMPDIR");
    std::filesystem::remove_all(work_);
  }
  AccessModuleScope(const AccessModuleScope&) = delete;
  AccessModuleScope& operator=(const AccessModuleScope&) = delete;

 private:
  EngineOps& ops_;
  std::filesystem::path work_;
};

class EngineTest : public DictTest {
 protected:
  void SetUp() override {
    DictTest::SetUp();
    handle_ = startOwnContext();
    ctx_ = findContext(handle_);
    ASSERT_EQ(NlpSetSearchPath(handle_, dir_.c_str()), 73);
  }
  // Writes the dictionary and activates it (with its algorithmic
  // hyphenation part when asked): its token.
  uint8_t activate(const std::string& name, const std::vector<uint8_t>& image, bool algHyph = false) {
    write(name, image);
    LX_CB cb = lex::test::request(9, handle_);
    std::string n = name;
    LX_ACTIVATE_REPLY reply{};
    cb.lx_dict_names_p = n.data();
    cb.lx_reply_p = &reply;
    cb.lx_reply_size = sizeof reply;
    cb.lx_alg_hyph_f = algHyph;
    NlpEntry(&cb);
    EXPECT_EQ(cb.lx_rc, 73) << name;
    return reply.dict_token;
  }
  uint8_t activateLemmas(const std::string& name, const std::vector<dictc::LemmaEntry>& lemmas,
                         const dictc::CompileOptions& o) {
    std::vector<uint8_t> image;
    std::string error;
    EXPECT_TRUE(dictc::compileDictionary(lemmas, o, image, error)) << error;
    return activate(name, image);
  }
  MatchResult find(uint8_t token, const std::string& word, uint16_t switches = 0) {
    std::vector<uint8_t> c = codesOf(word);
    return matchWord(*ctx_, token, c.data(), c.size(), switches);
  }
  std::string spelled(const WordMatch& m) {
    std::string s;
    for (size_t i = 0; i < m.length; ++i) {
      uint8_t c = m.word[i];
      s += c == 27 ? '\'' : c > 128 ? static_cast<char>('A' + c - 129) : static_cast<char>('a' + c - 1);
    }
    return s;
  }

  LX_HNLPSERV handle_ = 0;
  Context* ctx_ = nullptr;
};

// Lemmas that are their own only form.
inline std::vector<dictc::LemmaEntry> bareLemmas(const std::vector<std::string>& words) {
  std::vector<dictc::LemmaEntry> out;
  for (const std::string& w : words) out.push_back({w, "n", {}});
  return out;
}

}  // namespace qvx::lex::engine::test

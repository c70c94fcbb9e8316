// Dictionaries compiled fresh from small lemma lists into a test folder.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "qvx/dictc/dictc.h"
#include "lexfixture.h"
#include "qvx/lexkern/status.h"

namespace qvx::lex::test {

// Supplies the dictionary tests with their files and their calls. compileList turns a lemma text
// into a dictionary image, DictTest writes such images into a folder of the running test, and
// ActivateTest passes functions 9 and 10 to NlpEntry on a context of its own. A test that
// activates by bare file name calls searchPath first. Each activate leaves reply_, used_ and last_
// behind for the test to inspect.
inline const char* kTenLemmas =
    "walk\tverb\twalks\twalked\twalking\nhouse\tnoun\thouses\nbig\tadj\tbigger\tbiggest\n"
    "run\tverb\truns\tran\trunning\ncat\tnoun\tcats\nfast\tadj\tfaster\nbook\tnoun\tbooks\n"
    "see\tverb\tsees\tsaw\tseen\ngood\tadj\tbetter\tbest\nchild\tnoun\tchildren\n";

// EXPECT marks the test as failed but does not stop it, so the image is returned even when the
// list could not be read or compiled.
inline std::vector<uint8_t> compileList(const char* list, const dictc::CompileOptions& o = {}) {
  std::istringstream in(list);
  std::vector<dictc::LemmaEntry> lemmas;
  std::string error;
  EXPECT_TRUE(dictc::readLemmaList(in, lemmas, error)) << error;
  std::vector<uint8_t> image;
  EXPECT_TRUE(dictc::compileDictionary(lemmas, o, image, error)) << error;
  return image;
}

class DictTest : public LexTest {
 protected:
  void SetUp() override {
    LexTest::SetUp();
    dir_ = std::filesystem::temp_directory_path() /
           ("lexdict-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The process number can come round again, so a folder left by an earlier run is emptied
    // first.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    std::filesystem::remove_all(dir_);
    LexTest::TearDown();
  }
  std::string write(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  std::filesystem::path dir_;
};

// A context of its own, and functions 9 and 10 through the request entry.
class ActivateTest : public DictTest {
 protected:
  void SetUp() override {
    DictTest::SetUp();
    handle_ = startOwnContext();
  }
  uint16_t activate(const char* name, uint32_t size = sizeof(LX_ACTIVATE_REPLY), bool withReply = true) {
    LX_CB cb = request(9, handle_);
    // The block needs a writable pointer, and last_ keeps that pointer after the return; the copy
    // in name_ holds until the next activation.
    name_ = name ? name : "";
    cb.lx_dict_names_p = name ? name_.data() : nullptr;
    cb.lx_reply_p = withReply ? &reply_ : nullptr;
    cb.lx_reply_size = size;
    // A mark no test expects back: a 0 in used_ was written by the call.
    cb.lx_reply_used = 77;
    NlpEntry(&cb);
    used_ = cb.lx_reply_used;
    last_ = cb;
    return cb.lx_rc;
  }
  uint16_t deactivate(std::vector<uint8_t> tokens) {
    LX_CB cb = request(10, handle_);
    cb.lx_dict_tkns_ct = static_cast<LX_USHORT>(tokens.size());
    // The count sent is the full one, but copying stops at the array's end, so an overlong list
    // can be tried.
    for (size_t i = 0; i < tokens.size() && i < LX_MAX_DICT_TKNS; ++i) cb.lx_dict_tkns[i] = tokens[i];
    NlpEntry(&cb);
    return cb.lx_rc;
  }
  void searchPath() { ASSERT_EQ(NlpSetSearchPath(handle_, dir_.c_str()), lex::kRcOk); }
  LX_HNLPSERV handle_ = 0;
  LX_ACTIVATE_REPLY reply_{};
  std::string name_;
  uint32_t used_ = 0;
  LX_CB last_{};  // the block of the last activation
};

}  // namespace qvx::lex::test

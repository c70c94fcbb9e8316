// Dictionaries compiled fresh from small lemma lists into a test folder.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dictc.h"
#include "lexfixture.h"

namespace qvx::lex::test {

inline const char* kTenLemmas =
    "walk\tverb\twalks\twalked\twalking\nhouse\tnoun\thouses\nbig\tadj\tbigger\tbiggest\n"
    "run\tverb\truns\tran\trunning\ncat\tnoun\tcats\nfast\tadj\tfaster\nbook\tnoun\tbooks\n"
    "see\tverb\tsees\tsaw\tseen\ngood\tadj\tbetter\tbest\nchild\tnoun\tchildren\n";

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

}  // namespace qvx::lex::test

// One build through BOOKIDX in a scratch folder: the files of the build and
// the parameter block that names them, for the builder's tests.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

#include "fakelex.h"
#include "qvx/bldxinit.h"
#include "scratchdir.h"

namespace qvx::bookidx::test {

namespace fs = std::filesystem;

// One build's files in a scratch folder and the block that names them.
class Build {
 public:
  Build() {
    book_ = dir_.file("BW000001.boo");
    source_ = dir_.write("BW000001.int", "LENU\r\n   Hello world.\r\n");
    tsr_ = dir_.file("BW000001.tsr");
    fxt_ = dir_.file("BW000001.fxt");
    frf_ = dir_.file("BW000001.frf");
    log_ = dir_.file("BW000001.fmg");
    lex_ = dir_.write("US.DIC", "dictionary");  // the tests' library accepts any file
    fakelex::reset();
    block_.pBOOKnam = book_.data();
    block_.pLEXfile = lex_.data();
    block_.pMSGfile = nullptr;
    block_.pSRCname = source_.data();
    block_.pTSRname = tsr_.data();
    block_.pTXTname = fxt_.data();
    block_.pXRFname = frf_.data();
    block_.pABORT = &abort_;
    block_.cecp = 850;
  }
  bldxinit& block() { return block_; }
  const qvx::test::ScratchDir& dir() const { return dir_; }
  const std::string& book() const { return book_; }
  const std::string& log() const { return log_; }
  BOOL32& abortWord() { return abort_; }
  int32_t run() { return BOOKIDX(&block_); }
  // The work files of the builder, as its phases would have left them.
  void leaveWorkFiles() {
    for (const std::string* path : {&tsr_, &fxt_, &frf_}) dir_.write(fs::path(*path).filename(), "x");
  }
  bool workFilesExist() const {
    return fs::exists(tsr_) && fs::exists(fxt_) && fs::exists(frf_);
  }
  bool noWorkFiles() const {
    return !fs::exists(tsr_) && !fs::exists(fxt_) && !fs::exists(frf_);
  }
  void dropSource() { fs::remove(source_); }
  // Replaces the interchange file's contents.
  void source(const std::string& text) { dir_.write(fs::path(source_).filename(), text); }

 private:
  qvx::test::ScratchDir dir_;
  std::string book_, source_, tsr_, fxt_, frf_, log_, lex_;
  BOOL32 abort_ = 0;
  bldxinit block_{};
};

}  // namespace qvx::bookidx::test

// Test support of the picture converter: one call's block and files in a
// scratch folder, the messages it writes, and pictures to give it.
#pragma once
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "qvx/bldginit.h"
#include "scratchdir.h"
#include "uirecorder.h"

namespace qvx::arttest {

struct Message {
  int number;
  std::string text;
  bool operator==(const Message&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Message& m);

// One call's files in a scratch folder (its picture folder made, as the
// caller makes it), the built modules as the install folder, and the
// messages it writes.
class Pictures {
 public:
  Pictures();
  bldginit& block() { return block_; }
  BOOL32& abortWord() { return abort_; }
  const test::ScratchDir& dir() const { return dir_; }
  const std::string& book() const { return book_; }
  void installDir(const std::string& path) {
    install_ = path;
    block_.szInstallDir = install_.data();
  }
  // The member of a picture in the picture folder ("00000001" + ".obd").
  std::string member(const std::string& name) const;
  void pictureList(const std::string& text);
  int16_t run() { return ::artconv(&block_); }
  std::vector<Message> messages() const;
  bool listsExist() const;

 private:
  test::ScratchDir dir_;
  qvx::test::UiRecorder recorder_;
  std::string work_, id_, book_, install_, list_;
  BOOL32 abort_ = 0;
  bldginit block_{};
};

// Pictures the tests give the converter.
using Bytes = std::vector<uint8_t>;
// A 1-bit BMP (black and white palette) from rows of '#' (black) and '.'
// (white), top row first.
Bytes oneBitBmp(const std::vector<std::string>& rows);
// A GIF of w x h with 8-bit noise pixels, written by the bitmap module.
Bytes noiseGif(int32_t w, int32_t h, uint32_t seed);
Bytes readBytes(const std::string& path);

}  // namespace qvx::arttest

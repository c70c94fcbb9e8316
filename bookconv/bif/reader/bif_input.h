// The BIF input of pass 0: the file read in large blocks into one buffer
// that the readers scan in place, and the token they read last, which is a
// view of that buffer wherever it is the input's own bytes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace qvx::conv {

class BifInput {
 public:
  // Reads `file` from where it stands; `lineNumber` counts the line feeds read.
  BifInput(FILE* file, uint32_t& lineNumber);
  BifInput(const BifInput&) = delete;
  BifInput& operator=(const BifInput&) = delete;

  FILE* file() const { return file_; }

  // The next byte, or EOF (which marks the end as seen).
  int get() {
    if (pos_ == end_ && !fill()) {
      endSeen_ = true;
      return EOF;
    }
    const unsigned char c = static_cast<unsigned char>(buf_[pos_++]);
    if (c == '\n') ++lineNumber_;
    return c;
  }
  // Takes the next byte when it is c (which is no line feed); false at the
  // end of input, which is then not marked as seen.
  bool take(unsigned char c) {
    if (pos_ == end_ && !fill()) return false;
    if (static_cast<unsigned char>(buf_[pos_]) != c) return false;
    ++pos_;
    return true;
  }
  // Gives back the byte just read; EOF gives nothing back and leaves the
  // end seen.
  void unget(int c) {
    if (c == EOF) return;
    --pos_;
    if (c == '\n') --lineNumber_;
    endSeen_ = false;
  }
  // Whether the last read met the end of input (and nothing was given back since).
  bool endSeen() const { return endSeen_; }

  // The bytes read ahead from the read point (at least one unless the
  // input is at its end); they stay where they are until consumed.
  size_t run(const char*& at) {
    if (pos_ == end_) fill();
    at = buf_.data() + pos_;
    return end_ - pos_;
  }
  // Takes n bytes of the run as read; the caller counts their line feeds.
  void consume(size_t n) { pos_ += n; }
  // Takes n bytes of the run as read, `feeds` line feeds among them.
  void consume(size_t n, size_t feeds) {
    pos_ += n;
    lineNumber_ += static_cast<uint32_t>(feeds);
  }

  // Where the read point stands in the file. Places are kept as file
  // positions: a read may move the buffer's bytes.
  long tell() const { return base_ + static_cast<long>(pos_); }
  // Back to a place read before (tell): within the buffer the read point
  // moves; before it the file is sought. The line count is the caller's.
  void seek(long position);
  // Gives back the bytes of the current token read since `from`, which
  // hold no line feed.
  void backTo(long from) {
    pos_ = static_cast<size_t>(from - base_);
    endSeen_ = false;
  }
  // A block tag that ends a text goes back to the input (from `at`, its
  // start character, to the read point) with its code: the read that meets
  // it again takes the code rather than judging the name once more.
  void giveBackTag(long at, int16_t code) {
    givenBack_ = {at, tell(), code};
    backTo(at);
  }
  // After the start character at `at` is read: when it starts the tag given
  // back, its name joins the token, the read point passes it and `code`
  // receives its code; false otherwise, with nothing read.
  bool takeGivenBackTag(long at, int16_t& code) {
    if (at != givenBack_.at || givenBack_.end > base_ + static_cast<long>(end_)) return false;
    tokenTake(at, static_cast<size_t>(givenBack_.end - at));
    pos_ = static_cast<size_t>(givenBack_.end - base_);
    code = givenBack_.code;
    givenBack_.at = -1;
    return true;
  }

  // ---- the current token ---------------------------------------------------
  // Starts a token at the read point: the bytes from here on stay in the
  // buffer until the next token starts, so its view stays valid while the
  // handler reads its attributes.
  void startToken();
  // Appends the n bytes read from file position `from` on (bytes of the
  // current token): a token that is the input's own bytes in one stretch
  // stays a view of them.
  void tokenTake(long from, size_t n) {
    if (n == 0) return;
    if (!owned_ && (viewLength_ == 0 || viewStart_ + static_cast<long>(viewLength_) == from)) {
      if (viewLength_ == 0) viewStart_ = from;
      viewLength_ += n;
      return;
    }
    tokenCopy(from, n);
  }
  // Appends other text (a rewritten inline tag, a symbol).
  void tokenAppend(std::string_view text);
  size_t tokenSize() const { return owned_ ? text_.size() : viewLength_; }
  void tokenResize(size_t n) {
    if (owned_)
      text_.resize(n);
    else
      viewLength_ = std::min(viewLength_, n);
  }
  void tokenClear();
  // Drops the first n characters.
  void tokenDropFront(size_t n);
  // Bytes just taken into the token may hold a zero byte (a tag's name);
  // the text runs never do.
  void tokenMayHoldZero() { zeroTaken_ = true; }
  // The token's text stops at its first zero byte, as a C string does.
  void tokenEnd() {
    if (owned_ || zeroTaken_) cutAtZero();
  }
  std::string_view token() const {
    return owned_ ? std::string_view(text_) : std::string_view(buf_.data() + (viewStart_ - base_), viewLength_);
  }
  // The token as a C string (copied once per token where it is a view).
  const char* tokenText();

 private:
  // Reads the next block behind what the buffer holds; false at the end of input.
  bool fill();
  void own();
  void cutAtZero();
  // tokenTake for bytes that do not continue the view: the token becomes text of its own.
  void tokenCopy(long from, size_t n);

  FILE* file_;
  uint32_t& lineNumber_;
  std::vector<char> buf_;
  size_t pos_ = 0, end_ = 0;
  size_t keep_ = 0;  // the bytes from here on stay (the current token's)
  long base_ = 0;    // the file position of buf_[0]
  bool endSeen_ = false;

  bool owned_ = false;   // the token is text_, else the view below
  long viewStart_ = 0;   // file position of the view's first byte
  size_t viewLength_ = 0;
  std::string text_;
  bool textFilled_ = false;  // text_ holds the view as a C string
  bool zeroTaken_ = false;   // the view may hold a zero byte

  struct GivenBackTag {
    long at = -1, end = -1;  // its start character and the end of its name
    int16_t code = 0;
  } givenBack_;
};

}  // namespace qvx::conv

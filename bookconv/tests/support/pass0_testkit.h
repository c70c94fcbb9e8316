// Test helpers for pass 0 and the text formatter: a converter state with
// the vocabulary, BIF input from a string, captured messages.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "convstate.h"
#include "convutil.h"
#include "textfmt.h"

namespace qvx::conv::test {

struct Message {
  int number;
  std::string component;
  std::string text;
};

// Collects every message written while it lives.
class MessageLog {
 public:
  MessageLog();
  ~MessageLog();
  const std::vector<Message>& all() const { return messages_; }
  bool has(int number) const;
  std::string textOf(int number) const;  // "" when not written

 private:
  std::vector<Message> messages_;
};

// A converter state as pass 0 sees it: tag characters "<" and ">", code
// page 437, the vocabulary built.
class Pass0State {
 public:
  Pass0State();
  ~Pass0State();
  Q7Global g{};
  Q7UniStrings strings{};

 private:
  char start_[2] = "<";
  char end_[2] = ">";
};

// A read/write stream holding `text`, rewound; closed when it goes.
class TextStream {
 public:
  explicit TextStream(const std::string& text = "");
  ~TextStream();
  FILE* get() const { return file_; }
  std::string contents() const;  // everything written to it

 private:
  FILE* file_;
};

// The code a call ended the conversion with, or 0 when it returned.
int16_t abortCode(const std::function<void()>& call);

// Lays out text with the formatter; returns the output text.
std::string format(TFSTRUCT& tf, const std::string& text, Pass0State& state, int16_t* rc = nullptr);

// A TFSTRUCT for left-aligned flowing text of the given width.
TFSTRUCT leftText(uint16_t width);

}  // namespace qvx::conv::test

// Test helpers for pass 0 and the text formatter: a converter state with
// the vocabulary, BIF input from a string, captured messages.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "ground/context/convstate.h"
#include "convtest.h"
#include "bif/services/text_services.h"
#include "bif/format/textfmt.h"

namespace qvx::conv::test {

// The text of the first message of that number, "" when none was written.
std::string textOf(const convtest::MessageLog& log, int number);

// A running conversion as pass 0 sees it: tag characters "<" and ">",
// code page 437, the vocabulary built, the string service open.
class Pass0State {
 public:
  Pass0State();
  ~Pass0State();

 private:
  convtest::StateScope scope_;
  char start_[2] = "<";
  char end_[2] = ">";

 public:
  ConverterState& conv;
  Q7Global& g;
  Q7UniStrings& strings;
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

// Lays out text with the formatter; returns the output text.
std::string format(TFSTRUCT& tf, const std::string& text, Pass0State& state, int16_t* rc = nullptr);

// A TFSTRUCT for left-aligned flowing text of the given width.
TFSTRUCT leftText(uint16_t width);

}  // namespace qvx::conv::test

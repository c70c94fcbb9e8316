// Arbitrary bytes through the BIF readers and the text formatter: every
// input ends, either in tokens to the end of input or in a numbered stop of
// the conversion, never in a crash or a hang.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "ground/context/abort.h"
#include "bif/reader/bif_format.h"
#include "bif/reader/bif_tokenizer.h"
#include "pass0_testkit.h"
#include "bif/format/textfmt.h"

namespace qvx::conv {
namespace {

using convtest::MessageLog;
using test::Pass0State;
using test::TextStream;

// Bytes that make BIF, tags and attribute names most of the time.
std::string bifNoise(std::mt19937& rng, size_t length) {
  static const char* const pieces[] = {
      "<", ">", "'", "''", "=", " ", "\n", "\r", "<P", "<HP2", "</HP2>", "<SYM CHAR=", "169", "<HRT>",
      "<HPOS POSITION=", "1440", "<L REFID=x>", "</L>", "<I1>", "</I1>", "<COMMENT>", "</COMMENT",
      "<ARTWORK SPEC=", "<ISPOT ID=", "ID", "<<>", "word", ".", "<XMP", "\x1A", "\t", "\xB3", "<SKIPOFF>",
  };
  std::uniform_int_distribution<int> pick(0, static_cast<int>(std::size(pieces)) + 40);
  std::string text;
  while (text.size() < length) {
    int k = pick(rng);
    if (k < static_cast<int>(std::size(pieces)))
      text += pieces[k];
    else
      text += static_cast<char>(1 + rng() % 255);  // any byte but the end byte
  }
  return text;
}

TEST(Pass0Fuzz, ReadersEndOnAnyInput) {
  std::mt19937 rng(9);
  for (int round = 0; round < 300; ++round) {
    MessageLog quiet;
    Pass0State state;
    const std::string input = bifNoise(rng, 1 + rng() % 600);
    TextStream in(input);
    buffer* token = createBuffer(32);
    bool ended = false;
    try {
      // Each call consumes input, so the end comes within as many calls.
      for (size_t calls = 0; calls <= input.size() + 1 && !ended; ++calls) {
        int16_t code = GetToken(token, in.get(), state.conv);
        if (code == TOK_EOF) {
          ended = true;
        } else if (code != TOK_TEXT) {
          int32_t a;
          size_t attributes = 0;
          do a = GetAttribute(token, in.get(), state.conv);
          while (a != TOK_TAG_END && a != TOK_EOF && a != TOK_TEXT && ++attributes <= input.size());
        }
      }
    } catch (const qvx::StageExit& e) {
      ended = true;
      // An inline tag's refusal, or an input that ends inside a tag.
      EXPECT_TRUE(e.code() == 5182 || e.code() == 5184 || e.code() == 5186 || e.code() == 5019) << e.code();
    }
    freeBuffer(token);
    EXPECT_TRUE(ended) << "round " << round;
  }
}

TEST(Pass0Fuzz, FormatterEndsOnAnyInput) {
  std::mt19937 rng(160);
  for (int round = 0; round < 300; ++round) {
    MessageLog quiet;
    Pass0State state;
    TFSTRUCT tf = test::leftText(static_cast<uint16_t>(1 + rng() % 80));
    tf.eAlign = static_cast<HALIGN>(rng() % 4);
    tf.usFLOffset = static_cast<uint16_t>(rng() % 12);
    tf.usOffset = static_cast<uint16_t>(rng() % 12);
    tf.eLBorder = rng() % 2 ? SOLID : NONE;
    tf.eRBorder = rng() % 2 ? SOLID : NONE;
    tf.eTBorder = rng() % 2 ? SOLID : NONE;
    tf.bHRT = rng() % 2;
    tf.bAllowBreak = rng() % 2;
    tf.eSpace = rng() % 3 == 0 ? EXACT : AUTO;
    tf.usHeight = static_cast<uint16_t>(rng() % 5);
    state.g.bKeepLeadingBlanks = rng() % 4 == 0;
    const std::string input = bifNoise(rng, rng() % 700);
    int16_t rc = 0;
    try {
      test::format(tf, input, state, &rc);
      EXPECT_TRUE(rc == TXT_OK || rc == TXT_TAG_AT_END || rc == TXT_HEIGHT_REACHED) << rc;
    } catch (const qvx::StageExit& e) {
      EXPECT_EQ(e.code(), -5002);  // a word over 1024 characters
    }
  }
}

}  // namespace
}  // namespace qvx::conv

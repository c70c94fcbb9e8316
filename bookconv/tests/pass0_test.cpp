// The pass-0 driver and the routines the block handlers share.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "pass0/pass0.h"
#include "pass0_testkit.h"

namespace qvx::conv {
namespace {

using convtest::MessageLog;
using test::Pass0State;
using test::TextStream;

// The document type declaration as the build manager writes it: no line end.
const char kDoctype[] =
    "<!DOCTYPE Quirepk Public \"+//ISBN 0-517204::ZEV//DTD QuireWright book input format //EN\">";

struct Pass0Run {
  int16_t code;     // the abort code, 0 when pass 0 returned
  std::string fif;  // what it wrote
};

Pass0Run runPass0(const std::string& bif, BOOL32* cancel = nullptr) {
  Pass0State state;
  TextStream in(bif);
  TextStream out;
  state.conv.io = Q7FileIO{in.get(), out.get(), nullptr};
  Q7BookInfo info{};
  info.pfAbortFlag = cancel;
  state.conv.info = &info;
  int16_t code = convtest::abortCodeOf([&] { EXPECT_EQ(BIFFormatter(state.conv), 0); });
  return {code, out.contents()};
}

TEST(BIFFormatter, DoctypeAndWhitespaceOnlyGiveAnEmptyFile) {
  for (const std::string tail : {"", "\n", "  \r\n\t\n   "}) {
    MessageLog log;
    Pass0Run run = runPass0(kDoctype + tail);
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.fif, "");
    EXPECT_EQ(log.size(), 0u);
  }
}

TEST(BIFFormatter, BlockTagsWithoutAPlaceAtTheTopLevel) {
  for (const char* tag : {"<LI>item", "</OL>", "<IH1>", "<DT>"}) {
    MessageLog log;
    Pass0Run run = runPass0(std::string(kDoctype) + tag);
    EXPECT_EQ(run.code, -5002) << tag;
    const std::string name(tag, std::strcspn(tag, ">"));
    EXPECT_EQ(test::textOf(log, -5276), name) << tag;
    EXPECT_EQ(run.fif, "");
  }
}

TEST(BIFFormatter, CancelWordEndsThePassBeforeTheNextToken) {
  // The misplaced tag would stop the pass with -5002: the cancel word is seen first.
  BOOL32 cancel = 1;
  MessageLog log;
  Pass0Run run = runPass0(kDoctype + std::string("<LI>"), &cancel);
  EXPECT_EQ(run.code, 5088);
  EXPECT_EQ(log.count(-5276), 0);
}

TEST(TopLevelText, OnlyWhitespaceMayStandBetweenBlocks) {
  for (const char* blank : {"", " ", "\n\r\t \x1A"}) EXPECT_EQ(convtest::abortCodeOf([&] { acceptTopLevelText(MessageSink{}, blank); }), 0);
  const struct {
    std::string text;
    std::string quoted;
  } cases[] = {
      {"stray text", "stray text"},
      // An inline tag at the top level makes text of its own.
      {"<HP2>x</HP2>", "<HP2>x</HP2>"},
      {"  \n x", "  \n x"},
      {std::string(400, 'x'), std::string(175, 'x')},
  };
  for (const auto& c : cases) {
    MessageLog log;
    EXPECT_EQ(convtest::abortCodeOf([&] { acceptTopLevelText(MessageSink{}, c.text.c_str()); }), 5280) << c.text;
    EXPECT_EQ(test::textOf(log, -5280), c.quoted);
  }
}

TEST(BorderType, DrawnAndUndrawnValues) {
  const std::pair<const char*, int> cases[] = {
      {"'SOLID'", 1}, {"'dotted'", 1}, {"'Dashed'", 1}, {"'NONE'", 0}, {"'none'", 0},
  };
  for (const auto& [value, drawn] : cases) EXPECT_EQ(determineBorderType(MessageSink{}, value), drawn) << value;
  for (const char* bad : {"SOLID", "'THICK'", ""}) {
    MessageLog log;
    EXPECT_EQ(convtest::abortCodeOf([&] { determineBorderType(MessageSink{}, bad); }), 5140) << bad;
    EXPECT_GT(log.count(-5140), 0);
  }
}

TEST(MergeText, JoinsLinesIntoOne) {
  Pass0State state;
  const std::pair<const char*, const char*> cases[] = {
      {"a\nb", "a b"},
      {"a \nb", "a b"},
      {"a\n b", "a b"},
      {"a\n\nb", "ab"},
      {"\nab\n", "ab"},
      {"plain", "plain"},
  };
  for (const auto& [text, merged] : cases) EXPECT_EQ(mergeText(MessageSink{}, text), merged) << text;
}

TEST(MergeText, CutTextIsReported) {
  Pass0State state;
  MessageLog log;
  EXPECT_EQ(mergeText(MessageSink{}, std::string(241, 'c').c_str()), std::string(241, 'c'));
  EXPECT_EQ(log.count(5373), 0);
  std::string merged = mergeText(MessageSink{}, std::string(300, 'c').c_str());
  EXPECT_EQ(merged, std::string(241, 'c'));
  EXPECT_EQ(test::textOf(log, 5373), "59 " + std::string(60, 'c'));
}

TEST(WriteBlankBorder, BorderedBlankLine) {
  Pass0State state;
  state.conv.pass0.layoutWidth = 10;
  // Into a buffer: the P layout line, then the blank between the borders.
  buffer* into = createBuffer(8);
  WriteBlankBorder(state.conv, 2, 4, into);
  EXPECT_EQ(std::string(into->bufferPtr), "<P> 2 4 1\n\xB3        \xB3\n");
  freeBuffer(into);
  // Into the work file: records end with CR LF.
  TextStream out;
  state.conv.io.fhOutFile = out.get();
  WriteBlankBorder(state.conv, 0, 0, nullptr);
  EXPECT_EQ(out.contents(), "<P> 0 0 1\r\n\xB3        \xB3\r\n");
}

}  // namespace
}  // namespace qvx::conv

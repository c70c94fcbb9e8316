// The presentation reader: whole conversions of generated presentations,
// with the expected texts written by hand from the slides' contents.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "countingfiles.h"

#include "reader/reader.h"
#include "reader/slidetext.h"
#include "slidconv.h"

namespace qvx::slid {
namespace {

using filt::test::TempDir;
using namespace test;

// Both NoText values keep bit 16 and low nibble 1, so WalkObjects lists them as text objects.
// Their top byte is 64 or more, so AssignTexts takes no record in sequence for them, and bit 5
// then leaves them without T1 or T2 as well.
constexpr uint32_t kTitleNoText = 0x67451001;   // placeholder 0x67: bit 5 set
constexpr uint32_t kBodyNoText = 0xA3452001;    // placeholder 0xA3: bit 5 set
// Written tests bits 8 to 15 only for the master, so this type is dropped there but written on a
// slide. The top byte 7 is below 64, so the object takes the next record in both places, and a
// dropped one still uses its record up.
constexpr uint32_t kMasterOnly = 0x07450101;    // a text box with bits 8-15 set
constexpr uint32_t kLittleOut = 0x07470001;     // a text box with bit 17 set
constexpr uint32_t kKind9Box = 0x07450009;

Presentation ThreeSlides(bool bigEndian) {
  Presentation p;
  p.bigEndian = bigEndian;
  p.master = {{kBoxType, "Bakery Ltd"}, {kTitleType, "Click to add a title"}};
  for (int n = 1; n <= 3; ++n) {
    const std::string k = std::to_string(n);
    p.slides.push_back({{{kTitleType, "Slide " + k},
                         {kShapeType, ""},
                         {kBodyType, "Point " + k + "a\rPoint " + k + "b"},
                         {kBoxType, "Note " + k}}});
  }
  return p;
}

// ReadSlide puts the form feed out before it compares the slide number with the count. The fourth
// call therefore adds the one after slide 3 and only then answers 1. The empty shape adds no line,
// because a text of length 0 gets no line end.
const std::string kThreeSlides =
    "Bakery Ltd\r\n"
    "Slide 1\r\nPoint 1a\r\nPoint 1b\r\nNote 1\r\n\f"
    "Slide 2\r\nPoint 2a\r\nPoint 2b\r\nNote 2\r\n\f"
    "Slide 3\r\nPoint 3a\r\nPoint 3b\r\nNote 3\r\n\f";

Presentation OneSlide(std::vector<SlideObject> objects, std::vector<SlideObject> master = {}) {
  Presentation p;
  p.master = std::move(master);
  p.slides.push_back({std::move(objects)});
  return p;
}

// The framework builds a new fixture for each test, so files are shared only between conversions
// of the same test.
class SlideReader : public ::testing::Test {
 protected:
  Converted convert(const Presentation& p, bool compound = true, const char* version = nullptr) {
    return ConvertPresentation(dir, p, compound, version);
  }
  TempDir dir;
};

// Big-endian input also sets the source page to 9999 while the target stays 819. The texts agree
// all the same because they are ASCII, and only bytes above 127 go through the code page
// conversion.
TEST_F(SlideReader, ThreeSlidesInEveryFormGiveTheSameText) {
  const struct {
    const char* what;
    bool big, compound;
  } forms[] = {{"compound, little-endian", false, true},
               {"compound, big-endian", true, true},
               {"plain, little-endian", false, false},
               {"plain, big-endian", true, false}};
  for (const auto& f : forms) {
    SCOPED_TRACE(f.what);
    Converted c = convert(ThreeSlides(f.big), f.compound);
    EXPECT_EQ(c.result, 0);
    EXPECT_EQ(c.output, kThreeSlides);
  }
}

TEST_F(SlideReader, WhatIsNoPresentationIsAnInvalidDocument) {
  std::string wrongSignature = WritePresentationStream(ThreeSlides(false));
  // In little-endian order the signature starts with the byte ED. EE there matches neither
  // signature value that CheckSignature accepts.
  wrongSignature[0] = '\xEE';
  std::string noOrderMark = WritePresentationStream(ThreeSlides(false));
  // Byte 4 must be 4 for little-endian; otherwise only a 4 in byte 7 is accepted, as the
  // big-endian mark.
  noOrderMark[4] = 5;
  // The cases fail at different depths. The compound file without "PP40" ends in OpenSource, and
  // text or an empty file ends in CheckSignature. The 30 bytes of the cut stream still hold the
  // signature and the 24 header bytes WalkSlide reads, so that one fails when an entry or record
  // leads past the end.
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"plain text", "Slide 1\r\nPoint a\r\n"},
      {"empty file", ""},
      {"wrong signature", wrongSignature},
      {"no order mark", noOrderMark},
      {"a compound file without the stream",
       WriteCompoundFile({CfbNode::Stream("WordDocument", std::string(600, 'x'))})},
      {"the stream cut short", WritePresentationStream(ThreeSlides(false)).substr(0, 30)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Converted out = ConvertBytes(dir, c.bytes);
    EXPECT_EQ(out.result, J7J_ERR_INVALID_DOC);
    EXPECT_FALSE(out.outputKept);
  }
}

// OpenSource ends this conversion before SlideMain reaches OutputOpen.
TEST_F(SlideReader, MissingSourceIsAnInvalidDocument) {
  filt::test::Call call;
  call.direction = filt::Direction::From;
  call.first = dir.file("absent.ppt");
  call.second = dir.file("out.icf");
  EXPECT_EQ(filt::test::RunConversion(SlideMain, call), J7J_ERR_INVALID_DOC);
}

// The text rules, one text at a time.
std::string Text(const std::string& bytes, LineEnd lineEnd = LineEnd::CRLF, int32_t from = 819,
                 int32_t to = 819) {
  Reader r;
  r.lineEnd = lineEnd;
  r.sourcePage = from;
  r.targetPage = to;
  std::string out;
  // SlideText keeps a reference to r and the lambda one to out, so both are declared before it and
  // outlive it.
  SlideText text(r, [&](int c) { out += static_cast<char>(c); });
  text.begin();
  for (char c : bytes) text.byte(static_cast<unsigned char>(c));
  // The flag describes the input, not what was written: a text that is one whole field code still
  // yields a line end, as in WriteText.
  text.end(!bytes.empty());
  return out;
}

TEST(SlideText, LinesFieldCodesAndControlBytes) {
  // Each CR or LF ends a line by itself, so "A\r\nB" gives two line ends and end() adds the third.
  // Literals such as "\x10" "B" are split because a hex escape would otherwise take the following
  // B as another digit.
  const struct {
    const char* what;
    std::string in, out;
    LineEnd lineEnd = LineEnd::CRLF;
  } cases[] = {
      {"CR LF is two line ends", "A\r\nB", "A\r\n\r\nB\r\n"},
      {"vertical tab ends a line", "A\vB", "A\r\nB\r\n"},
      {"a field code is left out", "Page \x10PAGE \\* MERGE\x10 of 3", "Page  of 3\r\n"},
      {"an unclosed field code runs to the end", "A\x10" "B\rC", "A\r\n"},
      {"tab stays", "A\tB", "A\tB\r\n"},
      {"no record can be forged", "A\x1B\x1DTAB\x1E" "B\x0C\x01", "ATABB\r\n"},
      {"LF line ends", "A\rB", "A\nB\n", LineEnd::LF},
      {"CR line ends", "A\nB", "A\rB\r", LineEnd::CR},
      {"an empty text adds nothing", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Text(c.in, c.lineEnd), c.out);
  }
}

// Two characters are enough to set the line ends, but the page needs six. "0" therefore leaves
// both defaults, "0x" changes only the line ends, and "0A1252" names a page that is not in kPages
// and falls back to 819.
TEST(SlideText, Versions) {
  const struct {
    const char* version;
    LineEnd lineEnd;
    int32_t page;
  } cases[] = {
      {"0X0850", LineEnd::LF, 850}, {"0M0437", LineEnd::CR, 437}, {"0", LineEnd::CRLF, 819},
      {"0A0850", LineEnd::CRLF, 850}, {"0x", LineEnd::LF, 819},   {"0Q0437", LineEnd::CRLF, 437},
      {"0A1252", LineEnd::CRLF, 819}, {"", LineEnd::CRLF, 819},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    Reader r;
    ApplyVersion(r, c.version);
    EXPECT_EQ(r.lineEnd, c.lineEnd);
    EXPECT_EQ(r.targetPage, c.page);
  }
}

TEST_F(SlideReader, TheVersionReachesTheReaderThroughTheKernel) {
  Converted c = convert(OneSlide({{kBoxType, "caf\xC3\xA9\rbar"}}), true, "0X0850");
  EXPECT_EQ(c.result, 0);
  EXPECT_EQ(c.output, "caf\x82\nbar\n\f");
}

// For placeholders without bit 5, AssignTexts compares the type as a signed number: a top byte of
// 0x47 gives at least 0x40000000 and takes T1, while 0x83 is negative and takes T2. Boxes step
// over those two records, and the output follows the object list, not the record order.
TEST_F(SlideReader, Placeholders) {
  const struct {
    const char* what;
    Presentation p;
    std::string out;
  } cases[] = {
      {"title takes T1, body T2, whatever their order",
       OneSlide({{kBodyType, "body"}, {kBoxType, "box"}, {kTitleType, "title"}}),
       "body\r\nbox\r\ntitle\r\n\f"},
      {"bit 5 of the placeholder: no text",
       OneSlide({{kBodyNoText, "x"}, {kTitleNoText, "y"}, {kBodyType, "body"}, {kTitleType, "t"}}),
       "body\r\nt\r\n\f"},
      {"kind 9 takes its own record like kind 1",
       OneSlide({{kKind9Box, "nine"}, {kBoxType, "one"}}), "nine\r\none\r\n\f"},
      {"in the master only objects without bits 8-15",
       OneSlide({{kMasterOnly, "on the slide"}}, {{kMasterOnly, "hidden"}, {kBoxType, "footer"}}),
       "footer\r\non the slide\r\n\f"},
      {"bit 17 leaves a little-endian object out",
       OneSlide({{kLittleOut, "left out"}, {kBoxType, "kept"}}), "kept\r\n\f"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Converted out = convert(c.p);
    EXPECT_EQ(out.result, 0);
    EXPECT_EQ(out.output, c.out);
  }
  // Written checks bit 17 only when the order is 0, so the same object appears here.
  Presentation big = OneSlide({{kLittleOut, "shown"}, {kBoxType, "kept"}});
  big.bigEndian = true;
  EXPECT_EQ(convert(big).output, "shown\r\nkept\r\n\f") << "bit 17 in a big-endian stream";
}

TEST_F(SlideReader, CodePages) {
  // Expected bytes from the published layouts of code pages 850 and 437.
  const struct {
    const char* version;
    const char* text;  // UTF-8
    std::string out;
  } cases[] = {
      {"0A0850", "\xC3\xA9 \xC3\xBC \xC3\x9F", "\x82 \x81 \xE1"},
      {"0A0437", "\xC3\xA9 \xC3\xBC \xC3\x9F", "\x82 \x81 \xE1"},
      {"0A0437", "\xC2\xA5", "\x9D"},
      {"0A0850", "\xC2\xA5", "\xBE"},
      {"0A0437", "\xC3\xB8", "?"},
      {"0A0850", "\xC3\xB8", "\x9B"},
  };
  // The two byte orders give two source pages, 819 and 9999, and both must reach the same target
  // bytes. The yen sign differs between 850 and 437, which shows that the version's page is used,
  // and a character 437 lacks becomes "?".
  for (bool big : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.version) + " " + c.text + (big ? " from 9999" : " from 819"));
      Presentation p = OneSlide({{kBoxType, c.text}});
      p.bigEndian = big;
      Converted out = convert(p, true, c.version);
      EXPECT_EQ(out.result, 0);
      EXPECT_EQ(out.output, c.out + "\r\n\f");
    }
  }
}

TEST_F(SlideReader, DamageEndsPromptlyWithNoText) {
  // A master of 0 asks for entry -1. With the false count, the second call passes the count test
  // but then needs 4 bytes at offset 28 of the slide list. The huge text length is caught in
  // SkipRecord or WriteText, whichever meets it first.
  const struct {
    const char* what;
    SlidDamage damage;
    int slides;
  } cases[] = {
      {"a length past the end", SlidDamage::LengthPastEnd, 3},
      {"a slide count of 65535 with one slide", SlidDamage::SlideCount65535, 1},
      {"master base 0", SlidDamage::MasterZero, 3},
      {"a text length of 0xFFFFFFFF", SlidDamage::HugeTextLength, 3},
  };
  for (bool compound : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (compound ? ", compound" : ", plain"));
      Presentation p = ThreeSlides(false);
      p.slides.resize(static_cast<size_t>(c.slides));
      p.damage = c.damage;
      Converted out = convert(p, compound);
      EXPECT_EQ(out.result, J7J_ERR_INVALID_DOC);
      EXPECT_FALSE(out.outputKept);
    }
  }
}

// The source's reads seen at each status report of a conversion, answered
// with -1 from report `cancelAt` on (0: never).
struct ReadsAtReports {
  std::vector<int64_t> reads;
  size_t cancelAt = 0;
};
// NoteReads is a plain callback without a context argument, so it finds its record here. This must
// point to a live object whenever a conversion can report.
ReadsAtReports* watching = nullptr;

// With cancelAt 5 the first four reports answer 0, and the fifth and later ones answer -1.
int32_t QVX_STDCALL NoteReads(int32_t) {
  watching->reads.push_back(Counts().watchedReads);
  return watching->cancelAt && watching->reads.size() >= watching->cancelAt ? -1 : 0;
}

// Progress moves as the stream is read, in a compound file as in a bare
// stream: reports come between the reads of the slides, so a cancel acts
// while the slides are read, not at their end.
TEST_F(SlideReader, ProgressMovesWithTheReadsAndACancelActsAtOnce) {
  Presentation p;
  for (int n = 1; n <= 1000; ++n) p.slides.push_back({{{kBoxType, "Slide " + std::to_string(n)}}});
  for (bool compound : {true, false}) {
    SCOPED_TRACE(compound ? "compound" : "bare");
    const std::string source = dir.file("many.ppt");
    filt::test::writeFile(source, WritePresentationFile(p, compound));
    filt::test::Call call;
    call.direction = filt::Direction::From;
    call.first = source;
    call.second = dir.file("many.icf");
    call.ifs = CountingTable();
    call.status = reinterpret_cast<filt::AnyProc>(&NoteReads);

    ReadsAtReports whole;
    watching = &whole;
    WatchFile(source);
    EXPECT_EQ(filt::test::RunConversion(SlideMain, call), J7J_OK);
    const int64_t allReads = Counts().watchedReads;
    // Reports before the first read or after the last prove nothing, so they are left out. The set
    // below then counts distinct read totals, so repeated reports at one position count once.
    std::vector<int64_t> during;
    for (int64_t reads : whole.reads)
      if (reads > 0 && reads < allReads) during.push_back(reads);
    EXPECT_GE(std::set<int64_t>(during.begin(), during.end()).size(), 10u);

    ReadsAtReports cancelled{{}, 5};
    watching = &cancelled;
    WatchFile(source);
    EXPECT_EQ(filt::test::RunConversion(SlideMain, call), J7J_CANCELED);
    EXPECT_LT(Counts().watchedReads, allReads / 4);
    EXPECT_FALSE(filt::test::fileExists(dir.file("many.icf")));
    // Both records are locals of this loop body and are about to go out of scope.
    watching = nullptr;
  }
}

// A valid compound presentation on a full disk: the sector lists cannot be
// written, and the conversion says so (10) rather than calling it damaged.
TEST_F(SlideReader, AFullDiskIsReportedAsSuchNotAsDamage) {
  const std::string source = dir.file("full.ppt");
  filt::test::writeFile(source, WritePresentationFile(ThreeSlides(false), true));
  filt::test::Call call;
  call.direction = filt::Direction::From;
  call.first = source;
  call.second = dir.file("full.icf");
  call.ifs = CountingTable();
  WatchFile(source);
  // The failed write reaches endOnResourceFailure, which ends the conversion at once. Without it
  // OpenSource would go on to the plain stream, where the compound file's first bytes fail the
  // signature check and give 9.
  Counts().writeFault = WriteFault::WritesNothing;
  EXPECT_EQ(filt::test::RunConversion(SlideMain, call), J7J_ERR_DISK_FULL);
  // The fault is not part of the fixture, so it is cleared here. The EXPECT above does not leave
  // the test on failure, so this line is reached either way.
  Counts().writeFault = WriteFault::None;
  EXPECT_FALSE(filt::test::fileExists(dir.file("full.icf")));
}

TEST(SlideWriter, SlidesFromText) {
  Presentation p = PresentationFromText(
      "# a comment\nmaster: Footer\nFirst\nline one\nline two\n---\nSecond\n");
  ASSERT_EQ(p.master.size(), 1u);
  EXPECT_EQ(p.master[0].text, "Footer");
  ASSERT_EQ(p.slides.size(), 2u);
  // The size checks are ASSERTs because the indexing below would run out of range on a shorter
  // list.
  ASSERT_EQ(p.slides[0].objects.size(), 3u);
  EXPECT_EQ(p.slides[0].objects[0].text, "First");
  // The body lines become one text joined by CR, which the reader turns back into line ends.
  EXPECT_EQ(p.slides[0].objects[2].text, "line one\rline two");
  EXPECT_EQ(p.slides[1].objects[0].text, "Second");
}

}  // namespace
}  // namespace qvx::slid

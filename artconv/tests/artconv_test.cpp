// The picture converter as the book converter calls it: the picture list,
// its messages, a cancel, and the picture part it leaves for the builder.
#include "qvx/bldginit.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pictures.h"
#include "qvx/bldxinit.h"
#include "qvx/qvxerror.h"

namespace {

namespace fs = std::filesystem;
using qvx::test::ScratchDir;
using qvx::arttest::Message;
using qvx::arttest::Pictures;

// Going through unsigned char keeps bytes from 0x80 up positive where char is signed: 0xF1 comes
// out as 241, not -15, so the shift and OR of two bytes below gives a correct number.
unsigned byteAt(const std::string& data, size_t i) { return static_cast<unsigned char>(data[i]); }

// ---- no pictures ------------------------------------------------------------------

TEST(ArtconvNoPictures, OneBlockHeaderThenTheBuilderPart) {
  Pictures pictures;
  ASSERT_EQ(pictures.run(), 0);
  EXPECT_TRUE(pictures.messages().empty());
  EXPECT_FALSE(pictures.listsExist());
  // The part is read before the builder runs, because the builder appends to this same file and
  // the copy is compared with its first block afterwards.
  std::string part = ScratchDir::read(pictures.book());
  ASSERT_EQ(part.size(), 4096u);
  // The length 8 is given explicitly since the literal starts with a zero byte; without it the
  // string would end there and be empty.
  EXPECT_EQ(part.substr(0, 8), std::string("\x00\x01\x00\x00\x00\x00\x00\x00", 8));
  EXPECT_EQ(part.substr(8, 256), std::string(256, '\x40'));
  EXPECT_EQ(part.substr(264, 4096 - 264), std::string(4096 - 264, '\0'));

  // The builder appends its part from the second block.
  std::string source = pictures.dir().write("BW000001.int", "LENU\r\n   Hello world.\r\n");
  std::string lex = pictures.dir().write("US.DIC", "dictionary");
  std::string tsr = pictures.dir().file("t.tsr"), fxt = pictures.dir().file("t.fxt"),
              frf = pictures.dir().file("t.frf");
  BOOL32 abort = 0;
  bldxinit builder{};
  builder.pBOOKnam = const_cast<char*>(pictures.book().c_str());
  // The block only holds pointers into these local strings, so they have to stay alive and
  // unchanged in place until BOOKIDX returns.
  builder.pLEXfile = lex.data();
  builder.pSRCname = source.data();
  builder.pTSRname = tsr.data();
  builder.pTXTname = fxt.data();
  builder.pXRFname = frf.data();
  builder.pABORT = &abort;
  builder.cecp = 437;
  ASSERT_EQ(BOOKIDX(&builder), 0);
  std::string book = ScratchDir::read(pictures.book());
  // An ASSERT, because the reads at 4096 + 16 and beyond need a second block to exist.
  ASSERT_GE(book.size(), 8192u);
  EXPECT_EQ(book.substr(0, 4096), part);
  EXPECT_EQ(book.substr(4096 + 16, 4), "\x40\xF1\x4B\xF2");
  // The count is stored high byte first: bytes 01 02 would mean 258 blocks.
  size_t pagblks = byteAt(book, 4096 + 22) << 8 | byteAt(book, 4096 + 23);
  // The builder's count leaves out the picture block in front of it, so a count of 3 means a file
  // of 4096 + 3 * 4096 = 16384 bytes.
  EXPECT_EQ(book.size(), 4096 + pagblks * 4096);
}

TEST(ArtconvNoPictures, DebugKeepsTheWorkLists) {
  Pictures pictures;
  pictures.block().debug = 1;
  ASSERT_EQ(pictures.run(), 0);
  // Even with no pictures each list holds one line of nine zeros.
  EXPECT_EQ(ScratchDir::read(pictures.dir().file("BW000001.fbl")), "000000000\n");
  EXPECT_EQ(ScratchDir::read(pictures.dir().file("BW000001.fbg")), "000000000\n");
}

TEST(ArtconvHeader, CopyrightAndSecurityCutTo256AndFilledWithBlanks) {
  // The lengths are chosen around the 256-byte field: 200 + 100 leaves room for just 56 of the
  // y's, and 300 z's leave none for the security text. "(c) Ann" and "Secret" take 7 + 6 = 13
  // bytes, leaving 243 blanks.
  const std::string x200(200, 'x'), y100(100, 'y'), z300(300, 'z');
  const struct {
    const char* name;
    const char* copyright;
    const char* security;
    std::string expected;
  } cases[] = {
      {"both short", "(c) Ann", "Secret", "(c) AnnSecret" + std::string(243, '\x40')},
      {"security only", nullptr, "Secret", "Secret" + std::string(250, '\x40')},
      {"together too long", x200.c_str(), y100.c_str(), x200 + std::string(56, 'y')},
      {"copyright too long", z300.c_str(), "Secret", std::string(256, 'z')},
      {"none", nullptr, nullptr, std::string(256, '\x40')},
  };
  for (const auto& c : cases) {
    Pictures pictures;
    std::string copyright = c.copyright ? c.copyright : "", security = c.security ? c.security : "";
    // A row without a text passes a null pointer, not an empty string, so the null case itself is
    // tested.
    pictures.block().szCopyright = c.copyright ? copyright.data() : nullptr;
    pictures.block().szSecurity = c.security ? security.data() : nullptr;
    ASSERT_EQ(pictures.run(), 0) << c.name;
    EXPECT_EQ(ScratchDir::read(pictures.book()).substr(8, 256), c.expected) << c.name;
  }
}

// ---- the picture list ---------------------------------------------------------------

TEST(ArtconvPictureList, EveryLineGoesOnItsOwn) {
  Pictures pictures;
  const std::string longName(300, 'N');
  pictures.pictureList(
      "00000001.BMP,/nowhere/A.BMP,0,10\r\n"
      "00000002.NUL,B.PCX,0,0\r\n"
      "00000003.XYZ,C.XYZ,0,5\r\n"
      "00000004.BMP,D.BMP,0\r\n"
      "00000005.BMP," + longName + ",0,1\r\n"
      "00000006\r\n"
      "0000000A.GIF,F.GIF,0,7\r\n"
      "00000007.GIF,G.GIF,0,7\r\n");
  // Lines that are refused or pictures that fail do not change the return code; they show up only
  // in the messages.
  EXPECT_EQ(pictures.run(), 0);
  const std::vector<Message> expected = {
      {5806, "/nowhere/A.BMP"},
      {5766, "/nowhere/A.BMP"},
      {5766, "B.PCX"},  // left out by the converter, which gave the reason
      {5768, "C.XYZ XYZ"},  // the reason first
      {5766, "C.XYZ"},
      {-5720, "00000004.BMP,D.BMP,0"},
      {5715, "00000004 BMP D.BMP 0 NULL"},
      {-5720, "00000005.BMP," + longName + ",0,1"},
      {5715, "00000005 BMP " + longName + " 0 1"},
      {-5720, "00000006"},
      {5715, "00000006 NULL NULL NULL NULL"},
      {-5720, "0000000A.GIF,F.GIF,0,7"},
      {5715, "0000000A GIF F.GIF 0 7"},
      {5806, "G.GIF"},
      {5766, "G.GIF"},
  };
  // The whole vector is compared, so order counts too: a refused line gives -5720 with its text
  // and then 5715 with its split fields, NULL standing for each one absent. A name with a letter
  // in its digits, 0000000A, is refused, while 00000007 after it is still tried.
  EXPECT_EQ(pictures.messages(), expected);
  std::string part = ScratchDir::read(pictures.book());
  ASSERT_EQ(part.size(), 4096u);
  EXPECT_EQ(byteAt(part, 7), 0u) << "no picture was converted";
}

TEST(ArtconvPictureList, DebugTracesEveryLine) {
  Pictures pictures;
  pictures.block().debug = 1;
  pictures.pictureList("00000001.BMP,A.BMP,0,10\n");
  EXPECT_EQ(pictures.run(), 0);
  const std::vector<Message> expected = {
      {5715, "00000001 BMP A.BMP 0 10"}, {5822, "A.BMP"}, {5766, "A.BMP"}};
  // With debug on, 5715 also comes for a well-formed line, and the picture that cannot be found is
  // reported as 5822 instead of the 5806 seen without debug.
  EXPECT_EQ(pictures.messages(), expected);
}

TEST(ArtconvPictureList, AMissingListIsReported) {
  Pictures pictures;
  std::string missing = pictures.dir().file("none.fpi");
  pictures.block().pPICfile = missing.data();
  // The return code is positive although the message carries the same number negated; the system's
  // reason follows as a second message.
  EXPECT_EQ(pictures.run(), 5716);
  const std::vector<Message> expected = {{-5716, missing}, {-5732, std::strerror(ENOENT)}};
  EXPECT_EQ(pictures.messages(), expected);
  EXPECT_FALSE(pictures.listsExist());
}

// ---- the block ----------------------------------------------------------------------

TEST(ArtconvBlock, RequiredMembersMissing) {
  const char* names[] = {"pBOOKnam", "pABORT", "szWorkDir", "szInstanceID"};
  // Each pass uses a fresh block with exactly one member null, so a failure points to that member
  // alone.
  for (int which = 0; which < 4; ++which) {
    Pictures pictures;
    bldginit& b = pictures.block();
    if (which == 0) b.pBOOKnam = nullptr;
    if (which == 1) b.pABORT = nullptr;
    if (which == 2) b.szWorkDir = nullptr;
    if (which == 3) b.szInstanceID = nullptr;
    EXPECT_EQ(pictures.run(), 5702) << names[which];
    EXPECT_EQ(pictures.messages(), (std::vector<Message>{{-5702, ""}})) << names[which];
    EXPECT_FALSE(fs::exists(pictures.book())) << names[which];
  }
}

// ---- cancel --------------------------------------------------------------------------

TEST(ArtconvCancel, BeforeTheStart) {
  Pictures pictures;
  pictures.pictureList("00000001.BMP,A.BMP,0,10\r\n00000002.BMP,B.BMP,0,10\r\n");
  pictures.abortWord() = 1;
  // A cancel is not an error: the run returns 0, and 5700 is its only message even though two
  // pictures were listed.
  EXPECT_EQ(pictures.run(), 0);
  EXPECT_EQ(pictures.messages(), (std::vector<Message>{{5700, ""}}));
  EXPECT_EQ(pictures.abortWord(), 1) << "the caller must still see the cancel";
  EXPECT_FALSE(fs::exists(pictures.book()));
  EXPECT_FALSE(pictures.listsExist());
}

// Sets the cancel word when the first picture's message arrives, as a
// caller's thread might at any moment.
struct CancelOnFirst {
  BOOL32* word;
  std::vector<Message> seen;
  static void sink(void* context, uint32_t, int number, const char*, const char* text) {
    auto* self = static_cast<CancelOnFirst*>(context);
    self->seen.push_back({number, text});
    // 5766 is the last message for a failed picture, so the cancel falls between the first picture
    // and the second.
    if (number == 5766) *self->word = 1;
  }
};

TEST(ArtconvCancel, DuringTheLoop) {
  Pictures pictures;
  pictures.pictureList("00000001.BMP,A.BMP,0,10\r\n00000002.BMP,B.BMP,0,10\r\n");
  CancelOnFirst cancel{&pictures.abortWord(), {}};
  QvxSetErrorSink(&CancelOnFirst::sink, &cancel);
  // EXPECT lets the test go on after a failure, so the sink is still reset below before the local
  // it points to goes away.
  EXPECT_EQ(pictures.run(), 0);
  QvxSetErrorSink(nullptr, nullptr);
  // B.BMP does not appear: the word is seen before the second picture is begun.
  EXPECT_EQ(cancel.seen, (std::vector<Message>{{5806, "A.BMP"}, {5766, "A.BMP"}, {5700, ""}}));
  EXPECT_EQ(pictures.abortWord(), 1);
  EXPECT_FALSE(fs::exists(pictures.book()));
}

}  // namespace

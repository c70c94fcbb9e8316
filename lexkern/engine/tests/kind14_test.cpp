// Multi-word look-up (function 26, kind 14) on a compiled fixture: matched
// runs and their attributes, shortened runs, and damaged attribute parts.
#include "engine/kind14/kind14.h"
#include "qvx/dict/dictformat.h"
#include "qvx/dict/multiword.h"
#include "wordrequest.h"

namespace qvx::lex::engine::test {
namespace {

using dictfmt::get16;

// Compiles small dictionaries, runs function 26 on lists of elements and checks the code and
// attribute byte each element gets back. A test builds an image in memory, activates it under a
// file name and passes the returned token to lookUp. The damage and second-step tests first change
// bytes of the image at offsets that layoutOf works out. kBlock is both the block size those
// images are compiled with and the factor in the offsets, so the two uses must stay equal.
constexpr uint32_t kBlock = 64;

// The attributes differ so that one image reaches both match codes: a run found with attribute 1
// answers 73, one with attribute 0 answers 62. The three-word entry serves the run that stops
// early.
std::vector<uint8_t> multiWordImage() {
  dictc::CompileOptions o;
  o.blockSize = kBlock;
  o.multiWords = {{"ice cream", 1}, {"New York", 0}, {"hot dog stand", 1}};
  return lex::test::compileList("house\tnoun\nice\tnoun\ncream\tnoun\n", o);
}

class Kind14Test : public EngineTest {
 protected:
  WordRequest lookUp(const std::vector<std::string>& words, uint8_t token) {
    return WordRequest(26, handle_, words, {token});
  }
  static std::vector<uint8_t> dataBytes(const WordRequest& rq) {
    std::vector<uint8_t> out;
    for (const LX_ELEMENT& e : rq.elements) out.push_back(e.lx_databyte);
    return out;
  }
};

TEST_F(Kind14Test, RunsOfElementsFoundAsOneEntry) {
  uint8_t token = activate("multi.dic", multiWordImage());
  struct Case {
    std::vector<std::string> words;
    uint8_t lastClass;  // lx_trail of the last element
    uint16_t rc;        // the last element's
    std::vector<uint16_t> elements;
    std::vector<uint8_t> attributes;
  } cases[] = {
      {{"ice", "cream"}, 0, 73, {73, 73}, {1, 1}},
      {{"new", "york"}, 0, 62, {62, 62}, {0, 0}},        // attribute 0; case does not matter
      {{"ice", "cream", "cone"}, 0, 87, {73, 73, 87}, {1, 1, 0}},
      {{"ice", "cream", "-"}, 28, 87, {73, 73, 87}, {1, 1, 0}},  // shortened past the joining class
      {{"the", "ice", "cream"}, 0, 73, {87, 73, 73}, {0, 1, 1}},
      {{"hot", "dog"}, 0, 87, {87, 87}, {0, 0}},         // a beginning of an entry is no match
      {{"house"}, 0, 87, {87}, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words[0] + " " + c.words.back());
    WordRequest rq = lookUp(c.words, token);
    rq.elements.back().lx_trail = c.lastClass;
    // The request answers with the last element's code: "ice cream cone" gives 87 although its
    // first two elements got 73.
    EXPECT_EQ(rq.run(), c.rc);
    EXPECT_EQ(rq.codes(), c.elements);
    // An attribute of 0 looks like no match here, so only the codes 62 and 87 tell "new york" from
    // "hot dog".
    EXPECT_EQ(dataBytes(rq), c.attributes);
    for (const LX_ELEMENT& e : rq.elements) EXPECT_EQ(e.lx_type, 1);
  }
}

// "ice" is a word of this list, so 65 reports the lack of multi-word entries, not a word that was
// not found.
TEST_F(Kind14Test, NoMultiWordDictionaryAnswers65) {
  uint8_t token = activate("plain.dic", lex::test::compileList("ice\tnoun\n"));
  WordRequest rq = lookUp({"ice"}, token);
  EXPECT_EQ(rq.run(), 65);
  EXPECT_EQ(rq.codes(), std::vector<uint16_t>{65});
}

// Where the multi-word section's blocks lie in an image.
struct Layout {
  size_t head, index, data;
};
// The section is one head block, then its word blocks, one index block and the data. With start 5
// and one word block, head is 5 * 64 = 320, index 7 * 64 = 448 and data 8 * 64 = 512.
Layout layoutOf(const std::vector<uint8_t>& image) {
  size_t start = get16(image.data() + multiword::kSectionStart);
  size_t words = get16(image.data() + start * kBlock + multiword::kWordBlocks);
  return {start * kBlock, (start + 1 + words) * kBlock, (start + 2 + words) * kBlock};
}

TEST_F(Kind14Test, ADamagedAttributePartIsAFaultNeverAReadPastTheBlock) {
  struct Case {
    const char* what;
    void (*damage)(std::vector<uint8_t>&, const Layout&);
  } cases[] = {
      {"counts of 15 run past the block",
       [](std::vector<uint8_t>& b, const Layout& l) { std::fill_n(b.begin() + l.data, kBlock, 0xFF); }},
      {"an index too long for its block",
       [](std::vector<uint8_t>& b, const Layout& l) { b[l.index] = 0xFF, b[l.index + 1] = 0xFF; }},
      {"an index past the section",
       [](std::vector<uint8_t>& b, const Layout& l) { b[l.index + 1] = 5; }},
      {"an index whose first entry is above the entry",
       [](std::vector<uint8_t>& b, const Layout& l) { b[l.index + 13] = 9; }},
      {"a zero count",
       [](std::vector<uint8_t>& b, const Layout& l) { std::fill_n(b.begin() + l.data, kBlock, 0); }},
      {"word blocks beyond the section",
       [](std::vector<uint8_t>& b, const Layout& l) { b[l.head + multiword::kWordBlocks] = 0x7F; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs its own context, because a context keeps the first fault recorded in it and
    // a later case would only see that one again.
    LX_HNLPSERV own = lex::test::startContext();
    ASSERT_EQ(NlpSetSearchPath(own, dir_.c_str()), 73);
    // activate and lookUp work on handle_, so the case's context takes its place until the second
    // swap, which also hands it back to own for ending.
    std::swap(own, handle_);
    std::vector<uint8_t> image = multiWordImage();
    // The offsets are worked out before the damage is done, so the case that overwrites the word
    // block count still writes to the right place.
    c.damage(image, layoutOf(image));
    uint8_t token = activate("damaged.dic", image);
    WordRequest rq = lookUp({"new", "york"}, token);
    // Undamaged, this run would answer 62, as in the first test.
    EXPECT_EQ(rq.run(), 86);
    EXPECT_EQ(rq.cb.lx_unexpected_ln, kFaultMultiWord);
    std::swap(own, handle_);
    EXPECT_EQ(lex::test::endContext(own), 73);
  }
}

TEST_F(Kind14Test, TheSecondStepSearchesTheRunAsTheLanguageRewritesIt) {
  // A language whose rewrite reads a capital U followed by E as Ü.
  auto image = [](uint16_t language, bool secondStep) {
    dictc::CompileOptions o;
    o.blockSize = kBlock;
    o.language = language;
    o.multiWords = {{"Z\xC3\xBCrich See", 1}};
    std::vector<uint8_t> b = lex::test::compileList("see\tnoun\n", o);
    // The flag is set in the finished image with an OR, which keeps the section's other flags. The
    // rewrite turns ZUERICH into ZÜRICH, which then matches the entry whatever its case.
    if (secondStep) b[layoutOf(b).head + multiword::kFlags] |= multiword::kFlagSecondStep;
    return b;
  };
  struct Case {
    uint16_t language;
    bool secondStep;
    std::vector<std::string> words;
    uint16_t rc;
  } cases[] = {
      {4839, true, {"ZUERICH", "SEE"}, 73},
      {4839, true, {"z\x81rich", "see"}, 73},  // as it stands, by the first step (page 850)
      {4839, false, {"ZUERICH", "SEE"}, 87},    // the section does not ask for the step
      {6011, true, {"ZUERICH", "SEE"}, 87},     // a language without the rewrite
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words[0] + " " + std::to_string(c.language) + (c.secondStep ? " step" : ""));
    // The cases share one context, so the counter gives each image a file name of its own.
    uint8_t token = activate("second" + std::to_string(n++) + ".dic", image(c.language, c.secondStep));
    WordRequest rq = lookUp(c.words, token);
    EXPECT_EQ(rq.run(), c.rc);
    EXPECT_EQ(rq.codes(), std::vector<uint16_t>(2, c.rc == 73 ? 73 : 87));
  }
}

}  // namespace
}  // namespace qvx::lex::engine::test

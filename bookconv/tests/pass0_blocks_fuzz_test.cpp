// Block tags, attributes and text in any order through pass 0: every input
// ends with pass 0 done or a numbered stop of the conversion, never in a
// crash, a hang or an exhausted stack.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "blocks_testkit.h"

namespace qvx::conv {
namespace {

// One generator, seeded once, feeds every choice: document() strings blocks together, block()
// picks a form, and content() and items() call back into block() for nesting. Adding or removing a
// single draw therefore changes everything generated after it.
class BlockMaker {
 public:
  explicit BlockMaker(uint32_t seed) : rng_(seed) {}

  // Blocks as a writer of BIF makes them, nested at random, with a few
  // bytes damaged here and there.
  std::string document() {
    std::string bif;
    const int blocks = 1 + pick(8);
    for (int i = 0; i < blocks; ++i) bif += block(0);
    for (int damage = pick(4); damage > 0; --damage) {
      // The extra one lets the position equal the length, so an insertion can also land after the
      // last byte; the erase branch excludes that position. The byte put in is 1 to 255, so no
      // zero byte comes from the damage.
      const size_t at = rng_() % (bif.size() + 1);
      if (pick(2) == 0 && at < bif.size())
        bif.erase(at, 1 + pick(3));
      else
        bif.insert(at, std::string(1, static_cast<char>(1 + rng_() % 255)));
    }
    return bif;
  }

 private:
  // Gives 0 to n - 1, so n must be above zero. The unsigned remainder keeps the result from going
  // negative.
  int pick(int n) { return static_cast<int>(rng_() % static_cast<uint32_t>(n)); }

  // Attributes that the tag takes, now and then one that it does not.
  std::string attributes(const std::string& name) {
    // Each name has a blank on both sides, including the first and last in a row, because the
    // lookup searches for the name with its blanks.
    static const struct {
      const char* tags;
      const char* attribute;
    } kAttributes[] = {
        {" p fig figcap note caution fn xmp ol ul sl dl gl ", " blines=480"},
        {" p figcap note caution xmp li ", " lborder='solid'"},
        {" p figcap note caution xmp ", " rborder='solid'"},
        {" p note caution xmp ", " bborder='solid'"},
        {" p xmp ", " tborder='dotted'"},
        {" p ", " halign='center'"},
        {" p fig figcap note caution xmp ol ul li ", " offset=288"},
        {" p fig note ol ul li ", " floffset=144"},
        {" ol ul sl dl gl ", " spacing=2"},
        {" ol ul sl ", " bwidth=432"},
        {" ol ul sl dl gl ", " leftoff=144"},
        {" ol ", " seq='R. a) A.'"},
        {" ul ", " seq='o -'"},
        {" li ", " nomen='<sym char=183>'"},
        {" dl ", " tsize=2880"},
        {" dl ", " break='all'"},
        {" dl ", " break='fit'"},
        {" dl gl ", " termhi=7"},
        {" fig figcap fn h2 toc ", " id='x'"},
        {" header ", " page=1"},
    };
    std::string a;
    // With the blanks, "fig" becomes " fig " and does not match a row that lists only figcap.
    const std::string key = " " + name + " ";
    // Each matching row is drawn separately with a chance of one in three, so a tag can carry
    // several attributes, in table order. A dl can even get break='all' and break='fit' together.
    for (const auto& row : kAttributes)
      if (std::string(row.tags).find(key) != std::string::npos && pick(3) == 0) a += row.attribute;
    if (pick(25) == 0) a += " bogus=1";
    return a;
  }

  std::string text() {
    static const char* const kTexts[] = {"Cleat", "a winch <hp2>pulls</hp2> the rope", "one\ntwo", "x<hrt>y",
                                         "<sym char=169> sign", ""};
    return kTexts[pick(static_cast<int>(std::size(kTexts)))];
  }

  std::string tag(const char* name) { return std::string("<") + name + attributes(name) + ">"; }

  // Depth ends the recursion: content at depth 5 can still add blocks of depth 6, but content at
  // depth 6 is text alone.
  std::string content(int depth) {
    std::string c = text();
    if (depth < 6)
      for (int n = pick(3); n > 0; --n) c += block(depth + 1);
    return c;
  }

  // The sixteen forms are equally likely, with 15 falling to the default. Depth is passed on
  // unchanged here and grows only in content().
  std::string block(int depth) {
    switch (pick(16)) {
      case 0: return tag("p") + text();
      case 1: return tag("ol") + items(depth) + "</ol>";
      case 2: return tag("ul") + items(depth) + "</ul>";
      case 3: return tag("sl") + items(depth) + "</sl>";
      case 4: return tag("dl") + (pick(2) ? tag("dthd") + text() + tag("ddhd") + text() : "") + terms("dt", "dd") + "</dl>";
      case 5: return tag("gl") + (pick(2) ? tag("grpsep") + text() : "") + terms("gt", "gd") + "</gl>";
      case 6: return tag("fig") + (pick(2) ? tag("figcap") + text() : "") + (pick(2) ? tag("p") + text() : "") + "</fig>";
      case 7: return tag("figcap") + text();
      case 8: return tag("note") + content(depth) + "</note>";
      case 9: return tag("caution") + content(depth) + "</caution>";
      case 10: return tag("fn") + content(depth) + "</fn>";
      case 11: return tag("xmp") + text() + "</xmp>";
      case 12: return tag("header") + content(depth) + "</header>";
      case 13: return tag("h2") + text();
      case 14: return tag("artalt") + content(depth) + "</artalt>";
      default: return tag("toc") + text();
    }
  }

  // Zero to three items, so a list may be empty. No end tag is written for an item; the next li or
  // the end of the list follows it directly.
  std::string items(int depth) {
    std::string all;
    for (int n = pick(4); n > 0; --n) all += tag("li") + content(depth);
    return all;
  }

  std::string terms(const char* term, const char* description) {
    std::string all;
    for (int n = pick(4); n > 0; --n) all += tag(term) + text() + tag(description) + text();
    return all;
  }

  std::mt19937 rng_;
};

TEST(BlocksFuzz, Pass0EndsOnAnyMixOfBlocks) {
  // The fixed seed repeats the same run of documents in each execution of a build, and sharing one
  // maker across the rounds lets each round continue the sequence.
  BlockMaker maker(10);
  int done = 0;
  for (int round = 0; round < 1500; ++round) {
    const std::string input = maker.document();
    const test::BlockRun run = test::runBlocks(input);
    if (run.code == 0)
      ++done;
    else
      EXPECT_FALSE(run.messages.empty()) << input;  // a stop always comes with its message
  }
  // The maker's documents are mostly sound: many get through whole.
  EXPECT_GT(done, 100);
}

TEST(BlocksFuzz, DeepNestingStopsWithAMessage) {
  // None of these openings is ever closed, and some add two or three levels per repetition. Only a
  // nonzero code and some message are required here, since the stop may differ by tag.
  for (const char* level : {"<ol><li>x", "<note>", "<fn>", "<ul><li><caution>", "<dl><dt>a<dd>b<gl>"}) {
    std::string input;
    for (int i = 0; i < 5000; ++i) input += level;
    const test::BlockRun run = test::runBlocks(input);
    EXPECT_NE(run.code, 0) << level;
    EXPECT_FALSE(run.messages.empty()) << level;
  }
  std::string deep;
  for (int i = 0; i < 5000; ++i) deep += "<ol><li>x";
  const test::BlockRun run = test::runBlocks(deep);
  EXPECT_EQ(run.code, 5379);
  // Must be an ASSERT, because the next line dereferences the pointer.
  ASSERT_NE(run.message(-5379), nullptr);
  EXPECT_EQ(run.message(-5379)->text, "100");
  // Nesting as deep as a book's passes.
  std::string fine;
  // The counterpart to the stop above: 40 lists, each inside the item of the one before, must
  // convert with code 0. Closing the lists is enough, as the items take no end tag.
  for (int i = 0; i < 40; ++i) fine += "<ol><li>x";
  for (int i = 0; i < 40; ++i) fine += "</ol>";
  EXPECT_EQ(test::runBlocks(fine).code, 0);
}

}  // namespace
}  // namespace qvx::conv

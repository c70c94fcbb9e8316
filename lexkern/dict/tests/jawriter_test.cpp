// The compiler's Japanese writers read back by the library: a JS dictionary
// opened with its index and table entries, every word of a JU list found
// with its categories.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "dict/japanese/jadict.h"
#include "dictfixture.h"
#include "qvx/dictc/japanese.h"

namespace qvx::lex::test {
namespace {

using dictc::ja::JaWord;

class JapaneseWriters : public ActivateTest {
 protected:
  Context& context() { return *findContext(handle_); }
};

TEST_F(JapaneseWriters, EngineOpensTheIndexedDictionaryWritten) {
  std::vector<JaWord> words = {{"\x93\xFA\x96\x7B", 1}, {"\x93\xFA", 2}, {"\x8C\xEA", 4}};
  std::vector<uint8_t> file;
  std::string error;
  ASSERT_TRUE(dictc::ja::writeJsDictionary(words, {22, 256}, file, error)) << error;
  std::string path = write("engine.dic", file);
  JsDict* dict = nullptr;
  JaReport report;
  EXPECT_EQ(NlpOpenJsDict(context(), path.c_str(), dict, report), 73);
  EXPECT_EQ(report.kind, 6);
  EXPECT_EQ(report.level, 22);
  EXPECT_EQ(report.language, kJapanese);
  ASSERT_NE(dict, nullptr);
  EXPECT_EQ(dict->indexCount, 2u);  // 日 and 語
  EXPECT_EQ(dict->tableEntry[0], 8);
  EXPECT_EQ(dict->tableEntry[3], 20);
  EXPECT_EQ(NlpCloseJsDict(dict), 73);
  // What the layout cannot hold is refused, not written wrong.
  EXPECT_FALSE(dictc::ja::writeJsDictionary(words, {24, 512}, file, error));
  EXPECT_FALSE(dictc::ja::writeJsDictionary({{"a\x88", 1}}, {}, file, error));
  EXPECT_FALSE(dictc::ja::writeJsDictionary({{"\x88\x9F", uint64_t{1} << 32}}, {}, file, error));
}

// Every word of one to three kanji from a set of eight, each with two
// categories that follow from its place in the list.
std::map<std::string, uint64_t> kanjiWords() {
  std::map<std::string, uint64_t> words;
  auto kanji = [](int i) { return std::string{'\x88', static_cast<char>(0x9F + i)}; };
  for (int a = 0; a < 8; ++a)
    for (int b = -1; b < 8; ++b)
      for (int c = -1; c < 8; ++c) {
        if (b < 0 && c >= 0) continue;
        std::string w = kanji(a) + (b < 0 ? "" : kanji(b)) + (c < 0 ? "" : kanji(c));
        size_t n = words.size();
        words[w] = uint64_t{1} << (n % 32) | uint64_t{1} << ((n * 7) % 32);
      }
  return words;
}

TEST_F(JapaneseWriters, EngineReadsEveryWordOfTheListWrittenWithItsCategories) {
  std::map<std::string, uint64_t> input = kanjiWords();
  input["\x8C\xEA"] = uint64_t{1} << 37 | 1;  // categories 38 and 1
  std::vector<JaWord> words;
  for (const auto& [w, c] : input) words.push_back({w, c});
  std::string text, error;
  ASSERT_TRUE(dictc::ja::writeJuList(words, text, error)) << error;
  EXPECT_EQ(text.substr(0, text.find('\n')), "QVXWL1.0 K7\x1CJAPANESE");
  std::string path = write("user.jpn", std::vector<uint8_t>(text.begin(), text.end()));
  JuDict* dict = nullptr;
  JaReport report;
  ASSERT_EQ(NlpOpenJuDict(context(), path.c_str(), dict, report), 73);
  for (const auto& [w, c] : input) {
    std::vector<uint16_t> codes;
    for (size_t i = 0; i < w.size(); i += 2)
      codes.push_back(static_cast<uint16_t>(static_cast<uint8_t>(w[i]) << 8 | static_cast<uint8_t>(w[i + 1])));
    uint32_t node = juFindWord(*dict, codes.data(), codes.size());
    ASSERT_NE(node, 0u) << w;
    uint64_t mask = 0;
    for (int k = 1; k <= 38; ++k)
      if (dict->nodes[node].mask[(k - 1) / 8] & (0x80 >> ((k - 1) % 8))) mask |= uint64_t{1} << (k - 1);
    EXPECT_EQ(mask, c) << w;
  }
  NlpCloseJuDict(dict);
  EXPECT_FALSE(dictc::ja::writeJuList({{"\x8C\xEA", uint64_t{1} << 38}}, text, error));
}

}  // namespace
}  // namespace qvx::lex::test

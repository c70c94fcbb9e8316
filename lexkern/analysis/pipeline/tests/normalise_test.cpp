// The word normalisation (lx_word_mod_f 1): accented letters to their base
// letters, spelled out where a language does so, on the real code pages.
#include <iconv.h>

#include "pipefix.h"
#include "text/codepage.h"

namespace qvx::lex::test {
namespace {

// UTF-8 text in a code page, by glibc's iconv.
std::string inPage(const std::string& utf8, const char* page) {
  iconv_t cd = iconv_open(page, "UTF-8");
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << page;
  std::string in = utf8;
  // Two bytes for each input byte plus 4 leave room to spare; the resize below cuts the rest.
  // "Mädchen" is 8 bytes in UTF-8, so out has 20; 7 are written, room ends at 13, and 20 - 13
  // gives 7.
  std::string out(in.size() * 2 + 4, '\0');
  char* src = in.data();
  char* dst = out.data();
  size_t left = in.size(), room = out.size();
  EXPECT_NE(iconv(cd, &src, &left, &dst, &room), static_cast<size_t>(-1)) << utf8;
  iconv_close(cd);
  out.resize(out.size() - room);
  return out;
}

class NormaliseTest : public PipeFixture {
 protected:
  // The code page is selected on the handle first, because NlpNormaliseWord gets only the context
  // and no page. A negative result fails the test and gives an empty string.
  std::string normalised(uint16_t language, uint16_t codePage, const char* iconvPage,
                         const std::string& utf8) {
    EXPECT_EQ(NlpSelectCodePage(handle_, codePage), 73);
    std::string bytes = inPage(utf8, iconvPage);
    unsigned char out[128];
    int n = NlpNormaliseWord(*ctx_, language, reinterpret_cast<const unsigned char*>(bytes.data()),
                             static_cast<uint16_t>(bytes.size()), out, sizeof out);
    EXPECT_GE(n, 0);
    return std::string(reinterpret_cast<char*>(out), n < 0 ? 0 : n);
  }
};

// page and iconvPage must name the same code page, as input and expected text are both converted
// with iconvPage and compared as bytes.
TEST_F(NormaliseTest, LanguageRows) {
  struct Row {
    uint16_t language;
    uint16_t page;
    const char* iconvPage;
    const char* in;
    const char* out;
  };
  // Each input is one call, blanks included. In the row with three capital sigmas only the one at
  // the very end becomes the final form; the other two become the ordinary small sigma.
  const Row rows[] = {
      {4841, 850, "CP850", "Mädchen", "Maedchen"},
      {4841, 850, "CP850", "Straße", "Strasse"},
      {4841, 850, "CP850", "Öl Übel", "Oel Uebel"},
      {4839, 850, "CP850", "Straße", "Strase"},  // Swiss German writes ss itself
      {4714, 850, "CP850", "Blåbærsøl", "Blaabaersoel"},
      {14122, 850, "CP850", "Ærø", "Aeroe"},
      {18835, 850, "CP850", "Smörgåsbord", "Smoergaasbord"},
      {18835, 850, "CP850", "Ängel", "Aengel"},
      {6011, 850, "CP850", "café naïve", "cafe naive"},
      {5942, 869, "CP869", "άνθρωπος", "ανθρωπος"},
      {5942, 869, "CP869", "ΟΔΟΣ ΣΟΣ", "ΟΔΟσ σΟς"},
      {5942, 869, "CP869", "ώρα ύλη", "ωρα υλη"},
  };
  for (const Row& r : rows)
    EXPECT_EQ(normalised(r.language, r.page, r.iconvPage, r.in), inPage(r.out, r.iconvPage))
        << r.language << " " << r.in;
}

TEST_F(NormaliseTest, FullBufferIsReported) {
  EXPECT_EQ(NlpSelectCodePage(handle_, 850), 73);
  std::string bytes = inPage("äää", "CP850");
  unsigned char out[6];
  // Three letters that each become "ae" make 6 bytes, exactly the size of out, and that already
  // counts as full.
  EXPECT_EQ(NlpNormaliseWord(*ctx_, 4841, reinterpret_cast<const unsigned char*>(bytes.data()), 3,
                             out, sizeof out),
            -1);
}

// In the pipeline, the record texts are normalised; the token keeps its text.
TEST_F(NormaliseTest, RecordTextsAreNormalisedWhenAsked) {
  std::string word = inPage("Mädchen", "CP850");
  // The reply is keyed by the accented word, so the look-up has to use the text before
  // normalisation. Reading code 2 gives the class 64 shown below.
  fake::fakeEngine().morphReplies[word] = morphReply(word, {{2, {word}}});
  addText(word);
  LX_CB cb = analyse();
  cb.lx_lang_code = 4841;
  cb.lx_word_mod_f = 1;
  cb.lx_wordre_f = 1;
  std::vector<Out> out = output(send(cb));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].text, word);
  EXPECT_EQ(shownOut(out), "Maedchen:64 =Maedchen");
}

}  // namespace
}  // namespace qvx::lex::test

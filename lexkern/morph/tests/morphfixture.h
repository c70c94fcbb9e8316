// Dictionaries with morphology, a context on code page 500 with them
// activated, requests of functions 17, 18 and 25, and the reply reader of
// the book file builder.
#pragma once
#include <string>
#include <vector>

#include <iconv.h>

#include "context/context.h"
#include "dict/dict.h"
#include "dict/wordcache.h"
#include "dictfixture.h"
#include "morph/morph.h"
#include "qvx/dict/dictformat.h"
#include "qvx/lexkern/lettercode.h"

namespace qvx::lex::test {

// The base forms of a function-17 reply, walked the way the book file
// builder walks it: the word (length byte and text), a group count, and per
// group a 13-byte head whose last byte counts the forms, the forms (length
// byte and text), a byte k and 4 x k bytes skipped. Texts come back in UTF-8
// (from page 500 unless another decoder is given).
inline std::vector<std::string> builderForms(const uint8_t* reply, size_t used,
                                             std::string (*decode)(const std::string&) = nullptr) {
  std::vector<std::string> forms;
  size_t at = 0;
  auto need = [&](size_t n) { return at + n <= used; };
  if (!need(1)) return {"<short>"};
  at += 1 + reply[at];
  if (!need(1)) return {"<short>"};
  int groups = reply[at++];
  for (int g = 0; g < groups; ++g) {
    if (!need(13)) return {"<short>"};
    int f = reply[at + 12];
    at += 13;
    for (int i = 0; i < f; ++i) {
      if (!need(1) || !need(1 + size_t{reply[at]})) return {"<short>"};
      std::string text(reinterpret_cast<const char*>(reply + at + 1), reply[at]);
      forms.push_back(decode ? decode(text) : dictc::fromPage500(text));
      at += 1 + reply[at];
    }
    if (!need(1) || !need(1 + 4 * size_t{reply[at]})) return {"<short>"};
    at += 1 + 4 * size_t{reply[at]};
  }
  if (at != used) forms.push_back("<trailing bytes>");
  return forms;
}

// English: verbs with four form slots and their descriptors, an irregular
// plural, a word that is its own only form, a noun that is also a verb.
inline const char* kEnglish =
    "@descriptors\tverb\tINF\t3SG\tPAST|PART\tING\n"
    "walk\tverb\twalks\twalked\twalking\n"
    "run\tverb\truns\tran\trunning\n"
    "mouse\tnoun\tmice\n"
    "the\tdet\n"
    "dog\tnoun\tdogs\n"
    "dog\tverb\tdogs\tdogged\tdogging\n";

// UTF-8 text in the named set, by iconv; a stateful set (a host page)
// closes its last shift.
inline std::string inCharset(const std::string& utf8, const char* charset) {
  iconv_t cd = iconv_open(charset, "UTF-8");
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(static_cast<intptr_t>(-1))) << charset;
  std::string out(utf8.size() * 3 + 8, '\0');
  char* in = const_cast<char*>(utf8.data());
  char* o = out.data();
  size_t inLeft = utf8.size(), outLeft = out.size();
  EXPECT_NE(iconv(cd, &in, &inLeft, &o, &outLeft), static_cast<size_t>(-1)) << utf8;
  iconv(cd, nullptr, nullptr, &o, &outLeft);
  iconv_close(cd);
  out.resize(out.size() - outLeft);
  return out;
}

// Shift-JIS bytes of UTF-8 text, by iconv's own Shift-JIS.
inline std::string sjis(const std::string& utf8) { return inCharset(utf8, "SHIFT_JIS"); }

class MorphTest : public DictTest {
 protected:
  void SetUp() override {
    DictTest::SetUp();
    handle_ = startOwnContext();
  }
  void TearDown() override {
    DictTest::TearDown();
  }
  // Compiles a list with descriptors: the file's bytes.
  std::vector<uint8_t> compile(const char* list, dictc::CompileOptions o = {}) {
    std::istringstream in(list);
    std::vector<dictc::LemmaEntry> lemmas;
    std::string error;
    EXPECT_TRUE(dictc::readLemmaList(in, lemmas, error, &o.descriptors)) << error;
    std::vector<uint8_t> image;
    EXPECT_TRUE(dictc::compileDictionary(lemmas, o, image, error)) << error;
    return image;
  }
  // Compiles a list with descriptors and activates it: its token.
  uint8_t activate(const char* list, const std::string& name = "en.dic", dictc::CompileOptions o = {}) {
    return activateFile(write(name, compile(list, o)));
  }
  // Compiles a list (UTF-8) in the double-byte word form of a page (932
  // unless given) and activates it: its token.
  uint8_t activateWide(const char* list, uint16_t language = 10564, const std::string& name = "ja.dic",
                       uint16_t page = 932) {
    std::istringstream in(list);
    std::vector<dictc::LemmaEntry> lemmas;
    std::string error;
    EXPECT_TRUE(dictc::readLemmaList(in, lemmas, error)) << error;
    EXPECT_TRUE(dictc::toWideWordForms(lemmas, page, error)) << error;
    dictc::CompileOptions o;
    o.language = language;
    std::vector<uint8_t> image;
    EXPECT_TRUE(dictc::compileDictionary(lemmas, o, image, error)) << error;
    return activateFile(write(name, image));
  }
  // Activates a dictionary file: its token.
  uint8_t activateFile(std::string path) {
    LX_CB cb = request(9, handle_);
    LX_ACTIVATE_REPLY reply{};
    cb.lx_dict_names_p = path.data();
    cb.lx_reply_p = &reply;
    cb.lx_reply_size = sizeof reply;
    NlpEntry(&cb);
    EXPECT_EQ(cb.lx_rc, 73);
    return reply.dict_token;
  }
  DictRecord& record(uint8_t token) {
    return *static_cast<DictRecord*>(findContext(handle_)->dicts[token - 1].dictionary);
  }
  // One request on the word(s) in UTF-8, one element each.
  LX_CB morphRequest(uint16_t function, std::vector<std::string> words, std::vector<uint8_t> tokens) {
    texts_.clear();
    for (const std::string& w : words) texts_.push_back(dictc::toPage500(w));
    elements_.assign(texts_.size(), LX_ELEMENT{});
    for (size_t i = 0; i < texts_.size(); ++i) {
      elements_[i].lx_data_p = reinterpret_cast<LX_UCHAR*>(texts_[i].data());
      elements_[i].lx_data_len = static_cast<LX_USHORT>(texts_[i].size());
      elements_[i].lx_type = 1;
    }
    LX_CB cb = request(function, handle_);
    cb.lx_num_cpg = 500;
    cb.lx_elt_format = 1;
    cb.lx_elements_p = elements_.data();
    cb.lx_elements_ct = static_cast<LX_USHORT>(elements_.size());
    cb.lx_dict_tkns_ct = static_cast<LX_USHORT>(tokens.size());
    for (size_t i = 0; i < tokens.size() && i < LX_MAX_DICT_TKNS; ++i) cb.lx_dict_tkns[i] = tokens[i];
    reply_.assign(4096, 0xEE);
    cb.lx_reply_p = reply_.data();
    cb.lx_reply_size = static_cast<LX_UINT>(reply_.size());
    return cb;
  }
  std::vector<std::string> forms(const LX_CB& cb) { return builderForms(reply_.data(), cb.lx_reply_used); }
  // The reply's bytes as written, for hand-worked layouts.
  std::vector<uint8_t> bytes(const LX_CB& cb) { return {reply_.begin(), reply_.begin() + cb.lx_reply_used}; }

  LX_HNLPSERV handle_ = 0;
  std::vector<std::string> texts_;
  std::vector<LX_ELEMENT> elements_;
  std::vector<uint8_t> reply_;
};

}  // namespace qvx::lex::test

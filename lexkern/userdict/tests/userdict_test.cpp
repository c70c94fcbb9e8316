// User dictionaries through the request entry: created, words added and
// looked up, read out a part at a time, saved as text or module files,
// activated again; refusals, derived entries and failures mid-save.
#include <cstring>
#include <string>
#include <vector>

#include "context/rows.h"
#include "qvx/os.h"
#include "userdict/infoblock.h"
#include "userfixture.h"

namespace qvx::lex::test {
namespace {

using userdict::Info;
using userdict::Piece;

uint16_t anyTokLanguage(Context&, uint16_t) { return kRcOk; }

// A word to add and what goes with it (pieces in letter codes).
struct Word {
  Word(std::string t, Piece h = {}, Piece m = {}, Piece s = {}, Piece u = {}, uint16_t eos = 0)
      : text(std::move(t)), hyph(std::move(h)), morp(std::move(m)), syn(std::move(s)), user(std::move(u)),
        abbrEos(eos) {}
  Word() = default;
  std::string text;
  Piece hyph, morp, syn, user;
  uint16_t abbrEos = 0;
};

// Piece concatenation for the fixtures.
Piece operator+(Piece a, const Piece& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class UserDictRequests : public UserDictTest {
 protected:
  void SetUp() override {
    UserDictTest::SetUp();
    // Function 11 sets the tokenizer's language first; text analysis is
    // not what these tests are about.
    ownOps(handle_).analysis.setTokLanguage = anyTokLanguage;
  }
  LX_CB block(uint16_t function, std::vector<uint8_t> tokens = {}) {
    LX_CB cb = request(function, handle_);
    cb.lx_dict_tkns_ct = static_cast<LX_USHORT>(tokens.size());
    for (size_t i = 0; i < tokens.size() && i < LX_MAX_DICT_TKNS; ++i) cb.lx_dict_tkns[i] = tokens[i];
    cb.lx_elt_format = 1;
    return cb;
  }
  uint16_t create(const std::string& name, uint16_t language = 6011) {
    LX_CB cb = block(11);
    name_ = name;
    cb.lx_dict_names_p = name_.data();
    cb.lx_lang_code = language;
    cb.lx_reply_p = &reply_;
    cb.lx_reply_size = sizeof reply_;
    NlpEntry(&cb);
    return cb.lx_rc;
  }
  // Function 13 (or 21) with one element a word; the words' own codes go
  // into `wordRcs`.
  uint16_t edit(uint16_t function, uint8_t token, const std::vector<Word>& words, uint16_t confRes = 1,
                std::vector<uint16_t>* wordRcs = nullptr) {
    std::vector<LX_ELEMENT> elements(words.size());
    std::vector<LX_ADDINFO> infos(words.size());
    std::vector<Word> w = words;
    for (size_t i = 0; i < w.size(); ++i) {
      LX_ADDINFO& r = infos[i];
      r = {};
      r.AbbrEOS = w[i].abbrEos;
      r.HyphLength = static_cast<LX_USHORT>(w[i].hyph.size()), r.HyphData = w[i].hyph.data();
      r.MorpLength = static_cast<LX_USHORT>(w[i].morp.size()), r.MorpData = w[i].morp.data();
      r.SynLength = static_cast<LX_USHORT>(w[i].syn.size()), r.SynData = w[i].syn.data();
      r.UserLength = static_cast<LX_USHORT>(w[i].user.size()), r.UserData = w[i].user.data();
      elements[i] = {};
      elements[i].lx_data_p = reinterpret_cast<LX_UCHAR*>(w[i].text.data());
      elements[i].lx_data_len = static_cast<LX_USHORT>(w[i].text.size());
      elements[i].lx_info_p = &infos[i];
    }
    LX_CB cb = block(function, {token});
    cb.lx_elements_p = elements.data();
    cb.lx_elements_ct = static_cast<LX_USHORT>(elements.size());
    cb.lx_conf_res = confRes;
    NlpEntry(&cb);
    if (wordRcs)
      for (const LX_ELEMENT& e : elements) wordRcs->push_back(e.lx_rc);
    return cb.lx_rc;
  }
  // Function 1 on words (one element each): the request's code and each
  // element's.
  uint16_t verify(std::vector<uint8_t> tokens, std::vector<std::string> words, std::vector<uint16_t>& wordRcs) {
    std::vector<LX_ELEMENT> elements(words.size());
    for (size_t i = 0; i < words.size(); ++i) {
      elements[i] = {};
      elements[i].lx_data_p = reinterpret_cast<LX_UCHAR*>(words[i].data());
      elements[i].lx_data_len = static_cast<LX_USHORT>(words[i].size());
    }
    LX_CB cb = block(1, tokens);
    cb.lx_elements_p = elements.data();
    cb.lx_elements_ct = static_cast<LX_USHORT>(elements.size());
    cb.lx_spell_ver_f = 1;
    NlpEntry(&cb);
    wordRcs.clear();
    for (const LX_ELEMENT& e : elements) wordRcs.push_back(e.lx_rc);
    return cb.lx_rc;
  }
  uint16_t add(uint8_t token, const std::vector<Word>& words, uint16_t confRes = 1) {
    return edit(13, token, words, confRes);
  }
  // Function 24: the code, and for a user entry what the reply holds.
  uint16_t lookup(std::vector<uint8_t> tokens, std::string word, Word* found = nullptr, uint8_t* foundIn = nullptr) {
    LX_ELEMENT el{};
    el.lx_data_p = reinterpret_cast<LX_UCHAR*>(word.data());
    el.lx_data_len = static_cast<LX_USHORT>(word.size());
    LX_CB cb = block(24, tokens);
    cb.lx_elements_p = &el;
    cb.lx_elements_ct = 1;
    cb.lx_reply_p = area_;
    cb.lx_reply_size = sizeof area_;
    NlpEntry(&cb);
    if (foundIn) *foundIn = cb.lx_dict_found_in;
    if (found && cb.lx_rc == kRcOk && cb.lx_reply_used >= sizeof(LX_ADDINFO)) {
      LX_ADDINFO r;
      std::memcpy(&r, area_, sizeof r);
      auto piece = [](const LX_UCHAR* p, LX_USHORT n) { return p ? Piece(p, p + n) : Piece(); };
      *found = Word(word, piece(r.HyphData, r.HyphLength), piece(r.MorpData, r.MorpLength),
                    piece(r.SynData, r.SynLength), piece(r.UserData, r.UserLength), r.AbbrEOS);
    }
    return cb.lx_rc;
  }
  // Function 22: the terms of the reply (as text) and the code.
  uint16_t readOut(uint8_t token, uint32_t size, bool continuation, std::vector<std::string>& terms,
                   uint8_t* more = nullptr, uint16_t page = 850) {
    LX_CB cb = block(22, {token});
    cb.lx_num_cpg = page;
    cb.lx_rqst_type = continuation ? 1 : 0;
    cb.lx_reply_p = area_;
    cb.lx_reply_size = size;
    NlpEntry(&cb);
    for (uint32_t at = 0; at + 3 <= cb.lx_reply_used; at += 3u + area_[at + 2])
      terms.emplace_back(reinterpret_cast<char*>(area_ + at + 3), area_[at + 2]);
    if (more) *more = cb.lx_cont_reply_f;
    return cb.lx_rc;
  }
  uint16_t save(uint8_t token, const std::string& name, uint16_t form = 0, uint16_t type = 0) {
    LX_CB cb = block(23, {token});
    name_ = name;
    cb.lx_dict_names_p = name_.empty() ? nullptr : name_.data();
    cb.lx_add_form_f = form;
    cb.lx_add_type_f = type;
    NlpEntry(&cb);
    return cb.lx_rc;
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  std::string text(const std::string& name) const {
    std::vector<uint8_t> b = readBytes(dir_ / name);
    return {b.begin(), b.end()};
  }
  long filesIn(const fs::path& folder) const {
    return std::distance(fs::directory_iterator(folder), fs::directory_iterator{});
  }
  uint8_t area_[1024] = {};
};

Word walk() { return {"walk", codes("wa") + Piece{112} + codes("lk"), codes("walked"), codes("go"), {7, 0, 200}}; }

TEST_F(UserDictRequests, LifeCycleKeepsEveryPieceThroughATextSave) {
  ASSERT_EQ(create(path("mine")), kRcOk);
  ASSERT_EQ(reply_.dict_token, 1);
  EXPECT_EQ(reply_.dict_type, 8);
  EXPECT_EQ(reply_.lang_code, 6011);
  EXPECT_TRUE(fs::exists(dir_ / "mine.adb"));  // the kind's extension
  Word w = walk();
  ASSERT_EQ(add(1, {w, {"apple"}, {"pear"}, {"zebra"}}), kRcOk);
  Word got;
  uint8_t in = 0;
  ASSERT_EQ(lookup({1}, "walk", &got, &in), kRcOk);
  EXPECT_EQ(in, 1);
  EXPECT_EQ(got.hyph, w.hyph);
  EXPECT_EQ(got.morp, w.morp);
  EXPECT_EQ(got.syn, w.syn);
  EXPECT_EQ(got.user, w.user);

  // Read out into an area of two records (a record: flags, length, term),
  // continued to the end.
  std::vector<std::string> terms;
  uint8_t more = 0;
  ASSERT_EQ(readOut(1, 16, false, terms, &more), kRcOk);
  EXPECT_EQ(more, 1);
  EXPECT_EQ(terms, (std::vector<std::string>{"apple", "pear"}));
  ASSERT_EQ(readOut(1, 16, true, terms, &more), kRcOk);
  EXPECT_EQ(more, 0);
  EXPECT_EQ(terms, (std::vector<std::string>{"apple", "pear", "walk", "zebra"}));
  // Not even one record fits: 93, and more to come.
  terms.clear();
  EXPECT_EQ(readOut(1, 4, false, terms, &more), 93);
  EXPECT_EQ(more, 1);
  EXPECT_TRUE(terms.empty());

  ASSERT_EQ(save(1, path("mine"), 1, 2), kRcOk);
  ASSERT_EQ(deactivate({1}), kRcOk);
  ASSERT_EQ(activate("mine.add"), kRcOk);
  EXPECT_EQ(reply_.dict_type, 4);
  EXPECT_EQ(reply_.lang_code, 6011);
  Word again;
  ASSERT_EQ(lookup({reply_.dict_token}, "walk", &again), kRcOk);
  EXPECT_EQ(again.hyph, w.hyph);
  EXPECT_EQ(again.morp, w.morp);
  EXPECT_EQ(again.syn, w.syn);
  EXPECT_EQ(again.user, w.user);
  terms.clear();
  ASSERT_EQ(readOut(reply_.dict_token, sizeof area_, false, terms), kRcOk);
  EXPECT_EQ(terms, (std::vector<std::string>{"apple", "pear", "walk", "zebra"}));
}

// On a double-byte page the stored terms (one-byte letter codes) come out
// as the page's single bytes: EBCDIC on a host page, outside any shift-out
// run, so a record carries no shift codes and its length is the term's. A
// letter the page has no single byte for becomes the page's own question
// mark, never a byte that means something else there.
TEST_F(UserDictRequests, ReadOutWritesTermsInTheRequestsPage) {
  ASSERT_EQ(create(path("wide")), kRcOk);
  ASSERT_EQ(add(1, {{"apple"}, {"walk"}, {"\x84pfel"}}), kRcOk);  // "äpfel" on page 850
  const struct {
    uint16_t page;
    std::vector<std::string> terms;
  } rows[] = {
      {850, {"apple", "walk", "\x84pfel"}},
      {932, {"apple", "walk", "?pfel"}},
      {942, {"apple", "walk", "?pfel"}},
      {939, {"\x81\x97\x97\x93\x85", "\xA6\x81\x93\x92", "\x6F\x97\x86\x85\x93"}},
      {935, {"\x81\x97\x97\x93\x85", "\xA6\x81\x93\x92", "\x6F\x97\x86\x85\x93"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.page);
    std::vector<std::string> terms;
    uint8_t more = 1;
    ASSERT_EQ(readOut(1, sizeof area_, false, terms, &more, row.page), kRcOk);
    EXPECT_EQ(more, 0);
    EXPECT_EQ(terms, row.terms);
  }
}

// Written by hand: the first line, the keywords, a field that begins a new
// line and a value folded at 80 bytes.
TEST_F(UserDictRequests, TextSaveWritesTheGoldenFile) {
  ASSERT_EQ(create(path("gold")), kRcOk);
  Word eos("etc.");
  eos.abbrEos = 1;
  Word longSyn{"long", {}, codes("lengthy"), codes(std::string(75, 's')), {}};
  ASSERT_EQ(add(1, {eos, longSyn, walk()}), kRcOk);
  ASSERT_EQ(save(1, path("gold.add")), kRcOk);  // form and type 0: its own kind (8)...
  ASSERT_EQ(save(1, path("gold.txt"), 1, 2), kRcOk);
  std::string expected = std::string("QVXWL1.0 K4\x1cUS\n") +
                         "etc. ABBR.EOS\n" +
                         "long\n" +
                         " SYNONYM:" + std::string(71, 's') + "\n" +
                         "  CONTINUE:ssss MORPHO:lengthy\n" +
                         "wa=lk SYNONYM:go MORPHO:walked USERDATA:\x07" + std::string(1, '\0') + "\xc8\n";
  EXPECT_EQ(text("gold.txt"), expected);
  // ...which is a module file, not text.
  EXPECT_EQ(text("gold.add").substr(0, 8), "QVXUDIC1");
}

// A text save writes nothing that would read back as another entry: such an
// entry is left out (37) and the others are written.
TEST_F(UserDictRequests, TextSaveLeavesOutWhatCannotBeReadBack) {
  ASSERT_EQ(create(path("odd")), kRcOk);
  Word lineEnd("broken", {}, {}, {}, {1, '\n', 2});
  Word keywordInside("tricky", {}, {}, codes("x MORPHO:y"));
  Word otherHyph("walks", codes("wa") + Piece{112} + codes("lk"));  // does not spell the word
  ASSERT_EQ(add(1, {lineEnd, keywordInside, otherHyph, {"plain"}}), kRcOk);
  ASSERT_EQ(save(1, path("odd.txt"), 1, 2), 37);
  EXPECT_EQ(text("odd.txt"), std::string("QVXWL1.0 K4\x1cUS\n") + "plain\n" + "walks HYPHEN:wa=lk\n");
  ASSERT_EQ(activate("odd.txt"), kRcOk);
  Word got;
  ASSERT_EQ(lookup({reply_.dict_token}, "walks", &got), kRcOk);
  EXPECT_EQ(got.hyph, otherHyph.hyph);
}

// A reply of function 17 with one entry holding these forms.
std::vector<uint8_t> morphReply(const std::string& word, const std::vector<std::string>& forms) {
  std::vector<uint8_t> r{static_cast<uint8_t>(word.size())};
  r.insert(r.end(), word.begin(), word.end());
  r.push_back(1);
  std::vector<uint8_t> head(13, 0);
  head[12] = static_cast<uint8_t>(forms.size());
  r.insert(r.end(), head.begin(), head.end());
  for (const std::string& f : forms) {
    r.push_back(static_cast<uint8_t>(f.size()));
    r.insert(r.end(), f.begin(), f.end());
  }
  r.push_back(0);
  return r;
}

TEST_F(UserDictRequests, AliasEntersEachFormWithTheFormOfTheSamePlace) {
  ASSERT_EQ(create(path("alias")), kRcOk);
  std::vector<uint8_t> word = morphReply("walks", {"walk", "walks"});
  auto alias = [&](std::vector<uint8_t> other) {
    LX_CB cb = block(20, {1});
    cb.lx_word_morph_reply_p = word.data();
    cb.lx_word_morph_reply_size = static_cast<LX_USHORT>(word.size());
    cb.lx_alias_morph_reply_p = other.data();
    cb.lx_alias_morph_reply_size = static_cast<LX_USHORT>(other.size());
    NlpEntry(&cb);
    return cb.lx_rc;
  };
  // Different shapes (or a reply that runs past its size) enter nothing.
  EXPECT_EQ(alias(morphReply("go", {"go"})), 127);
  std::vector<uint8_t> cut = morphReply("goes", {"go", "goes"});
  cut.pop_back();
  EXPECT_EQ(alias(cut), 127);
  EXPECT_EQ(lookup({1}, "walk"), 87);
  ASSERT_EQ(alias(morphReply("goes", {"go", "goes"})), kRcOk);
  Word got;
  ASSERT_EQ(lookup({1}, "walks", &got), kRcOk);
  EXPECT_EQ(got.morp, codes("goes"));
  ASSERT_EQ(lookup({1}, "walk", &got), kRcOk);
  EXPECT_EQ(got.morp, codes("go"));
}

TEST_F(UserDictRequests, StoredEntryIsKeptMergedOrOverwrittenAsAsked) {
  Word stored{"walk", {}, codes("walked"), codes("go"), {}};
  Word fresh{"walk", {}, {}, codes("stroll"), {}};
  const struct {
    uint16_t confRes;
    uint16_t wordRc;
    Piece morp, syn;
  } cases[] = {
      {0, 100, codes("walked"), codes("go")},  // kept
      {2, kRcOk, codes("walked"), codes("stroll")},  // what it lacks filled in
      {1, kRcOk, {}, codes("stroll")},  // written over
      {7, kRcOk, {}, codes("stroll")},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.confRes);
    ASSERT_EQ(create(path("conf" + std::to_string(n++))), kRcOk);
    uint8_t token = reply_.dict_token;
    ASSERT_EQ(add(token, {stored}), kRcOk);
    std::vector<uint16_t> rcs;
    ASSERT_EQ(edit(13, token, {fresh}, c.confRes, &rcs), kRcOk);
    EXPECT_EQ(rcs, std::vector<uint16_t>{c.wordRc});
    Word got;
    ASSERT_EQ(lookup({token}, "walk", &got), kRcOk);
    EXPECT_EQ(got.morp, c.morp);
    EXPECT_EQ(got.syn, c.syn);
  }
  // A derived entry gives way to the word itself even when asked to keep.
  ASSERT_EQ(create(path("derived"), 6011), kRcOk);
  uint8_t token = reply_.dict_token;
  ASSERT_EQ(add(token, {{"Dr.x"}}), kRcOk);  // derives "Dr"
  EXPECT_EQ(lookup({token}, "Dr"), 87);
  std::vector<uint16_t> rcs;
  ASSERT_EQ(edit(13, token, {{"Dr", {}, codes("doctor")}}, 0, &rcs), kRcOk);
  EXPECT_EQ(rcs, std::vector<uint16_t>{kRcOk});
  Word got;
  ASSERT_EQ(lookup({token}, "Dr", &got), kRcOk);
  EXPECT_EQ(got.morp, codes("doctor"));
}

TEST_F(UserDictRequests, DerivedEntriesAreNeitherFoundNorReadNorSaved) {
  ASSERT_EQ(create(path("it"), 9771), kRcOk);  // Italian
  ASSERT_EQ(add(1, {{"dell'"}, {"e.g.ab"}}), kRcOk);
  const struct {
    std::string word;
    uint16_t rc;
  } lookups[] = {
      {"dell'", kRcOk},
      {"dellí", 87},  // the elided vowel with its acute accent
      {"e.g.ab", kRcOk},
      {"ab", 87},     // a piece between full stops
      {"e", 87},      // one letter: no piece at all
      {"g", 87},
  };
  for (const auto& l : lookups) EXPECT_EQ(lookup({1}, l.word), l.rc) << l.word;
  std::vector<std::string> terms;
  ASSERT_EQ(readOut(1, sizeof area_, false, terms), kRcOk);
  EXPECT_EQ(terms, (std::vector<std::string>{"dell'", "e.g.ab"}));
  ASSERT_EQ(save(1, path("it.txt"), 1, 2), kRcOk);
  EXPECT_EQ(text("it.txt"), std::string("QVXWL1.0 K4\x1cITALIANO\n") + "dell'\ne.g.ab\n");
}

TEST_F(UserDictRequests, RefusalsComeInTheirOrder) {
  write("us.dic", compileList(kTenLemmas));
  ASSERT_EQ(activate("us.dic"), kRcOk);  // token 1: a main dictionary
  write("mine.add", bytesOf(listLine("4", "US") + "word\n"));
  ASSERT_EQ(activate("mine.add"), kRcOk);  // token 2
  EXPECT_EQ(lookup({1, 2}, "word"), kRcOk);  // found in the second
  EXPECT_EQ(lookup({1, 2}, "house"), kRcOk);
  EXPECT_EQ(lookup({2, 1}, "zebra"), 87);

  LX_CB noElements = block(13, {2});
  NlpEntry(&noElements);
  EXPECT_EQ(noElements.lx_rc, 37);
  EXPECT_EQ(add(1, {{"word"}}), 42);       // a main dictionary
  EXPECT_EQ(add(5, {{"word"}}), 11);       // inactive
  LX_CB two = block(13, {2, 2});
  Word w("x");
  LX_ELEMENT el{};
  el.lx_data_p = reinterpret_cast<LX_UCHAR*>(w.text.data());
  el.lx_data_len = 1;
  two.lx_elements_p = &el;
  two.lx_elements_ct = 1;
  NlpEntry(&two);
  EXPECT_EQ(two.lx_rc, 12);
  EXPECT_EQ(save(2, path("x"), 4, 1), 25);
  EXPECT_EQ(save(2, path("x"), 1, 3), 25);
  EXPECT_EQ(save(2, ""), 10);
  EXPECT_EQ(save(1, path("x")), 11);       // a main dictionary cannot be saved
  EXPECT_EQ(create(""), 10);
  EXPECT_EQ(create(path("lang"), 1234), 22);
  EXPECT_EQ(create(path("mine.add")), 43);  // exists
  std::vector<std::string> terms;
  EXPECT_EQ(readOut(1, 64, false, terms), 42);
  EXPECT_EQ(lookup({}, "word"), 12);
  EXPECT_EQ(lookup({2, 9}, "word"), 11);
  write("tag.add", bytesOf("QVXWX1.0 K4\x1cUS\nword\n"));
  EXPECT_EQ(activate("tag.add"), kRcUnknownForm);
}

// The user's addenda are words to accept: verification finds a listed word
// in a text word list and in a compiled module file, alone and beside the
// main dictionary's words; the case a word may take at a sentence start or
// in capitals is allowed, a capital the list lacks is not needed, one it
// has is. Stop-word lists accept nothing.
TEST_F(UserDictRequests, VerificationAcceptsTheWordsOfTheAddenda) {
  write("us.dic", compileList(kTenLemmas));
  ASSERT_EQ(activate("us.dic"), kRcOk);  // token 1
  write("mine.add", bytesOf(listLine("4", "US") + "zorblat\nQuintrix\n"));
  ASSERT_EQ(activate("mine.add"), kRcOk);  // token 2
  write("mine.adb", userDict(8, 6011, "glimbex\tnoun\n"));
  ASSERT_EQ(activate("mine.adb"), kRcOk);  // token 3
  write("mine.stw", bytesOf(listLine("5", "US") + "frobnic\n"));
  ASSERT_EQ(activate("mine.stw"), kRcOk);  // token 4
  struct Case {
    std::vector<uint8_t> tokens;
    std::vector<std::string> words;
    std::vector<uint16_t> rcs;
  } cases[] = {
      {{2}, {"zorblat"}, {73}},
      {{2}, {"Quintrix"}, {73}},
      {{3}, {"glimbex"}, {73}},
      {{1, 2, 3}, {"zorblat", "glimbex", "house", "Quintrix"}, {73, 73, 73, 73}},
      {{1, 2}, {"the", "cat", "saw", "zorblat", "and", "Quintrix"}, {87, 73, 73, 73, 87, 73}},
      {{3, 1}, {"Glimbex", "GLIMBEX", "ZORBLAT", "walked"}, {73, 73, 87, 73}},
      {{2}, {"Zorblat", "ZORBLAT", "QUINTRIX", "quintrix", "zorblad"}, {73, 73, 73, 87, 87}},
      {{1, 2, 3, 4}, {"frobnic", "blorf"}, {87, 87}},
  };
  for (const Case& c : cases) {
    std::vector<uint16_t> rcs;
    EXPECT_EQ(verify(c.tokens, c.words, rcs), kRcOk) << c.words[0];
    EXPECT_EQ(rcs, c.rcs) << c.words[0];
  }
}

// Information the module cannot keep with a term (its block passes 64 KB)
// is a bad element, not a file error: that word is refused with 37, the
// request answers 37, and the other words go in.
TEST_F(UserDictRequests, AnEntryTooLongForTheModuleIsABadElement) {
  ASSERT_EQ(create(path("mine")), kRcOk);
  Word huge("huge", {}, {}, Piece(40000, 1), Piece(40000, 7));
  std::vector<uint16_t> rcs;
  EXPECT_EQ(edit(13, 1, {{"fine"}, huge, {"after"}}, 1, &rcs), 37);
  EXPECT_EQ(rcs, (std::vector<uint16_t>{73, 37, 73}));
  EXPECT_EQ(lookup({1}, "fine"), kRcOk);
  EXPECT_EQ(lookup({1}, "after"), kRcOk);
  EXPECT_EQ(lookup({1}, "huge"), 87);
  // Merged with a stored entry (conflict resolution 2) it is refused alike.
  ASSERT_EQ(add(1, {{"fine", {}, {}, Piece(40000, 1)}}), kRcOk);
  rcs.clear();
  EXPECT_EQ(edit(13, 1, {{"fine", {}, {}, {}, Piece(40000, 7)}}, 2, &rcs), 37);
  EXPECT_EQ(rcs, (std::vector<uint16_t>{37}));
}

TEST_F(UserDictRequests, TextListSavedAsModuleFileKeepsItsWordsAndLanguage) {
  write("de.add", bytesOf(listLine("4", "DEUTSCH") + "haus\n"));
  ASSERT_EQ(activate("de.add"), kRcOk);
  ASSERT_EQ(save(1, path("de"), 0, 1), kRcOk);  // form kept (addenda), type 1
  ASSERT_EQ(deactivate({1}), kRcOk);
  ASSERT_EQ(activate("de.adb"), kRcOk);
  EXPECT_EQ(reply_.dict_type, 8);
  EXPECT_EQ(reply_.lang_code, 4841);
  EXPECT_EQ(lookup({1}, "haus"), kRcOk);
  // A stop-word list keeps its form as a module file.
  write("en.stw", bytesOf(listLine("5", "US") + "the\n"));
  ASSERT_EQ(activate("en.stw"), kRcOk);
  ASSERT_EQ(save(2, path("en"), 0, 1), kRcOk);
  ASSERT_EQ(activate("en.stb"), kRcOk);
  EXPECT_EQ(reply_.dict_type, 9);
}

// Entries pass through the character table of their list's language (page
// 850 bytes: 0x9B ø, 0x94 ö, 0x91 æ, 0x84 ä, 0x82 é): a letter the language
// spells otherwise is stored as its own letter, one it does not write costs
// the entry (37), and the other entries load.
TEST_F(UserDictRequests, EntriesPassTheCharacterTableOfTheirLanguage) {
  struct Row {
    const char* language;
    std::string entry, lookedUp;
    uint16_t activation, found;
  } rows[] = {
      {"SVENSK", "sj\x9b", "sj\x94", kRcOk, kRcOk},  // ø is ö in Swedish
      {"SVENSK", "sj\x9b", "sj\x9b", kRcOk, 87},
      {"SUOMI", "p\x91", "p\x84", kRcOk, kRcOk},     // æ is ä in Finnish
      {"ISLENSK", "l\x91r", "l\x91r", kRcOk, kRcOk},  // Icelandic keeps æ...
      {"ISLENSK", "h\x9b", "h\x94", kRcOk, kRcOk},    // ...but writes ö
      {"US", "caf\x82", "caf\x82", kRcOk, kRcOk},    // the default: every Latin letter
      {"DANSK", "sj\x9b", "sj\x9b", kRcOk, kRcOk},
      {"RUSSIAN", "caf\x82", "caf\x82", 37, 87},     // no accented Latin in Russian
      {"RUSSIAN", "Moskva", "Moskva", kRcOk, kRcOk},  // plain Latin names are fine
      {"HELLAS", "caf\x82", "caf\x82", 37, 87},
      {"L19621", "caf\x82", "caf\x82", kRcOk, kRcOk},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.language) + " " + r.entry);
    write("lang.add", bytesOf(listLine("4", r.language) + r.entry + "\nplain\n"));
    ASSERT_EQ(activate("lang.add"), r.activation);
    uint8_t token = reply_.dict_token;
    EXPECT_EQ(lookup({token}, r.lookedUp), r.found);
    EXPECT_EQ(lookup({token}, "plain"), kRcOk);
    ASSERT_EQ(deactivate({token}), kRcOk);
  }
}

// A save writes nothing that its language's table would read back as
// another word: a Swedish list's "sjø" is left out (37), not turned into
// "sjö" at the next activation.
TEST_F(UserDictRequests, TextSaveLeavesOutWhatTheLanguageSpellsOtherwise) {
  ASSERT_EQ(create(path("sv"), 18835), kRcOk);
  ASSERT_EQ(add(1, {{"sj\x9b"}, {"hus"}}), kRcOk);
  ASSERT_EQ(save(1, path("sv.txt"), 1, 2), 37);
  EXPECT_EQ(text("sv.txt"), std::string("QVXWL1.0 K4\x1cSVENSK\n") + "hus\n");
}

TEST_F(UserDictRequests, AbbreviationListFindsItsAbbreviations) {
  write("mine.abr", bytesOf(listLine("A", "US") + "Dr. ABBR.EOS\netc.\n"));
  ASSERT_EQ(activate("mine.abr"), kRcOk);
  Word got;
  EXPECT_EQ(lookup({1}, "Dr.", &got), kRcOk);
  EXPECT_EQ(got.abbrEos, 1);
  EXPECT_EQ(lookup({1}, "etc."), kRcOk);
  EXPECT_EQ(lookup({1}, "Dr"), 87);
}

TEST_F(UserDictRequests, FailedSaveLeavesTheOldTargetWholeAndNoTemporaryFile) {
  ASSERT_EQ(create(path("mine")), kRcOk);
  ASSERT_EQ(add(1, {walk(), {"apple"}}), kRcOk);
  write("old.txt", bytesOf("the user's own list\n"));
  std::vector<uint8_t> before = readBytes(dir_ / "old.txt");
  long files = filesIn(dir_);
  const struct {
    const char* what;
    os::Call call;
    uint16_t form, type, rc;
  } cases[] = {
      {"text: the write fails", os::Call::Write, 1, 2, kRcFileError},
      {"text: the rename fails", os::Call::Rename, 1, 2, kRcFileError},
      {"module file: the write fails", os::Call::Write, 1, 1, kRcFileError},
      {"module file: the target cannot be made", os::Call::Open, 1, 1, kRcAccessDenied},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A change first, so that the module writes its work copy each time.
    ASSERT_EQ(add(1, {{"probe"}}), kRcOk);
    os::clearFaults();
    ASSERT_EQ(save(1, path("probe.txt"), c.form, c.type), kRcOk);
    unsigned long calls = os::callsMade(c.call);
    fs::remove(dir_ / "probe.txt");
    ASSERT_EQ(add(1, {{"again"}}), kRcOk);
    os::clearFaults();
    os::failCall(c.call, calls);  // the last of its kind: the target's
    EXPECT_EQ(save(1, path("old.txt"), c.form, c.type), c.rc);
    os::clearFaults();
    EXPECT_EQ(readBytes(dir_ / "old.txt"), before);
    EXPECT_EQ(filesIn(dir_), files);
    // The dictionary is still there to work with.
    EXPECT_EQ(lookup({1}, "apple"), kRcOk);
    EXPECT_EQ(add(1, {{"more"}}), kRcOk);
  }
}

TEST_F(UserDictRequests, FailedActivationLeavesNoWorkCopy) {
  write("mine.adb", userDict(8, 6011, "walk\tverb\n"));
  os::clearFaults();
  os::failCall(os::Call::Write, 1);  // copying into the work copy
  EXPECT_NE(activate("mine.adb"), kRcOk);
  os::clearFaults();
  EXPECT_EQ(workFiles(), 0);
  EXPECT_EQ(activate("mine.adb"), kRcOk);
}

}  // namespace
}  // namespace qvx::lex::test

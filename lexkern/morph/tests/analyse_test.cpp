// Function 17 as the book file builder uses it, its answers, the word
// result cache and words with letters that have no capital.
#include <gtest/gtest.h>

#include <random>

#include "morphfixture.h"

namespace qvx::lex::test {
namespace {

using Analyse = MorphTest;
using Forms = std::vector<std::string>;

TEST_F(Analyse, TheBuildersContract) {
  uint8_t token = activate(kEnglish);
  struct Case {
    const char* word;
    Forms forms;
  };
  const Case cases[] = {
      {"RUNNING", {"RUN"}},
      {"MICE", {"MOUSE"}},       // an irregular form
      {"THE", {"THE"}},          // its own only base form
      {"DOG'S", {"DOG"}},        // the possessive: the noun only, not the verb
      {"DOGS", {"DOG", "DOG"}},  // noun and verb
  };
  for (const Case& c : cases) {
    LX_CB cb = morphRequest(17, {c.word}, {token});
    NlpEntry(&cb);
    ASSERT_EQ(cb.lx_rc, 73) << c.word;
    EXPECT_EQ(cb.lx_dict_found_in, token) << c.word;
    EXPECT_EQ(forms(cb), c.forms) << c.word;
    // The reply repeats the caller's word, possessive included.
    EXPECT_EQ(dictc::fromPage500(std::string(reinterpret_cast<char*>(reply_.data()) + 1, reply_[0])), c.word);
  }
}

// "RAN": word, one entry (VERB, type 1, reserved, entry number 2 of the
// list), the form RUN, and the descriptors of form 3, whose form is "ran".
TEST_F(Analyse, ReplyLayoutWorkedByHand) {
  uint8_t token = activate(kEnglish);
  LX_CB cb = morphRequest(17, {"RAN"}, {token});
  NlpEntry(&cb);
  ASSERT_EQ(cb.lx_rc, 73);
  const std::vector<uint8_t> expected = {
      3, 0xD9, 0xC1, 0xD5,                         // "RAN"
      1,                                           // one entry
      0xE5, 0xC5, 0xD9, 0xC2, 0, 0, 0, 1, 0, 0,    // "VERB", type 1, reserved
      2, 0,                                        // entry number 2, low byte first
      1, 3, 0xD9, 0xE4, 0xD5,                      // one form: "RUN"
      2, 0xD7, 0xC1, 0xE2, 0xE3, 0xD7, 0xC1, 0xD9, 0xE3,  // "PAST", "PART"
  };
  EXPECT_EQ(bytes(cb), expected);
}

// The compiled value part of the English list, worked by hand: the entries
// in order dog dog dogged dogging dogs dogs mice mouse ran run running runs
// the walk walked walking walks carry the form numbers 1 1 3 4 2 2 2 1 3 1
// 4 2 1 1 3 4 2 (both references of "dog" and "dogs" alike): consecutive
// entries of one value as a run (0, value, byte number of entries), one
// alone as one item over one sub-number (1, 1, value).
TEST_F(Analyse, TheValuePartGivesTheFormNumbersOfTheDescriptors) {
  uint8_t token = activate(kEnglish);
  MorphData md;
  DictRecord& r = record(token);
  ASSERT_TRUE(morphDataOf(loadedDict(r)->image, loadedDict(r)->imageSize, md));
  ASSERT_NE(md.valuePart, 0u);
  uint8_t* index = const_cast<uint8_t*>(md.lemmas) + md.valuePart;
  const std::vector<uint8_t> kIndex = {0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  EXPECT_EQ(std::vector<uint8_t>(index, index + kIndex.size()), kIndex);
  uint8_t* data = index + md.blockSize;
  // 0102 113 114 0203 111 113 111 114 112 0102 113 114 112, in bytes:
  const std::vector<uint8_t> kData = {0x01, 0x02, 0x11, 0x31, 0x14, 0x02, 0x03, 0x11, 0x11, 0x13, 0x11,
                                      0x11, 0x14, 0x11, 0x20, 0x10, 0x21, 0x13, 0x11, 0x41, 0x12, 0x00};
  EXPECT_EQ(std::vector<uint8_t>(data, data + kData.size()), kData);

  // "RAN" said to be form 4: the descriptor of form 4, not of form 3.
  const std::vector<uint8_t> head = {3, 0xD9, 0xC1, 0xD5, 1, 0xE5, 0xC5, 0xD9, 0xC2, 0, 0, 0, 1, 0, 0, 2, 0,
                                     1, 3, 0xD9, 0xE4, 0xD5};
  auto withDescriptors = [&](std::vector<uint8_t> d) {
    std::vector<uint8_t> r = head;
    r.insert(r.end(), d.begin(), d.end());
    return r;
  };
  data[9] = 0x14;  // the last nibble of "ran"'s record
  LX_CB said = morphRequest(17, {"RAN"}, {token});
  said.lx_sent_begin_f = 1;  // past the cache
  NlpEntry(&said);
  ASSERT_EQ(said.lx_rc, 73);
  EXPECT_EQ(bytes(said), withDescriptors({1, 0xC9, 0xD5, 0xC7, 0x40}));  // "ING"
  // A damaged value part: the forms are compared with the word instead.
  std::memset(data, 0, kData.size());
  LX_CB compared = morphRequest(17, {"RAN"}, {token});
  compared.lx_sent_begin_f = 1;
  NlpEntry(&compared);
  ASSERT_EQ(compared.lx_rc, 73);
  EXPECT_EQ(bytes(compared), withDescriptors({2, 0xD7, 0xC1, 0xE2, 0xE3, 0xD7, 0xC1, 0xD9, 0xE3}));
}

TEST_F(Analyse, Answers) {
  uint8_t token = activate(kEnglish);
  uint8_t unsearchable = activate(kEnglish, "plain.dic", [] {
    dictc::CompileOptions o;
    o.content = 0;  // not marked searchable
    return o;
  }());
  {
    LX_CB cb = morphRequest(17, {"XYZZY"}, {token});
    NlpEntry(&cb);
    EXPECT_EQ(cb.lx_rc, 87);
    EXPECT_EQ(cb.lx_reply_used, 0u);
    EXPECT_EQ(cb.lx_dict_found_in, 0);
    EXPECT_TRUE(std::all_of(reply_.begin(), reply_.end(), [](uint8_t b) { return b == 0xEE; }));
  }
  {
    LX_CB cb = morphRequest(17, {std::string(65, 'A')}, {token});
    NlpEntry(&cb);
    EXPECT_EQ(cb.lx_rc, 37);
  }
  {
    LX_CB cb = morphRequest(17, {"RUNNING"}, {unsearchable});
    NlpEntry(&cb);
    EXPECT_EQ(cb.lx_rc, 65) << "no main dictionary was consulted";
  }
  {
    LX_CB cb = morphRequest(17, {"RUNNING"}, std::vector<uint8_t>(20, token));
    NlpEntry(&cb);
    EXPECT_EQ(cb.lx_rc, 12);
  }
  {
    LX_CB cb = morphRequest(17, {"XYZZY"}, {unsearchable, token});
    cb.lx_reply_p = nullptr;
    NlpEntry(&cb);
    EXPECT_EQ(cb.lx_rc, 69);
  }
  {
    // A count of elements with no list to read them from: refused before
    // anything is read, and before the reply area is looked at.
    LX_CB cb = morphRequest(17, {"RUNNING"}, {token});
    cb.lx_elements_p = nullptr;
    cb.lx_reply_p = nullptr;
    NlpEntry(&cb);
    EXPECT_EQ(cb.lx_rc, 44);
  }
}

// A list of user dictionaries only consults no main dictionary: 65 even
// when one of them knows the word. (The slots of compiled dictionaries
// stand in for user dictionaries, which this library cannot open yet.)
TEST_F(Analyse, OnlyUserDictionariesAnswer65) {
  uint8_t aliases = activate(kEnglish, "user4.dic");
  uint8_t other = activate(kEnglish, "user5.dic");
  uint8_t main = activate(kEnglish);
  // Their rows made those of an addenda list and a stop-word list; they
  // still close as what they are.
  DictKindOps asAddenda = *record(aliases).ops, asStopList = *record(other).ops;
  asAddenda.main = asStopList.main = false;
  asAddenda.user = asStopList.user = true;
  asAddenda.addenda = true;
  asAddenda.lookup = asStopList.lookup = nullptr;
  record(aliases).ops = &asAddenda;
  record(other).ops = &asStopList;
  struct Case {
    std::vector<uint8_t> tokens;
    uint16_t rc;
  };
  for (const Case& c : {Case{{aliases}, 65}, Case{{other}, 65}, Case{{aliases, other}, 65}, Case{{aliases, main}, 73}}) {
    LX_CB cb = morphRequest(17, {"RUNNING"}, c.tokens);
    NlpEntry(&cb);
    EXPECT_EQ(cb.lx_rc, c.rc) << c.tokens.size() << " " << int{c.tokens[0]};
  }
  record(aliases).ops = record(other).ops = dictKindOps(mainDictKind());
}

TEST_F(Analyse, AWordFoundInALaterDictionaryNamesThatOne) {
  uint8_t first = activate("cat\tnoun\tcats\n", "first.dic");
  uint8_t second = activate(kEnglish);
  LX_CB cb = morphRequest(17, {"MICE"}, {first, second});
  NlpEntry(&cb);
  EXPECT_EQ(cb.lx_rc, 73);
  EXPECT_EQ(cb.lx_dict_found_in, second);
  EXPECT_EQ(forms(cb), Forms{"MOUSE"});
}

// The lemma record of "the" (the 4th) damaged: the entry has no base form.
TEST_F(Analyse, AnEntryWithoutBaseFormsAnswers62) {
  struct Case {
    const char* name;
    void (*damage)(uint8_t* lemmas, uint32_t record, size_t size);
  };
  const Case cases[] = {
      {"no paradigm", [](uint8_t* l, uint32_t at, size_t) { std::memset(l + at + morphfmt::kRecordParadigm, 0, 4); }},
      {"category 0", [](uint8_t* l, uint32_t at, size_t) { l[at + morphfmt::kRecordCategory] = 0; }},
      {"a category past the rows", [](uint8_t* l, uint32_t at, size_t) { l[at + morphfmt::kRecordCategory] = 200; }},
      {"the row that names the paradigm to read ahead",
       [](uint8_t* l, uint32_t at, size_t) { l[at + morphfmt::kRecordCategory] = 4; }},
      {"a record offset past the section",
       [](uint8_t* l, uint32_t, size_t size) { dictfmt::put32(l + morphfmt::kLemmaOffsets + 4 * 3, static_cast<uint32_t>(size)); }},
      {"a paradigm block past the section", [](uint8_t* l, uint32_t at, size_t) { l[at + morphfmt::kRecordParadigm] = 0x7F; }},
  };
  for (const Case& c : cases) {
    uint8_t token = activate(kEnglish, std::string(c.name) + ".dic");
    MorphData md;
    DictRecord& r = record(token);
    ASSERT_TRUE(morphDataOf(loadedDict(r)->image, loadedDict(r)->imageSize, md));
    uint32_t at = dictfmt::get32(md.lemmas + morphfmt::kLemmaOffsets + 4 * 3);
    c.damage(const_cast<uint8_t*>(md.lemmas), at, md.lemmasSize);
    LX_CB cb = morphRequest(17, {"the"}, {token});
    NlpEntry(&cb);
    EXPECT_EQ(cb.lx_rc, 62) << c.name;
  }
}

TEST_F(Analyse, AReplyOneByteShortAnswers76WithWhatWasWritten) {
  uint8_t token = activate(kEnglish);
  // "RUNNING": word 8, count 1, head 12, form count 1, "RUN" 4, descriptor
  // count 1, "ING" 4 = 31 bytes.
  LX_CB full = morphRequest(17, {"RUNNING"}, {token});
  NlpEntry(&full);
  ASSERT_EQ(full.lx_rc, 73);
  ASSERT_EQ(full.lx_reply_used, 31u);
  LX_CB cb = morphRequest(17, {"RUNNING"}, {token});
  cb.lx_sent_begin_f = 1;  // past the cache
  cb.lx_reply_size = 30;
  NlpEntry(&cb);
  EXPECT_EQ(cb.lx_rc, 76);
  EXPECT_EQ(cb.lx_reply_used, 27u);  // everything before the last descriptor
}

// Removing the references from the loaded dictionary shows which calls the
// cache serves: a word at a sentence begin is never served nor saved.
TEST_F(Analyse, TheCacheServesOnlyWordsInsideASentence) {
  uint8_t token = activate(kEnglish);
  LX_CB first = morphRequest(17, {"Running"}, {token});
  NlpEntry(&first);
  ASSERT_EQ(first.lx_rc, 73);
  std::vector<uint8_t> saved = bytes(first);
  EXPECT_EQ(forms(first), Forms{"Run"});

  MorphData md;
  DictRecord& r = record(token);
  ASSERT_TRUE(morphDataOf(loadedDict(r)->image, loadedDict(r)->imageSize, md));
  uint32_t refs = dictfmt::get32(md.lemmas + morphfmt::kReferencePart);
  std::memset(const_cast<uint8_t*>(md.lemmas) + refs, 0, md.lemmasSize - refs);

  LX_CB atBegin = morphRequest(17, {"Running"}, {token});
  atBegin.lx_sent_begin_f = 1;
  NlpEntry(&atBegin);
  EXPECT_EQ(atBegin.lx_rc, 62) << "searched again, not served";

  LX_CB inside = morphRequest(17, {"Running"}, {token});
  NlpEntry(&inside);
  EXPECT_EQ(inside.lx_rc, 73);
  EXPECT_EQ(inside.lx_dict_found_in, token);
  EXPECT_EQ(bytes(inside), saved);

  LX_CB small = morphRequest(17, {"Running"}, {token});
  small.lx_reply_size = static_cast<LX_UINT>(saved.size() - 1);
  NlpEntry(&small);
  EXPECT_EQ(small.lx_rc, 76) << "a saved reply that does not fit";
}

// A capitalised word at a sentence begin may be the other spelling's word.
// At a sentence begin or in capitals a word also stands for the spellings
// that differ from it only in case; in English, where a capital marks a
// name, only for its small-letter spelling when the dictionary has one
// (BILL is bill, as the book file builder sends it), in German for all.
TEST_F(Analyse, AtASentenceBeginOtherSpellingsAnswerToo) {
  dictc::CompileOptions german;
  german.language = 4714;
  struct Case {
    const char* word;
    uint8_t sentenceBegin;
    int entries;
  };
  const struct {
    const char* lemmas;
    const char* file;
    dictc::CompileOptions options;
    std::vector<Case> cases;
  } dictionaries[] = {
      {"Bill\tname\nbill\tnoun\tbills\nLondon\tname\n", "en.dic", {},
       {{"Bill", 0, 1}, {"Bill", 1, 1}, {"BILL", 0, 1}, {"bill", 1, 1}, {"bills", 1, 1}, {"LONDON", 0, 1}}},
      {"Weg\tnoun\tWege\nweg\tadv\n", "de.dic", german, {{"Weg", 0, 1}, {"Weg", 1, 2}, {"WEG", 0, 2}}},
  };
  for (const auto& d : dictionaries) {
    uint8_t token = activate(d.lemmas, d.file, d.options);
    for (const Case& c : d.cases) {
      LX_CB cb = morphRequest(17, {c.word}, {token});
      cb.lx_sent_begin_f = c.sentenceBegin;
      NlpEntry(&cb);
      ASSERT_EQ(cb.lx_rc, 73) << c.word;
      EXPECT_EQ(reply_[1 + reply_[0]], c.entries) << c.word << " " << int{c.sentenceBegin};
      EXPECT_NE(forms(cb).back(), "<trailing bytes>");
    }
  }
}

TEST_F(Analyse, GermanSharpSInCapitals) {
  dictc::CompileOptions o;
  o.language = 4714;
  uint8_t token = activate("Fuß\tnoun\tFüße\nStraße\tnoun\tStraßen\n", "de.dic", o);
  struct Case {
    const char* word;
    const char* shown;
    Forms forms;
  };
  const Case cases[] = {
      {"FUß", "FUSS", {"FUSS"}},
      {"STRAßE", "STRASSE", {"STRASSE"}},
      {"FÜSSE", "FÜSSE", {"FUSS"}},  // "SS" in capitals stands for the sharp s
      {"STRASSEN", "STRASSEN", {"STRASSE"}},
      {"Füsse", "Füsse", {}},  // in small letters it is another spelling
      {"Füße", "Füße", {"Fuß"}},
      {"STRAßEN", "STRASSEN", {"STRASSE"}},
  };
  for (const Case& c : cases) {
    LX_CB cb = morphRequest(17, {c.word}, {token});
    NlpEntry(&cb);
    if (c.forms.empty()) {
      EXPECT_EQ(cb.lx_rc, 87) << c.word;
      continue;
    }
    ASSERT_EQ(cb.lx_rc, 73) << c.word;
    EXPECT_EQ(dictc::fromPage500(std::string(reinterpret_cast<char*>(reply_.data()) + 1, reply_[0])), c.shown);
    EXPECT_EQ(forms(cb), c.forms) << c.word;
  }
}

TEST_F(Analyse, CasingCountsLettersWithoutACapitalAsCaseless) {
  const uint8_t strasse[] = {147, 148, 146, 129, 58, 133};  // "STRAßE"
  const uint8_t fuss[] = {134, 21, 58};                     // "Fuß"
  EXPECT_TRUE(casingOf(strasse, sizeof strasse).allCapitals);
  EXPECT_FALSE(casingOf(fuss, sizeof fuss).allCapitals);
  EXPECT_TRUE(casingOf(fuss, sizeof fuss).capitalFirst);
}

}  // namespace
}  // namespace qvx::lex::test

namespace qvx::lex::test {
namespace {

// Damaged morphology sections give answers, never reads outside them (the
// sanitizer build checks the reads).
TEST_F(Analyse, DamagedMorphologySectionsAnswerWithoutOverruns) {
  uint8_t token = activate(kEnglish);
  MorphData md;
  DictRecord& r = record(token);
  ASSERT_TRUE(morphDataOf(loadedDict(r)->image, loadedDict(r)->imageSize, md));
  struct Part {
    uint8_t* bytes;
    size_t size;
  };
  const Part parts[] = {{const_cast<uint8_t*>(md.lemmas), md.lemmasSize},
                        {const_cast<uint8_t*>(md.categories), md.categoriesSize},
                        {const_cast<uint8_t*>(md.paradigms), md.paradigmsSize}};
  std::vector<std::vector<uint8_t>> good;
  for (const Part& p : parts) good.emplace_back(p.bytes, p.bytes + p.size);
  std::mt19937 random(17);
  for (int round = 0; round < 300; ++round) {
    for (size_t i = 0; i < 3; ++i) std::memcpy(parts[i].bytes, good[i].data(), parts[i].size);
    for (int flips = 1 + round % 5; flips > 0; --flips) {
      const Part& p = parts[random() % 3];
      p.bytes[random() % p.size] ^= static_cast<uint8_t>(1 + random() % 255);
    }
    for (const char* word : {"RUNNING", "MICE", "DOGS", "WALK"}) {
      LX_CB cb = morphRequest(round % 2 ? 18 : 17, {word}, {token});
      cb.lx_sent_begin_f = 1;  // no cache: every round reads the sections
      NlpEntry(&cb);
      EXPECT_TRUE(cb.lx_rc == 73 || cb.lx_rc == 62 || cb.lx_rc == 76 || cb.lx_rc == 106) << cb.lx_rc;
      EXPECT_LE(cb.lx_reply_used, cb.lx_reply_size);
    }
  }
}

}  // namespace
}  // namespace qvx::lex::test

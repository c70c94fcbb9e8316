// Function 5 on dictionaries with compiled synonym sections: the main path,
// the request checks, the part-of-speech filter, the end rules, a full reply,
// case modes, and damaged sections.
#include <gtest/gtest.h>

#include "context/context.h"
#include "synfixture.h"
#include "syn/section/storedword.h"
#include "syn/termlookup.h"
#include "text/codepage.h"

namespace qvx::lex::test {
namespace {

using Lookup = SynTest;
const uint8_t kBigNumber = 2;  // "big" is the list's second lemma

TEST_F(Lookup, BigThroughTheCompiledSection) {
  uint8_t token = activateSyn(kSynLemmas, kSynThesaurus);
  EXPECT_EQ(counts_.headsSkipped, 1u);      // "nowhere" is no lemma
  EXPECT_EQ(counts_.synonymsLeftOut, 2u);   // the similar and the generic term
  LX_CB cb = synRequest("BIG", {token});
  NlpEntry(&cb);
  ASSERT_EQ(cb.lx_rc, 73);
  const SynEntries want = {{2, "pos 3"}, {1, "BIG"}, {7, "LARGE"}, {7, "GREAT WITH CHILD"},
                           {2, "pos 1"}, {1, "BIG"}, {7, "BIG DEAL"}};
  EXPECT_EQ(entries(cb), want);
  EXPECT_EQ(cb.lx_delivered_out_units, want.size());
  EXPECT_EQ(cb.lx_dict_found_in, token);
  // An inflected form finds its base form's record.
  cb = synRequest("biggest", {token});
  NlpEntry(&cb);
  ASSERT_EQ(cb.lx_rc, 73);
  EXPECT_EQ(entries(cb)[1], (SynEntry{1, "big"}));
}

// An English main dictionary may leave its synonym section to its
// companion (the ".def" file of the same build date, numbering the words as
// it does): the section is read there.
TEST_F(Lookup, TheCompanionHoldsTheSection) {
  std::istringstream in(kSynThesaurus);
  std::string error;
  ASSERT_TRUE(dictc::readThesaurus(in, thesaurus_, counts_, error)) << error;
  dictc::CompileOptions withSynonyms;
  withSynonyms.thesaurus = &thesaurus_;
  dictc::CompileOptions main;  // no synonym section of its own
  struct Case {
    const char* name;
    const char* companionDate;
    uint16_t rc;
    size_t entries;
  } cases[] = {{"a", "01/01/26", 73, 7}, {"b", "02/01/26", 65, 0}};  // another date: no companion
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    withSynonyms.date = c.companionDate;
    write(std::string(c.name) + ".def", compile(kSynLemmas, withSynonyms));
    uint8_t token = activate(kSynLemmas, std::string(c.name) + ".dic", main);
    LX_CB cb = synRequest("BIG", {token});
    NlpEntry(&cb);
    EXPECT_EQ(cb.lx_rc, c.rc);
    EXPECT_EQ(cb.lx_delivered_out_units, c.entries);
  }
}

TEST_F(Lookup, RequestChecks) {
  uint8_t token = activateSyn(kSynLemmas, kSynThesaurus);
  struct Case {
    const char* name;
    void (*change)(LX_CB&);
    uint16_t rc;
  } cases[] = {
      {"format 2", [](LX_CB& cb) { cb.lx_elt_format = 2; }, 14},
      {"no tokens", [](LX_CB& cb) { cb.lx_dict_tkns_ct = 0; }, 12},
      {"20 tokens", [](LX_CB& cb) { cb.lx_dict_tkns_ct = 20; }, 12},
      {"no elements", [](LX_CB& cb) { cb.lx_elements_ct = 0; }, 13},
      {"null element list", [](LX_CB& cb) { cb.lx_elements_p = nullptr; }, 44},
      {"no reply area", [](LX_CB& cb) { cb.lx_reply_p = nullptr; }, 69},
      // The list is the request's fault: the element keeps no engine status.
      {"inactive token", [](LX_CB& cb) { cb.lx_dict_tkns[0] = 9; }, 11},
  };
  for (const Case& c : cases) {
    LX_CB cb = synRequest("BIG", {token});
    c.change(cb);
    NlpEntry(&cb);
    EXPECT_EQ(cb.lx_rc, c.rc) << c.name;
    EXPECT_EQ(cb.lx_reply_used, 0u) << c.name;
    EXPECT_EQ(reply_[0], 0xEE) << c.name;
    EXPECT_EQ(elements_[0].lx_rc, 0) << c.name;
  }
}

// Overwrites the section's record blocks with one hand-built stream that
// starts at word number 1.
void patchRecords(std::vector<uint8_t>& file, const std::vector<uint8_t>& nibbles) {
  using namespace dictfmt;
  uint32_t block = get16(file.data() + kBlockSize);
  size_t section = size_t{get16(file.data() + kSect4Start)} * block;
  size_t end = section + size_t{get16(file.data() + kSect4Blocks)} * block;
  uint16_t head = get16(file.data() + synfmt::kFirstBlockField + 2);
  for (size_t i = synfmt::kIndexAt; i < size_t{head} * block; ++i) file[section + i] = 0;
  file[section + synfmt::kIndexAt + 2] = 1;
  size_t records = section + size_t{head} * block;
  std::fill(file.begin() + records, file.begin() + end, 0);
  ASSERT_LE(records + (nibbles.size() + 1) / 2, end);
  for (size_t i = 0; i < nibbles.size(); ++i)
    file[records + i / 2] |= static_cast<uint8_t>(i % 2 ? nibbles[i] : nibbles[i] << 4);
}

class HandBuilt : public SynTest {
 protected:
  // The fixture with "big"'s record replaced by `record` (nibbles); the
  // letters are spelled out (15 15 high low) so no table is needed.
  uint8_t activateWith(std::vector<uint8_t> record) {
    std::istringstream in(kSynThesaurus);
    std::string error;
    EXPECT_TRUE(dictc::readThesaurus(in, thesaurus_, counts_, error));
    dictc::CompileOptions o;
    o.thesaurus = &thesaurus_;
    std::vector<uint8_t> file = compile(kSynLemmas, o);
    std::vector<uint8_t> stream(kBigNumber - 1, 0);  // the empty records before it
    stream.insert(stream.end(), record.begin(), record.end());
    patchRecords(file, stream);
    if (inflectionData_) {
      size_t section = size_t{dictfmt::get16(file.data() + dictfmt::kSect4Start)} * 512;
      file[section + synfmt::kInflection + 3] = 1;
    }
    return activateFile(write("hand.dic", file));
  }
  bool inflectionData_ = false;
};

// Nibbles of a text item of letter codes, spelled out.
std::vector<uint8_t> text(std::vector<uint8_t> codes, bool escaped = false) {
  std::vector<uint8_t> n;
  if (escaped) n.push_back(15);
  n.push_back(synfmt::kText);
  n.push_back(static_cast<uint8_t>(codes.size()));
  for (uint8_t c : codes) n.insert(n.end(), {15, 15, uint8_t(c >> 4), uint8_t(c & 15)});
  return n;
}
template <typename T>
std::vector<T> operator+(std::vector<T> a, const std::vector<T>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
const std::vector<uint8_t> kClose = {7, 0};            // an empty extended text: ends a synonym
const std::vector<uint8_t> kCloseLast = {15, 15, 0};  // the same as a group's last item
const std::vector<uint8_t> kVast = {22, 1, 19, 20}, kBig = {2, 9, 7}, kHuge = {8, 21, 7, 5};

// Group 1: part of speech 8 (7 + 1): vast, big (the head), vast again.
// Group 2 (last): part of speech 3: huge, vast (the record has it).
std::vector<uint8_t> eightAndThree() {
  return std::vector<uint8_t>{6, 7, 1} + text(kVast) + kClose + text(kBig) + kClose + text(kVast) + kCloseLast +
         std::vector<uint8_t>{4, 8 | 3} + text(kHuge) + kClose + text(kVast) + kCloseLast;
}

TEST_F(HandBuilt, PartOfSpeechFilter) {
  uint8_t token = activateWith(eightAndThree());
  const SynEntries eight = {{2, "pos 8"}, {1, "BIG"}, {7, "VAST"}};
  const SynEntries three = {{2, "pos 3"}, {1, "BIG"}, {7, "HUGE"}};
  struct Case {
    uint8_t pos;
    uint16_t rc;
    SynEntries want;
  } cases[] = {
      {255, 73, eight + three},
      {2, 73, eight},  // the verb codes include 8
      {1, 62, {}},     // found, but no group passes
      {3, 73, three + SynEntries{{7, "VAST"}}},  // not delivered by the group filtered out
      {8, 73, eight},
  };
  for (const Case& c : cases) {
    LX_CB cb = synRequest("BIG", {token}, c.pos);
    NlpEntry(&cb);
    EXPECT_EQ(cb.lx_rc, c.rc) << int(c.pos);
    EXPECT_EQ(entries(cb), c.want) << int(c.pos);
    EXPECT_EQ(cb.lx_delivered_out_units, c.want.size()) << int(c.pos);
  }
}

using Nibbles = std::vector<uint8_t>;
const Nibbles kUn = {21, 14}, kUe = {21, 5}, kTagSp = {25, 19, 16}, kTagEnd = {25};

// Without inflection data: a synonym of two pieces, the second a word part
// (an escaped piece led by 21); a tag level "sp" that suppresses "huge"
// until it closes; an escaped extended item led by 21, an inflected part;
// the head itself left out.
TEST_F(HandBuilt, WordPartsAndMarkUpLevels) {
  Nibbles record = Nibbles{10, 8 | 3} + text(kVast) + text(kUn, true) + kClose + text(kTagSp, true) + text(kHuge) +
                   kClose + text(kTagEnd, true) + Nibbles{15, 7, 2, 15, 15, 1, 5, 15, 15, 0, 5} + text(kBig) +
                   kCloseLast;
  uint8_t token = activateWith(record);
  LX_CB cb = synRequest("big", {token});
  NlpEntry(&cb);
  ASSERT_EQ(cb.lx_rc, 73);
  EXPECT_EQ(entries(cb), (SynEntries{{2, "pos 3"}, {1, "big"}, {7, "vast un"}, {6, "2:un"}, {6, "1:ue"}}));
}

// With inflection data the extended items carry sub-kinds: 12 ends a
// synonym and takes back an inflected part no synonym followed, or marks
// one with a type 4; 14 writes a type 5.
TEST_F(HandBuilt, GroupMarksOfExtendedItems) {
  const Nibbles close12 = {7, 12}, inflected = {15, 7, 10, 2, 15, 15, 1, 5, 15, 15, 0, 5};
  Nibbles record = Nibbles{8, 8 | 3} + text(kVast) + close12 + inflected + close12 + inflected + text(kHuge) +
                   close12 + Nibbles{15, 15, 14};
  inflectionData_ = true;
  uint8_t token = activateWith(record);
  LX_CB cb = synRequest("big", {token});
  NlpEntry(&cb);
  ASSERT_EQ(cb.lx_rc, 73);
  EXPECT_EQ(entries(cb), (SynEntries{{2, "pos 3"}, {1, "big"}, {7, "vast"}, {6, "1:ue"}, {7, "huge"}, {4, ""}, {5, ""}}));
}

// More distinct synonyms than the item table holds, and a synonym of more
// pieces than it holds: 86 with the table's fault number, never a write
// past the last slot; what was written before stays counted.
TEST_F(HandBuilt, RecordsPastTheItemTablesAnswer86) {
  auto group = [](size_t items) {  // a nibble number, then the last group's head
    Nibbles n(items / 15, 15);
    n.push_back(uint8_t(items % 15));
    n.push_back(8 | 3);
    return n;
  };
  Nibbles many = group(2 * 129);
  // Two letters each through the first 15 entries of the letter table
  // (one nibble a letter), so the record fits its block.
  for (int i = 0; i < 129; ++i)
    many = many + Nibbles{6, 2, uint8_t(i / 15), uint8_t(i % 15)} + (i == 128 ? kCloseLast : kClose);
  Nibbles pieces = group(129 + 1);  // 129 pieces and a closer
  for (int i = 0; i < 129; ++i) pieces = pieces + text({1});
  pieces = pieces + kCloseLast;
  for (const Nibbles& record : {many, pieces}) {
    uint8_t token = activateWith(record);
    LX_CB cb = synRequest("big", {token});
    NlpEntry(&cb);
    EXPECT_EQ(cb.lx_rc, 86);
    EXPECT_EQ(cb.lx_unexpected_ln, 7163u);
    EXPECT_EQ(cb.lx_delivered_out_units, record == many ? 2u + 128u : 2u);
    endContext(handle_);
    handle_ = startContext();
    thesaurus_.clear();
  }
}

// Stored-word items name words of the section's word store: a block (or,
// for a reference, a fixed-width record) where the word begins after the
// block's word number, or where the store's table says, bounded by byte B.
class StoredWords : public HandBuilt {
 protected:
  // Where the store's description lies: after the section's index.
  static size_t descriptionOf(const std::vector<uint8_t>& b) {
    using dictfmt::get16;
    size_t section = size_t{get16(b.data() + dictfmt::kSect4Start)} * get16(b.data() + dictfmt::kBlockSize);
    return section + synfmt::kIndexAt + 3 * size_t{get16(b.data() + section + synfmt::kIndexCount)};
  }
  static Nibbles word(const std::vector<uint8_t>& codes) {  // a nibble count, the letters spelled out
    Nibbles n{uint8_t(codes.size())};
    for (uint8_t c : codes) n = n + Nibbles{15, 15, uint8_t(c >> 4), uint8_t(c & 15)};
    return n;
  }
  static void put(std::vector<uint8_t>& b, size_t at, const Nibbles& n) {
    for (size_t i = 0; i < n.size(); ++i) b[at + i / 2] |= static_cast<uint8_t>(i % 2 ? n[i] : n[i] << 4);
  }
  // The fixture with the record and a store of two blocks after the first
  // record block; "large" gets synonyms enough that the section has them.
  // `damage` may change the file once everything is in place.
  uint8_t activateStore(const Nibbles& record, void (*damage)(std::vector<uint8_t>&, size_t, size_t) = nullptr) {
    std::string thesaurus = std::string(kSynThesaurus) + "large|1\n(adj)";
    for (int i = 0; i < 120; ++i) thesaurus += "|longsynonym" + std::string(1, char('a' + i / 26)) + char('a' + i % 26);
    std::istringstream in(thesaurus + "\n");
    std::string error;
    EXPECT_TRUE(dictc::readThesaurus(in, thesaurus_, counts_, error)) << error;
    dictc::CompileOptions o;
    o.thesaurus = &thesaurus_;
    std::vector<uint8_t> file = compile(kSynLemmas, o);
    std::vector<uint8_t> stream(kBigNumber - 1, 0);
    stream.insert(stream.end(), record.begin(), record.end());
    patchRecords(file, stream);
    using dictfmt::get16;
    size_t block = get16(file.data() + dictfmt::kBlockSize);
    size_t section = size_t{get16(file.data() + dictfmt::kSect4Start)} * block;
    size_t head = get16(file.data() + section + synfmt::kHeadBlocks);
    EXPECT_GE(get16(file.data() + dictfmt::kSect4Blocks), head + 3) << "no room for the store";
    size_t desc = descriptionOf(file);
    size_t store = section + (head + 1) * block;
    const uint8_t description[] = {0, uint8_t(head + 1), 0, 2, 0, 16, 0, 0, 0, 2,
                                   0, 1, 0, 200, 0, 0, 7, 0,   // value 1: at 200, word number 7
                                   0, 1, 0, 100, 0, 0, 8, 0};  // value 1: at 100, word number 8
    std::copy(std::begin(description), std::end(description), file.begin() + desc);
    file[store + 2] = 42;                                   // block 0: word number 42, then "vast"
    put(file, store + 3, word(kVast));
    put(file, store + 32 + 3, word({13, 5, 7, 1}));         // record 2 (16 bytes each): "mega"
    put(file, store + block + 100, word({7, 18, 1, 14, 4}));  // "grand"
    put(file, store + block + 200, word(kHuge));
    if (damage) damage(file, store, block);
    return activateFile(write("store.dic", file));
  }
  // A plain item (kind 0) naming value A with bound B; an attributed one
  // (kind 4, no numbers without inflection data); a reference (kind 5).
  static Nibbles plain(uint8_t a, uint8_t b) { return Nibbles{0, uint8_t(a >> 4), uint8_t(a & 15), uint8_t(b >> 4), uint8_t(b & 15), 0}; }
  static Nibbles attributed(uint8_t a, uint8_t b) { return Nibbles{4, 0, uint8_t(a >> 4), uint8_t(a & 15), uint8_t(b >> 4), uint8_t(b & 15)}; }
  static Nibbles reference(uint8_t a) { return Nibbles{5, uint8_t(a >> 4), uint8_t(a & 15), 0, 0}; }
};

TEST_F(StoredWords, ItemsResolveToTheWordsTheyName) {
  Nibbles record = Nibbles{10, 8 | 3} + plain(0, 0) + kClose +  // block 0 after its word number
                   attributed(1, 150) + kClose +                // the table's entry below the bound
                   plain(1, 0) + kClose +                       // the table's first entry
                   reference(2) + text(kHuge) + kClose +        // a record, then a second piece
                   plain(0, 0) + kCloseLast;                    // the same word again: once
  uint8_t token = activateStore(record);
  LX_CB cb = synRequest("BIG", {token});
  NlpEntry(&cb);
  ASSERT_EQ(cb.lx_rc, 73) << cb.lx_unexpected_ln;
  EXPECT_EQ(entries(cb), (SynEntries{{2, "pos 3"}, {1, "BIG"}, {7, "VAST"}, {7, "GRAND"}, {7, "HUGE"},
                                     {7, "MEGA HUGE"}}));
}

TEST_F(StoredWords, WordsOutsideTheStoreAnswer86) {
  struct Case {
    const char* what;
    Nibbles item;
    void (*damage)(std::vector<uint8_t>&, size_t, size_t);
  } cases[] = {
      {"a block past the store", plain(2, 0), nullptr},
      {"a record past the store", reference(64), nullptr},
      {"a word past its bound", plain(0, 6), nullptr},
      {"a word past its block", plain(1, 0),
       [](std::vector<uint8_t>& b, size_t store, size_t block) {
         b[descriptionOf(b) + 12] = 0x01, b[descriptionOf(b) + 13] = 0xFE;  // value 1 at 510
         b[store + 2 * block - 2] = 0x4F;
       }},
      {"a store past the section", plain(0, 0),
       [](std::vector<uint8_t>& b, size_t, size_t) { b[descriptionOf(b) + 2] = 0x7F; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uint8_t token = activateStore(Nibbles{2, 8 | 3} + c.item + kCloseLast, c.damage);
    LX_CB cb = synRequest("big", {token});
    NlpEntry(&cb);
    EXPECT_EQ(cb.lx_rc, 86);
    EXPECT_EQ(cb.lx_unexpected_ln, syn::kFaultStoredWord);
    endContext(handle_);
    handle_ = startContext();
    thesaurus_.clear();
  }
}

TEST_F(Lookup, NoMemoryForTheWorkArea) {
  uint8_t token = activateSyn(kSynLemmas, kSynThesaurus);
  LX_CB cb = synRequest("big", {token});
  failAllocationAfter(1);
  NlpEntry(&cb);
  failAllocationAfter(0);
  EXPECT_EQ(cb.lx_rc, 60);
  // The next call gets its area.
  NlpEntry(&cb);
  EXPECT_EQ(cb.lx_rc, 73);
}

TEST_F(Lookup, EndRules) {
  uint8_t plain = activate(kSynLemmas, "plain.dic");
  uint8_t token = activateSyn(kSynLemmas, kSynThesaurus);
  struct Case {
    const char* name;
    std::string word;
    std::vector<uint8_t> tokens;
    uint16_t rc;
  } cases[] = {
      {"only a dictionary without synonyms", "big", {plain}, 65},
      {"found, no record", "apple", {token}, 62},
      {"found in neither", "zebra", {plain, token}, 87},
  };
  for (const Case& c : cases) {
    LX_CB cb = synRequest(c.word, c.tokens);
    NlpEntry(&cb);
    EXPECT_EQ(cb.lx_rc, c.rc) << c.name;
    EXPECT_EQ(cb.lx_reply_used, 0u) << c.name;
    EXPECT_EQ(cb.lx_delivered_out_units, 0u) << c.name;
  }
  // Both listed: the one with synonyms answers.
  LX_CB cb = synRequest("car", {plain, token});
  NlpEntry(&cb);
  EXPECT_EQ(cb.lx_rc, 73);
  EXPECT_EQ(cb.lx_dict_found_in, token);
  EXPECT_EQ(cb.lx_delivered_out_units, 4u);
}

TEST_F(Lookup, InflectedSynonymsAskedOfAnotherLanguage) {
  uint8_t token = activateSyn("haus\tnoun\thäuser\n", "UTF-8\nhaus|1\n-|gebäude|heim|bau\n", 4841);
  LX_CB cb = synRequest("haus", {token});
  cb.lx_syn_inflect_f = 1;
  NlpEntry(&cb);
  EXPECT_EQ(cb.lx_rc, 95);
  EXPECT_EQ(cb.lx_delivered_out_units, 5u);  // delivered all the same
}

// The word's inflection is analysed (in a 2,048-byte area) when the
// request comes through NlpEntry; an analysis that fails turns a delivered
// look-up into 128. Text analysis (caller mode 1) skips the analysis.
TEST_F(Lookup, AFailedInflectionAnalysisAnswers128) {
  // "big" a form of so many lemmas that their analysis passes the area.
  std::string lemmas = kSynLemmas;
  for (char a = 'a'; a <= 'f'; ++a)
    for (char b = 'a'; b <= 'z'; ++b) lemmas += std::string("big") + a + b + "\tnoun\tbig\n";
  uint8_t token = activateSyn(lemmas.c_str(), kSynThesaurus);
  struct Case {
    uint8_t callerMode;
    uint8_t inflect;
    uint16_t rc;
  } cases[] = {{kSynFromEntry, 0, 128}, {kSynFromEntry, 1, 128}, {kSynFromAnalysis, 0, 73}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.callerMode));
    LX_CB cb = synRequest("big", {token});
    cb.lx_syn_inflect_f = c.inflect;
    Context* ctx = findContext(handle_);
    ASSERT_EQ(NlpSelectCodePage(ctx->handle, cb.lx_num_cpg), 73);  // as the request entry does
    EXPECT_EQ(NlpTermLookup(&ctx->termWork, cb, *ctx, c.callerMode, 0), c.rc);
    EXPECT_EQ(entries(cb), (SynEntries{{2, "pos 3"}, {1, "big"}, {7, "large"}, {7, "great with child"},
                                       {2, "pos 1"}, {1, "big"}, {7, "big deal"}}));
  }
  // A word whose analysis fits answers as before.
  LX_CB cb = synRequest("car", {token});
  NlpEntry(&cb);
  EXPECT_EQ(cb.lx_rc, 73);
}

// 76 is answered before the end rules: the caller grows its area and asks
// again, whatever the number of entries written.
TEST_F(Lookup, FullReply) {
  uint8_t token = activateSyn(kSynLemmas, kSynThesaurus);
  LX_CB cb = synRequest("BIG", {token});
  cb.lx_reply_size = 3;  // not even the first entry (4 bytes)
  NlpEntry(&cb);
  EXPECT_EQ(cb.lx_rc, 76);
  EXPECT_EQ(cb.lx_delivered_out_units, 0u);
  EXPECT_EQ(cb.lx_reply_used, 0u);
  cb = synRequest("BIG", {token});
  cb.lx_reply_size = 4 + 6 + 8 + 2;  // pos, "BIG", "LARGE", and two bytes
  NlpEntry(&cb);
  EXPECT_EQ(cb.lx_rc, 76);
  EXPECT_EQ(cb.lx_delivered_out_units, 3u);
  EXPECT_EQ(cb.lx_reply_used, 18u);
  EXPECT_EQ(entries(cb), (SynEntries{{2, "pos 3"}, {1, "BIG"}, {7, "LARGE"}}));
  EXPECT_EQ(reply_[18], 0xEE);
}

TEST_F(Lookup, CaseModes) {
  uint8_t en = activateSyn(kSynLemmas, kSynThesaurus);
  std::vector<dictc::ThesaurusEntry> german;
  uint8_t de = activateSyn("groß\tadj\n", "UTF-8\ngroß|1\n(adj)|riesig|Strauß|weit und breit\n", 4841, "de.dic");
  struct Case {
    std::string word;
    uint8_t token;
    SynEntries want;
  } cases[] = {
      {"car", en, {{2, "pos 1"}, {1, "car"}, {7, "auto"}, {7, "automobile"}}},
      {"Car", en, {{2, "pos 1"}, {1, "Car"}, {7, "Auto"}, {7, "Automobile"}}},
      {"CAR", en, {{2, "pos 1"}, {1, "CAR"}, {7, "AUTO"}, {7, "AUTOMOBILE"}}},
      // ß has no capital: written "SS" among capitals.
      {"GROß", de, {{2, "pos 3"}, {1, "GROSS"}, {7, "RIESIG"}, {7, "STRAUSS"}, {7, "WEIT UND BREIT"}}},
      {"groß", de, {{2, "pos 3"}, {1, "groß"}, {7, "riesig"}, {7, "Strauß"}, {7, "weit und breit"}}},
  };
  for (const Case& c : cases) {
    LX_CB cb = synRequest(c.word, {c.token});
    NlpEntry(&cb);
    ASSERT_EQ(cb.lx_rc, 73) << c.word;
    EXPECT_EQ(entries(cb), c.want) << c.word;
  }
}

// A damaged index or header never sends the reader outside the section:
// 86 with the fault number, never a read of another section.
TEST_F(Lookup, DamagedSectionsAnswer86) {
  std::istringstream in(kSynThesaurus);
  std::string error;
  ASSERT_TRUE(dictc::readThesaurus(in, thesaurus_, counts_, error));
  dictc::CompileOptions o;
  o.thesaurus = &thesaurus_;
  const std::vector<uint8_t> good = compile(kSynLemmas, o);
  struct Case {
    const char* name;
    void (*damage)(std::vector<uint8_t>&);
    uint32_t fault;
  } cases[] = {
      {"record blocks named past the section",
       [](std::vector<uint8_t>& f) { dictfmt::put16(f.data() + synfmt::kHeadBlocksField, 200); }, 7164},
      {"index count past the head",
       [](std::vector<uint8_t>& f) {
         size_t s = size_t{dictfmt::get16(f.data() + dictfmt::kSect4Start)} * 512;
         dictfmt::put16(f.data() + s + synfmt::kIndexCount, 4000);
       },
       7164},
      {"a record that runs to the section's end",
       [](std::vector<uint8_t>& f) {
         size_t s = size_t{dictfmt::get16(f.data() + dictfmt::kSect4Start)} * 512;
         size_t e = s + size_t{dictfmt::get16(f.data() + dictfmt::kSect4Blocks)} * 512;
         std::fill(f.begin() + s + 512, f.begin() + e, 0xFF);
       },
       7160},
  };
  int n = 0;
  for (const Case& c : cases) {
    std::vector<uint8_t> file = good;
    c.damage(file);
    uint8_t token = activateFile(write("damaged" + std::to_string(n++) + ".dic", file));
    LX_CB cb = synRequest("big", {token});
    NlpEntry(&cb);
    EXPECT_EQ(cb.lx_rc, 86) << c.name;
    EXPECT_EQ(cb.lx_unexpected_ln, c.fault) << c.name;
    // The first fault stays: a fresh context for the next case.
    endContext(handle_);
    handle_ = startContext();
  }
}

}  // namespace
}  // namespace qvx::lex::test

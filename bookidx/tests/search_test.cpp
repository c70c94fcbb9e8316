// The search index as a reader of the book sees it: books built through
// BOOKIDX are read back by a reader written here from docs/book-file.md.
#include "search/search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "lemmas/lemmas.h"
#include "qvx/codepage/codepage.h"
#include "ebctext.h"
#include "testbook.h"

namespace {
using qvx::bookidx::bldcoden1;
using Bytes = std::vector<unsigned char>;
using Text = std::basic_string<unsigned char>;
// Block numbers in a book are multiplied by this to give byte offsets, and an index block's used
// length may not exceed it.
constexpr size_t kBlock = 4096;

using qvx::bookidx::test::ebcText;

TEST(SearchIndex, OneByteCodeCount) {
  const struct {
    int32_t entries, codeN1;
  } cases[] = {{3, 220}, {5120, 220}, {5121, 219}, {61340, 0}, {61440, 0}};
  // The cases fit 240 minus entries / 256 rounded up, capped at 220. 5120 entries take 20 lead
  // bytes and leave 220, 5121 take 21 and leave 219, 61440 take all 240 and leave 0.
  for (const auto& c : cases) EXPECT_EQ(bldcoden1(c.entries), c.codeN1) << c.entries;
}

TEST(SearchIndex, LengthPrefixedEntries) {
  const struct {
    size_t length;
    Bytes prefix;
  } cases[] = {{5, {5}}, {239, {0xEF}}, {240, {0xF0, 0xF0}}, {300, {0xF1, 0x2C}}};
  // 239 is the last length that fits in one byte. From 240 on, the length is joined to 0xF000: 300
  // is 0x12C and becomes F1 2C.
  for (const auto& c : cases) {
    Bytes data(c.length, 0x5A), out(c.length + 8, 0);
    unsigned char* end = qvx::bookidx::bldl1add(c.length, out.data(), data.data());
    Bytes expected = c.prefix;
    expected.insert(expected.end(), data.begin(), data.end());
    EXPECT_EQ(Bytes(out.data(), end), expected) << c.length;
    // the same entry opened with two reserved bytes and closed afterwards
    Bytes open(2 + c.length + 8, 0);
    std::copy(data.begin(), data.end(), open.begin() + 2);
    // Two bytes were reserved, but a length below 240 needs only one, so the closed entry has to
    // move up. For length 5 the result must be 6 bytes from the start of open, not 7.
    end = qvx::bookidx::bldl2add(open.data() + 2 + c.length, open.data());
    EXPECT_EQ(Bytes(open.data(), end), expected) << c.length;
  }
  unsigned char out[2] = {9, 9};
  // An entry of length zero writes not even a prefix and returns the unmoved position. The 9 in
  // out shows that the byte was left alone.
  EXPECT_EQ(qvx::bookidx::bldl1add(0, out, nullptr), out);
  EXPECT_EQ(out[0], 9);
}

// ---- a reader of the book, from docs/book-file.md --------------------------------------

unsigned get16(const std::string& b, size_t at) {
  // Big-endian. The casts matter where char is signed, since a byte of 0x80 or more would
  // otherwise become negative and spoil the OR.
  return static_cast<unsigned char>(b[at]) << 8 | static_cast<unsigned char>(b[at + 1]);
}
// at() throws on an offset past the end, so a wrong length in the book fails the test at this
// point.
unsigned char byteAt(const std::string& b, size_t at) { return static_cast<unsigned char>(b.at(at)); }

// Length prefix: below 0xF0 one byte, else two with the length in 12 bits.
size_t prefixed(const std::string& b, size_t& at) {
  unsigned first = byteAt(b, at);
  if (first < 0xF0) {
    at += 1;
    return first;
  }
  // The mask drops the marker bits of the first byte: F1 2C gives 0x12C, or 300. The returned
  // length does not count the prefix, and the caller's position is already past it.
  size_t n = get16(b, at) & 0x0FFF;
  at += 2;
  return n;
}

// A word owns a run of consecutive codes that starts at code: one for its folded text and one for
// each variant, which positions counts.
struct IndexWord {
  unsigned code;
  Text folded;
  std::set<Text> forms;  // the folded text and every variant spelled out
  unsigned positions;
};

struct BookIndex {
  unsigned codeN1, vUnique, vNormal, vGroups, vhflBlk, textBlk, uhflWds, vhfNdx;
  std::vector<IndexWord> words;
  // Holds the first code of each word only, so looking up a variant's code with at() throws.
  std::map<unsigned, Text> textOf;  // index code -> folded text of its word
  std::vector<unsigned> frequent;   // two-byte codes of the one-byte codes
  std::vector<std::pair<unsigned, Text>> blockFirst;  // per index block
  std::vector<std::tuple<unsigned, Text, unsigned>> firstWordTable;
  // One list of (word code, lemma code) pairs per table, the header's table first and then the
  // chain in link order.
  std::vector<std::vector<std::pair<unsigned, unsigned>>> lemmaTables;
};

Text upper(Text t) {
  // std::toupper works on ASCII letters in the default C locale, so each byte goes through code
  // page 850 and back.
  for (auto& c : t) c = qvx::codepage::kCp850ToEbcdic[std::toupper(qvx::codepage::kEbcdicToCp850[c])];
  return t;
}

// The word's variants after its text, spelled out; moves `at` past them.
void readVariants(const std::string& b, size_t& at, size_t end, IndexWord& w) {
  w.forms.insert(w.folded);
  w.positions = 1;
  // The variants come in a fixed order: all capitals, then first capital, then the mixed forms.
  // Each test looks only at the current position, so the order of these steps must match the
  // book's.
  if (at < end && byteAt(b, at) == 0x00) {
    w.forms.insert(upper(w.folded));
    ++w.positions;
    ++at;
  }
  // Both bytes are needed. A following entry may also begin with 0x81, when it shares 0x81 - 0x40
  // = 65 bytes, but its second byte is then at least 0xC0 and not 0x00.
  if (at + 1 < end && byteAt(b, at) == 0x81 && byteAt(b, at + 1) == 0x00) {
    Text first = w.folded;
    first[0] = upper(first.substr(0, 1))[0];
    w.forms.insert(first);
    ++w.positions;
    at += 2;
  }
  // A byte of 1 to 63 counts the letters that stay small, and their zero-based positions follow.
  // For "abc" the bytes 01 01 spell "AbC". A byte of 0x40 or more belongs to the next entry and
  // ends the loop.
  while (at < end && byteAt(b, at) >= 1 && byteAt(b, at) <= 63) {
    size_t k = byteAt(b, at++);
    Text v = upper(w.folded);
    for (size_t i = 0; i < k; ++i) {
      size_t p = byteAt(b, at++);
      v[p] = w.folded[p];
    }
    w.forms.insert(v);
    ++w.positions;
  }
}

// Only the first word of a group stores its code and whole text. The others are rebuilt from the
// word before them, so entries must be read in order.
void readGroup(const std::string& b, size_t at, size_t end, BookIndex& index) {
  IndexWord w;
  w.code = get16(b, at);
  size_t n = byteAt(b, at + 2);
  w.folded = Text(reinterpret_cast<const unsigned char*>(b.data()) + at + 3, n);
  at += 3 + n;
  readVariants(b, at, end, w);
  index.words.push_back(w);
  while (at < end) {
    // This refers into index.words, and the push_back at the end of the loop body may move the
    // vector, so it must not be used after that call.
    const IndexWord& before = index.words.back();
    IndexWord next;
    // The code is not stored but follows from the word before: a word at 56320 with three
    // positions puts the next one at 56323.
    next.code = before.code + before.positions;
    size_t shared = before.folded.size();
    // The shared-length byte is there only when it is below 0xC0; without it the whole text before
    // is kept. 43 C5 means three shared bytes and five new ones, while C5 alone means five bytes
    // added to the full text.
    if (byteAt(b, at) < 0xC0) shared = byteAt(b, at++) - 0x40;
    size_t rest = byteAt(b, at++) - 0xC0;
    next.folded = before.folded.substr(0, shared) +
                  Text(reinterpret_cast<const unsigned char*>(b.data()) + at, rest);
    at += rest;
    readVariants(b, at, end, next);
    index.words.push_back(next);
  }
}

// The ASSERT macros return from this function only and need it to return void. After a failed one,
// readBook still goes on to the next block.
void readIndexBlock(const std::string& b, size_t start, BookIndex& index) {
  ASSERT_EQ(byteAt(b, start), 0x01);
  ASSERT_EQ(byteAt(b, start + 1), 0x00);
  // The used length counts the four header bytes, so the entries end at start + used.
  size_t used = get16(b, start + 2), at = start + 4;
  ASSERT_LE(used, kBlock);
  size_t firstWord = index.words.size();
  while (at < start + used) {
    // The declarators are initialized in order: prefixed has moved the position past the prefix
    // before end is computed from it.
    size_t length = prefixed(b, at), end = at + length;
    unsigned code = get16(b, at);
    size_t n = byteAt(b, at + 2);
    Text text(reinterpret_cast<const unsigned char*>(b.data()) + at + 3, n);
    at += 3 + n;
    size_t groups = 0;
    while (at < end) {
      size_t glen = prefixed(b, at);
      if (groups++ == 0) {
        // The head of a super-group repeats the code of the first word in its first group, so only
        // that group is compared.
        EXPECT_EQ(get16(b, at), code) << "super-group head is its first word";
      }
      readGroup(b, at, at + glen, index);
      at += glen;
    }
    EXPECT_LE(groups, 10u);
    EXPECT_EQ(at, end);
  }
  EXPECT_EQ(at, start + used);
  ASSERT_LT(firstWord, index.words.size()) << "an index block holds a word";
  index.blockFirst.emplace_back(index.words[firstWord].code, index.words[firstWord].folded);
}

BookIndex readBook(const std::string& b) {
  BookIndex x{};
  x.codeN1 = byteAt(b, 20);
  x.uhflWds = get16(b, 36);
  x.vhfNdx = get16(b, 38);
  x.vhflBlk = get16(b, 40);
  x.vNormal = get16(b, 42);
  x.vUnique = get16(b, 44);
  x.vGroups = get16(b, 46);
  x.textBlk = get16(b, 58);
  // Offset 34 holds the place of the frequent-word table, whose entries are two-byte codes.
  for (unsigned i = 0; i < x.uhflWds; ++i) x.frequent.push_back(get16(b, get16(b, 34) + 2 * i));
  for (unsigned g = 0; g < x.vGroups; ++g) readIndexBlock(b, (x.vhflBlk + g) * kBlock, x);
  for (const IndexWord& w : x.words) x.textOf[w.code] = w.folded;
  // the first-word table: in block 0, or in the block after the index blocks
  // (text_blk, a link, counts from 1: the index blocks + 1)
  unsigned ndxBlks = x.textBlk - 1 - x.vhflBlk - x.vGroups;
  // With vhflBlk 1 and one index block, a textBlk of 3 leaves no block between, and the table is
  // at vhfNdx in block 0. A textBlk of 4 leaves one, and the table starts at 2 * 4096.
  size_t at = ndxBlks == 0 ? x.vhfNdx : (x.vhflBlk + x.vGroups) * kBlock;
  EXPECT_EQ(byteAt(b, at), 3);
  EXPECT_EQ(byteAt(b, at + 1), 0);
  // Unlike in an index block, the length here leaves out the four header bytes.
  size_t end = at + 4 + get16(b, at + 2);
  for (at += 4; at < end;) {
    size_t length = byteAt(b, at);
    size_t n = byteAt(b, at + 3);
    x.firstWordTable.emplace_back(get16(b, at + 1),
                                  Text(reinterpret_cast<const unsigned char*>(b.data()) + at + 4, n),
                                  get16(b, at + 4 + n));
    // The length byte does not count itself: a 63-letter word gives 2 + 1 + 63 + 2 = 68, so the
    // entry takes 69 bytes.
    EXPECT_EQ(length, 2 + 1 + n + 2);
    at += 1 + length;
  }
  // the lemma tables: lem_num in block 0, then the chain of lemma blocks
  size_t table = 604;
  // The guard ends the walk after 200 tables, should the links run in a circle.
  for (int guard = 0; guard < 200; ++guard) {
    std::vector<std::pair<unsigned, unsigned>> pairs;
    for (unsigned i = 0; i < get16(b, table); ++i)
      pairs.emplace_back(get16(b, table + 4 + 4 * i), get16(b, table + 6 + 4 * i));
    x.lemmaTables.push_back(pairs);
    unsigned next = get16(b, table + 2);
    if (next == 0) break;
    // A link of 3 leads to offset 8192. Zero was taken above as the end of the chain, so the
    // subtraction cannot wrap.
    table = (next - 1) * kBlock;  // a link counts from 1
  }
  return x;
}

// ---- building a book ---------------------------------------------------------------------

// The book of one build (made before the test scripts the library, as it
// sets the script back).
std::string buildBook(qvx::bookidx::test::Build& build, const std::string& source,
                      int32_t& result) {
  build.source(source);
  result = build.run();
  // A failed build gives an empty string, which readBook cannot parse, so callers check result
  // first.
  return result == 0 ? qvx::test::ScratchDir::read(build.book()) : std::string();
}

std::string letters(int i, int n) {
  std::string s;
  // Base 26 with the lowest digit first: letters(27, 3) is "bba". Results are distinct as long as
  // i stays below 26 to the power n.
  for (int k = 0; k < n; ++k, i /= 26) s.push_back(static_cast<char>('a' + i % 26));
  return s;
}

void answer(const std::string& word, const std::vector<std::string>& forms) {
  std::string up;
  for (char c : word) up.push_back(static_cast<char>(std::toupper(c)));
  // The key is the word in capitals and EBCDIC, whatever case the caller wrote it in.
  fakelex::script().morph[fakelex::ebc(up)] = fakelex::Answer{73, fakelex::reply(up, {forms})};
}

TEST(SearchIndex, ALargeVocabularyReadsBackCompletely) {
  qvx::bookidx::test::Build build;
  std::vector<std::string> words;
  // The first four entries are not words of the source text, yet the index is expected to hold
  // them.
  std::set<Text> expectedWords = {ebcText("\x01"), ebcText("\x01."), ebcText("\x01,"), ebcText(" "), ebcText("the")};
  std::map<Text, std::set<Text>> expectedForms;
  for (int i = 0; i < 20000; ++i) {
    std::string w = "longwordsofabookvocabularyforitsindex" + letters(i, 4);
    words.push_back(w);
    expectedWords.insert(ebcText(w));
    expectedForms[ebcText(w)].insert(ebcText(w));
  }
  // case variants of a few words: capitals, first capital, mixed
  std::vector<std::string> variants = {"LONGWORDSOFABOOKVOCABULARYFORITSINDEXAAAA",
                                       "Longwordsofabookvocabularyforitsindexaaaa",
                                       "lOnGwordsofabookvocabularyforitsindexaaaa",
                                       "LONGWORDSOFABOOKVOCABULARYFORITSINDEXBAAA",
                                       "longwordsofabookvocabularyforitsindexCaaa"};
  for (const std::string& v : variants) {
    std::string low;
    for (char c : v) low.push_back(static_cast<char>(std::tolower(c)));
    expectedForms[ebcText(low)].insert(ebcText(v));
  }
  // lemmas: three base forms for each of 600 words, past the header's table
  std::map<Text, std::set<Text>> expectedLemmas;
  for (int i = 0; i < 600; ++i) {
    // The third form is the word's neighbour in the list, already in the vocabulary, so each round
    // adds two new words. The index should hold 20000 + 1200 + 5 = 21205 words.
    std::vector<std::string> forms = {"base" + letters(i, 3), "root" + letters(i, 3),
                                      words[i * 7]};
    answer(words[i * 7 + 1], forms);
    for (const std::string& f : forms) {
      expectedWords.insert(ebcText(f));
      expectedForms[ebcText(f)].insert(ebcText(f));
      expectedLemmas[ebcText(words[i * 7 + 1])].insert(ebcText(f));
    }
  }
  std::string source;
  for (size_t i = 0; i < words.size(); i += 5) {
    // "the" opens each of the 4000 lines while a list word comes only once or a few times, which
    // earns it a one-byte code.
    source += " the";
    for (size_t k = i; k < i + 5; ++k) source += " " + words[k];
    source += "\r\n";
  }
  for (const std::string& v : variants) source += " " + v + "\r\n";
  int32_t result = -1;
  std::string book = buildBook(build, source, result);
  ASSERT_EQ(result, 0);
  BookIndex x = readBook(book);

  EXPECT_GT(x.vGroups, 3u) << "several index blocks";
  EXPECT_EQ(x.vhflBlk, 1u);
  EXPECT_EQ(x.codeN1, static_cast<unsigned>(bldcoden1(static_cast<int32_t>(x.vUnique))));
  // every word once, in order, with consecutive codes from code_n1 * 256
  std::set<Text> seen;
  unsigned code = x.codeN1 * 256, positions = 0;
  for (size_t i = 0; i < x.words.size(); ++i) {
    const IndexWord& w = x.words[i];
    EXPECT_EQ(w.code, code);
    if (i > 0) {
      // Strictly less checks the order and rules out duplicates at once.
      EXPECT_LT(x.words[i - 1].folded, w.folded);
    }
    code += w.positions;
    positions += w.positions;
    seen.insert(w.folded);
    auto forms = expectedForms.find(w.folded);
    if (forms != expectedForms.end()) {
      EXPECT_EQ(w.forms, forms->second);
    }
  }
  EXPECT_EQ(seen, expectedWords);
  // vNormal counts words and vUnique counts positions, so a word with two variants adds one to the
  // first and three to the second.
  EXPECT_EQ(x.words.size(), x.vNormal);
  EXPECT_EQ(positions, x.vUnique);
  // the first-word table names each block's first word and number
  ASSERT_EQ(x.firstWordTable.size(), x.vGroups);
  for (unsigned g = 0; g < x.vGroups; ++g) {
    EXPECT_EQ(std::get<0>(x.firstWordTable[g]), x.blockFirst[g].first);
    EXPECT_EQ(std::get<1>(x.firstWordTable[g]), x.blockFirst[g].second);
    EXPECT_EQ(std::get<2>(x.firstWordTable[g]), x.vhflBlk + g);
  }
  // the frequent words: the join mark and "the" among them, in byte order
  ASSERT_EQ(x.uhflWds, x.codeN1);
  std::vector<Text> frequent;
  // at() throws if a frequent code is not the first code of a word.
  for (unsigned c : x.frequent) frequent.push_back(x.textOf.at(c));
  EXPECT_TRUE(std::is_sorted(frequent.begin(), frequent.end()));
  EXPECT_NE(std::find(frequent.begin(), frequent.end(), ebcText("\x01")), frequent.end());
  EXPECT_NE(std::find(frequent.begin(), frequent.end(), ebcText("the")), frequent.end());
  // the lemma pairs, a word's pairs in one table
  ASSERT_GE(x.lemmaTables.size(), 2u) << "pairs past the header's table";
  // The 600 words give 1800 pairs, far more than the 398 the header's table holds.
  EXPECT_LE(x.lemmaTables[0].size(), 398u);
  std::map<Text, std::set<Text>> lemmas;
  std::set<Text> wordsSeen;
  for (const auto& table : x.lemmaTables) {
    std::set<Text> inTable;
    for (const auto& [w, l] : table) {
      Text word = x.textOf.at(w);
      lemmas[word].insert(x.textOf.at(l));
      if (inTable.insert(word).second) {
        // The first time a word turns up in a table, no earlier table may have had it. With three
        // pairs a word, 398 is not a multiple of three, so filling the header's table to the brim
        // would split a word.
        EXPECT_TRUE(wordsSeen.insert(word).second) << "a word's pairs are split";
      }
    }
  }
  EXPECT_EQ(lemmas, expectedLemmas);
}

TEST(SearchIndex, ASmallBookKeepsItsFirstWordTableInTheHeaderBlock) {
  qvx::bookidx::test::Build build;
  answer("dogs", {"dog"});
  int32_t result = -1;
  std::string book = buildBook(build, "LENU\r\n The Dogs ran.\r\n dogs DOGS\r\n", result);
  ASSERT_EQ(result, 0);
  BookIndex x = readBook(book);
  EXPECT_EQ(x.codeN1, 220u);
  EXPECT_EQ(x.textBlk, x.vhflBlk + x.vGroups + 1) << "no block of its own";
  ASSERT_EQ(x.vGroups, 1u);
  ASSERT_EQ(x.firstWordTable.size(), 1u);
  std::map<Text, std::set<Text>> forms;
  for (const IndexWord& w : x.words) forms[w.folded] = w.forms;
  EXPECT_EQ(forms[ebcText("dogs")], (std::set<Text>{ebcText("dogs"), ebcText("Dogs"), ebcText("DOGS")}));
  EXPECT_EQ(forms[ebcText("the")], (std::set<Text>{ebcText("the"), ebcText("The")}));
  // "dog" is not in the source text; it enters the index only as the lemma of "dogs".
  EXPECT_EQ(forms.count(ebcText("dog")), 1u);
  EXPECT_EQ(x.frequent.size(), x.vUnique) << "every entry has a one-byte code";
  ASSERT_EQ(x.lemmaTables.size(), 1u);
  ASSERT_EQ(x.lemmaTables[0].size(), 1u);
  EXPECT_EQ(x.textOf.at(x.lemmaTables[0][0].first), ebcText("dogs"));
  EXPECT_EQ(x.textOf.at(x.lemmaTables[0][0].second), ebcText("dog"));
}

// ---- limits -------------------------------------------------------------------------------

TEST(SearchIndex, AFirstWordTablePastOneBlockEndsTheBuildWith24) {
  qvx::bookidx::test::Build build;
  // 63-letter words that share no prefix: a few words per index block, so
  // thousands of blocks, each with a 69-byte first-word entry
  std::string source;
  for (int i = 0; i < 4000; i += 3) {
    source += " ";
    // Three letters that differ and 60 equal ones make 63. At 69 bytes an entry, one block holds
    // 59 entries, so 60 index blocks are already too many.
    for (int k = i; k < i + 3; ++k) source += " " + letters(k, 3) + std::string(60, 'q');
    source += "\r\n";
  }
  std::string log = build.dir().file("B.fmg");
  // pMSGfile points into log, so log must outlive the build.
  build.block().pMSGfile = log.data();
  build.block().msgs = 1;
  int32_t result = -1;
  buildBook(build, source, result);
  EXPECT_EQ(result, BLDX_LIMIT);
  EXPECT_NE(qvx::test::ScratchDir::read(log).find("BLDINDEX: Book file limit exceeded: first-word table"),
            std::string::npos);
}

TEST(SearchIndex, LemmaPairsPastTheirHundredBlocksEndTheBuildWith24) {
  auto xg = std::make_unique<qvx::bookidx::XG>();
  xg->msgs = 1;
  // One pair more than the header's 398 and a hundred blocks of 1022 can take: 102599.
  int32_t pairs = 398 + 100 * 1022 + 1;
  size_t size = 0;
  xg->lem_work = qvx::bookidx::bumptbl("T", nullptr, size, 4 * static_cast<size_t>(pairs), *xg);
  xg->lemmas = pairs;
  auto* table = qvx::bookidx::bldlempairs(*xg);
  xg->wordcode = static_cast<uint16_t*>(qvx::bookidx::bldgstor("T", 2 * 61440, *xg));
  for (int32_t i = 0; i < pairs; ++i) {
    // The word numbers wrap at 60000, which keeps them within 16 bits and within the 61440 entries
    // of wordcode. Later rounds write the same values again, so each number maps to itself.
    table[i] = {static_cast<uint16_t>(i % 60000), static_cast<uint16_t>(1)};
    xg->wordcode[i % 60000] = static_cast<uint16_t>(i % 60000);
  }
  // Stays 0 if no StageExit is thrown, and the comparison with BLDX_LIMIT then fails.
  int32_t code = 0;
  testing::internal::CaptureStderr();
  try {
    qvx::bookidx::bldlemtables(*xg);
  } catch (const qvx::StageExit& exit) {
    code = exit.code();
  }
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, BLDX_LIMIT);
  EXPECT_NE(log.find("lemma blocks"), std::string::npos) << log;
  qvx::bookidx::bldfree(*xg);
}

}  // namespace

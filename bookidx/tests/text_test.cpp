// Text records in text blocks, the chunk table and the topic tables, checked
// against layouts worked out by hand.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <random>

#include "xgptr.h"
#include "text/textpack.h"
#include "text/texttables.h"
#include "text/wordcode.h"
#include "xref/occurrences.h"

namespace qvx::bookidx {
namespace {

using Bytes = std::vector<unsigned char>;

struct Packed {
  XgPtr xg = newXG();
  std::vector<Bytes> blocks;
  TextPacker packer{*xg, [this](const unsigned char* b) { blocks.emplace_back(b, b + 4096); }};
};

int32_t codeOf(const std::function<void()>& body) {
  try {
    body();
  } catch (const StageExit& e) {
    return e.code();
  }
  return 0;
}

TEST(TextRecords, ALineOf300BytesHasATwoBytePrefix) {
  Packed p;
  p.packer.addLine(Bytes(300, 0x05), 150, false);
  p.packer.addLine({}, 0, false);  // an empty record's line is one 0 byte
  p.packer.finish();
  ASSERT_EQ(p.blocks.size(), 1u);
  const Bytes& b = p.blocks[0];
  EXPECT_EQ(book::get16(&b[0]), 0);
  EXPECT_EQ(book::get16(&b[2]), 4 + 2 + 2 + 300 + 1);
  EXPECT_EQ((Bytes{b[4], b[5], b[6], b[7]}), (Bytes{0xF1, 0x2F, 0xF1, 0x2C}));  // record 303, line 300
  EXPECT_EQ(b[307], 0x05);
  EXPECT_EQ(b[308], 0x00);
  EXPECT_EQ(p.packer.record(), 1u);
}

TEST(TextRecords, TopicsAndFullRecordsStartNewRecords) {
  Packed p;
  p.packer.addLine(Bytes{1}, 1, false);
  p.packer.addLine(Bytes{2}, 1, true);     // record 2, a topic
  p.packer.addLine(Bytes(254, 3), 254, false);
  p.packer.addLine(Bytes{4}, 1, false);    // 255 words now
  p.packer.addLine(Bytes{5}, 1, false);    // record 3
  p.packer.addLine(Bytes{6}, 1, true);     // record 4
  p.packer.finish();
  EXPECT_EQ(p.packer.record(), 4u);
  EXPECT_EQ(p.packer.topics(), (std::vector<uint16_t>{2, 4}));
}

TEST(TextRecords, ARecordContinuesIntoTheNextBlockAndTheChunkTableNamesBoth) {
  Packed p;
  // 16 records of 250 bytes: each 2 + 2 + 250 = 254 bytes in the block.
  for (int i = 0; i < 16; ++i) p.packer.addLine(Bytes(250, 0x07), 1, true);
  // 4 + 16 x 254 = 4068: the 17th record (254 bytes) has 28 bytes left.
  p.packer.addLine(Bytes(250, 0x08), 1, true);
  p.packer.addLine(Bytes{0x09}, 1, true);
  p.packer.finish();
  ASSERT_EQ(p.blocks.size(), 2u);
  EXPECT_EQ(book::get16(&p.blocks[0][2]), 4096);
  EXPECT_EQ(p.blocks[0][4068], 0xF0);  // record 17 starts here
  EXPECT_EQ(p.blocks[0][4095], 0x08);
  EXPECT_EQ(book::get16(&p.blocks[1][2]), 4 + 226 + 3);
  EXPECT_EQ(p.blocks[1][4 + 225], 0x08);   // the end of record 17
  EXPECT_EQ(p.blocks[1][4 + 226], 0x02);   // record 18
  EXPECT_EQ(p.packer.chunks(), (std::vector<uint16_t>{1, 17}));
  auto xg = newXG();
  std::vector<uint16_t> table = bldchunktable(p.packer.chunks(), *xg);
  EXPECT_EQ(table, (std::vector<uint16_t>{2, 0, 1, 17}));
}

TEST(TextRecords, ALineThatDoesNotFitTheRecordsBlockStartsARecord) {
  Packed p;
  // 16 lines of 252 bytes in one record end at byte 4038; a 17th would pass 4096
  for (int i = 0; i < 17; ++i) p.packer.addLine(Bytes(250, 0x07), 1, false);
  EXPECT_EQ(p.packer.record(), 2u);
}

TEST(TextRecords, MoreRecordsThanSixteenBitsEndTheBuild) {
  Packed p;
  int32_t code = codeOf([&] {
    for (int i = 0; i < 65536; ++i) p.packer.addLine({}, 0, true);
  });
  EXPECT_EQ(code, BLDX_LIMIT);
  EXPECT_EQ(p.packer.record(), 65535u);
}

TEST(ChunkTable, BehindTheHeaderOrInABlockOfItsOwn) {
  auto xg = newXG();
  std::vector<uint16_t> chunks(30, 0);
  for (size_t i = 0; i < chunks.size(); ++i) chunks[i] = static_cast<uint16_t>(1 + 10 * i);
  std::vector<uint16_t> table = bldchunktable(chunks, *xg);
  Bytes first(4096, 0), block(4096, 0);
  ASSERT_TRUE(bldchunkfits(table, 4096 - 64));
  bldputchunks(table, 77, first.data(), 4096 - 64, block.data());
  EXPECT_EQ(book::get16(&first[4032]), 30);
  EXPECT_EQ(book::get16(&first[4036]), 1);
  EXPECT_EQ(book::get16(&first[4094]), 291);

  Bytes first2(4096, 0), block2(4096, 0);
  ASSERT_FALSE(bldchunkfits(table, 4096 - 62));
  bldputchunks(table, 77, first2.data(), 4096 - 62, block2.data());
  EXPECT_EQ(book::get16(&first2[4034]), 0);
  EXPECT_EQ(book::get16(&first2[4036]), 77);
  EXPECT_EQ(book::get16(&block2[0]), 30);
  EXPECT_EQ(book::get16(&block2[6]), 11);

  EXPECT_EQ(codeOf([&] { bldchunktable(std::vector<uint16_t>(2046, 1), *xg); }), 0);
  EXPECT_EQ(codeOf([&] { bldchunktable(std::vector<uint16_t>(2047, 1), *xg); }), BLDX_LIMIT);
}

std::vector<uint16_t> topicRecords(size_t n) {
  std::vector<uint16_t> topics;
  for (size_t i = 0; i < n; ++i) topics.push_back(static_cast<uint16_t>(i + 1));
  return topics;
}

TEST(TopicTables, PastTheHeadersTableTopicsGoIntoChainedBlocks) {
  auto xg = newXG();
  bldtopics(topicRecords(248), 50, *xg);
  EXPECT_EQ(xg->header.t_chunk[0], 248);
  EXPECT_EQ(xg->header.t_chunk[1], 0);
  EXPECT_EQ(xg->top_blks, 0);

  auto big = newXG();
  bldtopics(topicRecords(248 + 2046 + 5), 50, *big);
  EXPECT_EQ(big->header.t_chunk[0], 248);
  EXPECT_EQ(big->header.t_chunk[1], 50);
  EXPECT_EQ(big->header.t_chunk[249], 248);
  ASSERT_EQ(big->top_blks, 2);
  const unsigned char* b0 = big->top_cblk[0];
  const unsigned char* b1 = big->top_cblk[1];
  EXPECT_EQ(book::get16(b0), 2046);
  EXPECT_EQ(book::get16(b0 + 2), 51);
  EXPECT_EQ(book::get16(b0 + 4), 249);
  EXPECT_EQ(book::get16(b0 + 4094), 2294);
  EXPECT_EQ(book::get16(b1), 5);
  EXPECT_EQ(book::get16(b1 + 2), 0);
  EXPECT_EQ(book::get16(b1 + 4 + 8), 2299);

  auto none = newXG();
  bldtopics({}, 50, *none);
  EXPECT_EQ(none->header.t_chunk[0], 0);

  auto full = newXG();
  EXPECT_EQ(codeOf([&] { bldtopics(topicRecords(248 + 8 * 2046), 50, *full); }), 0);
  EXPECT_EQ(codeOf([&] { bldtopicblocks(248 + 8 * 2046 + 1, *full); }), BLDX_LIMIT);
}


// A line coded where lineRoom() puts it lands in the blocks exactly as the
// same line handed over from a buffer of its own, through records that
// close, two-byte prefixes and lines too long for the room; and a line's
// record, when recordFor() tells it before the line is placed, is the one
// the line goes into.
TEST(TextRecords, LinesCodedInPlaceLandAsLinesHandedOver) {
  Packed inPlace, handed;
  std::mt19937 random(83);
  for (int i = 0; i < 3000; ++i) {
    const size_t size = random() % 7 == 0 ? 240 + random() % 300 : random() % 60;
    const int words = static_cast<int>(random() % 40);
    const bool topic = random() % 50 == 0;
    Bytes line(size);
    for (unsigned char& b : line) b = static_cast<unsigned char>(random());
    const uint32_t told = inPlace.packer.recordFor(size, topic);
    unsigned char* room = inPlace.packer.lineRoom(size);
    std::copy(line.begin(), line.end(), room);
    inPlace.packer.addLine({room, size}, words, topic);
    handed.packer.addLine(line, words, topic);
    if (told != 0) {
      ASSERT_EQ(told, inPlace.packer.record()) << "line " << i;
    }
  }
  inPlace.packer.finish();
  handed.packer.finish();
  EXPECT_GT(inPlace.blocks.size(), 20u);
  EXPECT_EQ(inPlace.blocks, handed.blocks);
  EXPECT_EQ(inPlace.packer.chunks(), handed.packer.chunks());
  EXPECT_EQ(inPlace.packer.topics(), handed.packer.topics());
}

// A small vocabulary for the word coder: vocabulary number v has index
// number kIndex[v]; a blank, "sh" (a topic's first word), "Sa" (starts an
// indexed line), "x", and the join mark, which is coded but not counted.
struct Vocabulary {
  static constexpr uint16_t kBlank = 0, kSh = 1, kSa = 2, kX = 3, kJoin = 4;
  XgPtr xg = newXG();
  std::vector<std::basic_string<unsigned char>> texts = {{0x40}, {0xA2, 0x88}, {0xE2, 0x81}, {0xA7}, {0x01}};
  std::vector<unsigned char*> byNumber;
  std::vector<uint16_t> occ = {0, 1, 2, 3, 4}, num = {4, 2, 1, 3, 0};
  std::vector<int16_t> shortcode = {0, -1, -1, 7, -1};  // the blank and "x" have one-byte codes
  explicit Vocabulary(int32_t maxUhfl = 0x100) {
    for (auto& t : texts) byNumber.push_back(t.data());
    xg->unique = 5;
    xg->wordocc = occ.data();
    xg->wordnum = num.data();
    xg->occptr = byNumber.data();
    xg->shortcode = shortcode.data();
    xg->max_uhfl = maxUhfl;
  }
  // The texts in index order, for the occurrences.
  std::vector<const unsigned char*> indexTexts() const {
    std::vector<const unsigned char*> out(5);
    for (size_t v = 0; v < 5; ++v) out[num[v]] = texts[v].c_str();
    return out;
  }
};

// Lines long enough to be added up in several pieces are coded, counted and
// noted as word by word: the codes' bytes, the words that count, and the
// records noted, whether a line is noted as it is coded or afterwards.
TEST(WordCodes, LongLinesAreCodedCountedAndNotedAsWordByWord) {
  Vocabulary voc;
  WordCoder coder(*voc.xg);
  const std::vector<std::pair<uint32_t, uint32_t>> noLemmas;
  xref::Occurrences asCoded(voc.indexTexts(), noLemmas), afterwards(voc.indexTexts(), noLemmas),
      reference(voc.indexTexts(), noLemmas);
  coder.noteWith(asCoded);
  std::mt19937 random(7);
  for (uint32_t record = 1; record <= 3; ++record) {
    std::vector<uint16_t> line(record == 2 ? 40000 : 17);
    for (uint16_t& v : line) v = static_cast<uint16_t>(random() % 5);
    line[0] = record == 3 ? Vocabulary::kX : Vocabulary::kBlank;  // the third is not indexed
    Bytes expected;
    int words = 0;
    std::vector<uint32_t> indexNumbers;
    for (uint16_t v : line) {
      const uint32_t code = voc.shortcode[v] >= 0 ? uint32_t(voc.shortcode[v]) : 0x100u + voc.num[v];
      if (voc.shortcode[v] < 0) expected.push_back(static_cast<unsigned char>(code >> 8));
      expected.push_back(static_cast<unsigned char>(code));
      words += v == Vocabulary::kJoin ? 0 : 1;
      indexNumbers.push_back(voc.num[v]);
    }
    Bytes out(2 * line.size()), again(2 * line.size());
    int counted = 0, countedAgain = 0;
    const size_t bytes = coder.codeLine(line, out.data(), counted, asCoded, record);
    ASSERT_EQ(coder.codeLine(line, again.data(), countedAgain, afterwards, 0), bytes);
    coder.noteLine(line, afterwards, record);
    reference.line(indexNumbers, static_cast<uint16_t>(record));
    out.resize(bytes);
    again.resize(bytes);
    EXPECT_EQ(out, expected) << "record " << record;
    EXPECT_EQ(again, expected);
    EXPECT_EQ(counted, words);
    EXPECT_EQ(countedAgain, words);
  }
  for (uint32_t i = 0; i < 5; ++i) {
    const auto want = reference.of(i);
    const std::vector<uint16_t> expected(want.begin(), want.end());
    EXPECT_EQ(std::vector<uint16_t>(asCoded.of(i).begin(), asCoded.of(i).end()), expected) << i;
    EXPECT_EQ(std::vector<uint16_t>(afterwards.of(i).begin(), afterwards.of(i).end()), expected) << i;
  }
  EXPECT_EQ(std::vector<uint16_t>(asCoded.of(voc.num[Vocabulary::kSa]).begin(),
                                  asCoded.of(voc.num[Vocabulary::kSa]).end()),
            (std::vector<uint16_t>{1, 2}));
  EXPECT_TRUE(coder.startsTopic(std::vector<uint16_t>{Vocabulary::kSh, Vocabulary::kX}));
  EXPECT_FALSE(coder.startsTopic(std::vector<uint16_t>{Vocabulary::kSa}));
}

// A number without a code ends the build wherever it stands in a long line:
// 92 for a number in no table, the 16-bit limit's code for a code past it.
TEST(WordCodes, ANumberWithoutACodeEndsTheBuild) {
  for (const bool pastSixteenBits : {false, true}) {
    Vocabulary voc(pastSixteenBits ? 0xFFFE : 0x100);
    WordCoder coder(*voc.xg);
    xref::Occurrences occurrences(voc.indexTexts(), {});
    coder.noteWith(occurrences);
    std::vector<uint16_t> line(20000, Vocabulary::kBlank);
    line[18000] = pastSixteenBits ? Vocabulary::kSh : 5;  // "sh": 0xFFFE + 2 does not fit
    Bytes out(2 * line.size());
    int counted = 0;
    EXPECT_EQ(codeOf([&] { coder.codeLine(line, out.data(), counted, occurrences, 1); }),
              pastSixteenBits ? BLDX_LIMIT : BLDX_WORD_NOT_FOUND);
  }
}

}  // namespace
}  // namespace qvx::bookidx

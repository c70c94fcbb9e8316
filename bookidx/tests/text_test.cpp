// Text records in text blocks, the chunk table and the topic tables, checked
// against layouts worked out by hand.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "xgptr.h"
#include "text/textpack.h"
#include "text/texttables.h"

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

}  // namespace
}  // namespace qvx::bookidx

// The recogniser as the build and the filters load it: bin/probedoc.so by
// name, both entries.
#include "qvx/probedoc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "qvx/module.h"
#include "tempdir.h"

namespace {

using Bytes = std::string;

void put32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
void put16(Bytes& b, size_t at, uint16_t v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>(v >> 8);
}

constexpr uint32_t kEnd = 0xFFFFFFFE, kFatSector = 0xFFFFFFFD, kFree = 0xFFFFFFFF;

// A directory entry: UTF-16 name, its byte length with the terminator, type.
void entry(Bytes& b, size_t at, const char* name, uint8_t type) {
  size_t n = std::strlen(name);
  for (size_t i = 0; i < n; ++i) put16(b, at + 2 * i, static_cast<unsigned char>(name[i]));
  put16(b, at + 0x40, static_cast<uint16_t>(2 * (n + 1)));
  b[at + 0x42] = static_cast<char>(type);
}

// A compound document with 512-byte sectors, written by hand: sector 0 is the
// allocation table, the directory starts in sector 1 and runs through the
// `dirSectors` sectors chained by `chain` (chain[i] is the next sector of
// sector i, as the table holds it).
Bytes compound(const std::vector<uint32_t>& chain,
               const std::vector<std::pair<size_t, std::pair<const char*, uint8_t>>>& entries,
               size_t sectors) {
  Bytes b(512 * (sectors + 1), '\0');
  const unsigned char sig[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  std::memcpy(b.data(), sig, 8);
  put16(b, 0x18, 0x3E);
  put16(b, 0x1A, 3);
  put16(b, 0x1C, 0xFFFE);
  put16(b, 0x1E, 9);  // 512-byte sectors
  put16(b, 0x20, 6);
  put32(b, 0x2C, 1);  // one table sector
  put32(b, 0x30, 1);  // the directory's first sector
  put32(b, 0x38, 4096);
  put32(b, 0x3C, kEnd);
  put32(b, 0x44, kEnd);
  put32(b, 0x4C, 0);  // the table is sector 0
  for (int i = 1; i < 109; ++i) put32(b, 0x4C + 4 * i, kFree);
  for (size_t i = 0; i < 128; ++i) put32(b, 512 + 4 * i, i < chain.size() ? chain[i] : kFree);
  for (const auto& [offset, e] : entries) entry(b, offset, e.first, e.second);
  return b;
}

// Byte offset of directory entry k of sector s.
size_t at(size_t sector, size_t k) { return 512 * (sector + 1) + 128 * k; }

class Recogniser : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    module_ = qvx::plat::loadModule(qvx::plat::modulePath(QVX_BIN_DIR, "PROBEDOC.DLL"), &error);
    ASSERT_NE(module_, nullptr) << error;
    sniff_ = reinterpret_cast<SniffDocFn>(qvx::plat::moduleEntry(module_, QVX_SNIFFDOC_ENTRY));
    sniffFile_ =
        reinterpret_cast<SniffDocFileFn>(qvx::plat::moduleEntry(module_, QVX_SNIFFDOCFILE_ENTRY));
    ASSERT_NE(sniff_, nullptr);
    ASSERT_NE(sniffFile_, nullptr);
  }
  static void TearDownTestSuite() { qvx::plat::freeModule(module_); }

  // Both entries must agree; the subtype is 0 for every known type.
  int type(const std::string& path) {
    uint16_t sub16 = 99;
    int32_t sub32 = 99;
    int a = sniff_(path.c_str(), 0, &sub16);
    int b = sniffFile_(path.c_str(), 0, &sub32, nullptr);
    EXPECT_EQ(a, b) << path;
    EXPECT_EQ(sub16, 0);
    EXPECT_EQ(sub32, 0);
    return a;
  }

  qvx::test::TempDir dir;
  static inline void* module_ = nullptr;
  static inline SniffDocFn sniff_ = nullptr;
  static inline SniffDocFileFn sniffFile_ = nullptr;
};

TEST_F(Recogniser, TellsTheKindsOfDocumentItKnows) {
  const struct {
    const char* name;
    Bytes bytes;
    int type;
  } cases[] = {
      {"presentation", compound({kFatSector, kEnd}, {{at(1, 0), {"Root Entry", 5}}, {at(1, 2), {"PP40", 2}}}, 2), 109},
      // The directory's second sector, reached through the table.
      {"second sector", compound({kFatSector, 2, kEnd}, {{at(1, 0), {"Root Entry", 5}}, {at(2, 3), {"PP40", 2}}}, 3), 109},
      {"other streams", compound({kFatSector, kEnd}, {{at(1, 0), {"Root Entry", 5}}, {at(1, 1), {"WordDocument", 2}}}, 2), 0},
      {"a storage of that name", compound({kFatSector, kEnd}, {{at(1, 0), {"Root Entry", 5}}, {at(1, 1), {"PP40", 1}}}, 2), 0},
      {"case counts", compound({kFatSector, kEnd}, {{at(1, 0), {"Root Entry", 5}}, {at(1, 1), {"pp40", 2}}}, 2), 0},
      // A directory chain that loops on itself ends the search.
      {"looping chain", compound({kFatSector, 1}, {{at(1, 0), {"Root Entry", 5}}}, 2), 0},
      {"cut short", compound({kFatSector, 2, kEnd}, {{at(1, 0), {"Root Entry", 5}}}, 3).substr(0, 1100), 0},
      {"signature only", Bytes("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8), 0},
      {"plain presentation", Bytes("\xED\xDE\xAD\x0B\x04\x00\x00\x00\x40\x00", 10), 109},
      {"plain presentation, big-endian", Bytes("\x0B\xAD\xDE\xED\x00\x00\x00\x04\x00\x40", 10), 109},
      {"signature without its order mark", Bytes("\xED\xDE\xAD\x0B\x00\x00\x00\x04", 8), 0},
      {"intermediate stream", Bytes("\x1B\x1D" "DID1\x1D\x1E\x1B\x1DTAB\x1E", 14), 200},
      {"plain text", "Chapter 1\r\n\tText with a form feed\f and \x82 accents\n", 1},
      // A few controls in text: a colour code's ESC, a stray NUL, a manual
      // page's overstrike.
      {"text with an ESC", "A log line\x1B[31m in red\x1B[0m, then plain text.\n", 1},
      {"text with a NUL", Bytes("Some text\0 with a NUL in it.\n", 29), 1},
      {"overstrike", "N\bNA\bAM\bME\bE\n     ls - list directory contents\n", 1},
      {"binary", Bytes("GIF89a\x01\x00\x00\x00", 10), 0},
      {"mostly controls", Bytes("ab\x01\x02\x03\x04\x05\x06\x07\x0E\x0F\x10\x11\x12\x13\x14\x15\x16\x17 text", 24), 0},
      {"empty", "", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(type(dir.write(c.name, c.bytes)), c.type) << c.name;
}

TEST_F(Recogniser, ReportsWhatItCannotOpenOrRead) {
  EXPECT_EQ(type(dir.str() + "/missing.doc"), kQvxSniffCannotOpen);
  EXPECT_EQ(type(""), kQvxSniffCannotOpen);
  EXPECT_EQ(type(dir.str()), kQvxSniffCannotRead);  // a folder opens but cannot be read
}

}  // namespace

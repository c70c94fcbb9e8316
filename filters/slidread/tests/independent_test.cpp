// The test writer's files read by an independent reader (python3-olefile),
// and cfbdump's listing and stream output on the same fixtures.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "runprogram.h"
#include "slidtest.h"

namespace qvx::slid {
namespace {

using filt::test::TempDir;
using namespace test;
using qvx::test::ProgramRun;

// Both tests go through the same fixtures, write each tree to fixture.cfb and take the expected
// directory from CfbManifest. For olefile the manifest is handed to a script, and its exit code
// decides. For cfbdump the comparison is made here: treeLines picks the entries out of the listing
// and withoutHashes cuts the manifest down to the same form.
struct Fixture {
  const char* label;
  std::vector<CfbNode> tree;
  CfbOptions options;
};

std::vector<Fixture> Fixtures() {
  std::vector<CfbNode> wide;
  // The factor 7919 shares no divisor with 1000, so the 40 names are distinct but out of order:
  // S0, S919, S838. Sizes run from 0 to 15483 bytes and pass the 4096-byte limit at i = 11 with
  // 4367.
  for (int i = 0; i < 40; ++i)
    wide.push_back(CfbNode::Stream("S" + std::to_string(i * 7919 % 1000), SeededBytes(static_cast<size_t>(i * 397), static_cast<uint32_t>(i))));
  CfbOptions twoExtensions;
  // The header has room for 109 table sectors and an extension sector for 127, so the 191 left
  // over need two extension sectors.
  twoExtensions.fatSectors = 300;
  return {
      {"standard", StandardTree(), StandardOptions()},
      {"one stream", {CfbNode::Stream("PP40", SeededBytes(9000, 7))}, {}},
      {"wide directory", wide, {}},
      {"two extension sectors", {CfbNode::Storage("A", {CfbNode::Stream("B", SeededBytes(70000, 8))})},
       twoExtensions},
  };
}

ProgramRun run(const std::vector<std::string>& argv, const TempDir& dir) {
  return qvx::test::RunProgram(argv, {}, {}, dir.path());
}

bool haveOlefile(const TempDir& dir) {
  return run({"/usr/bin/python3", "-c", "import olefile"}, dir).exit == 0;
}

// The manifest's lines without the hash: what cfbdump lists.
std::vector<std::string> withoutHashes(const std::string& manifest) {
  std::vector<std::string> lines;
  std::istringstream in(manifest);
  for (std::string line; std::getline(in, line);) {
    // The hash is the last field of a stream line, so the cut is made at the last space. Other
    // lines carry none and stay whole.
    if (line.rfind("stream ", 0) == 0) line = line.substr(0, line.rfind(' '));
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> treeLines(const std::string& listing) {
  std::vector<std::string> lines;
  std::istringstream in(listing);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("storage ", 0) == 0 || line.rfind("stream ", 0) == 0) lines.push_back(line);
  // Only the listing is sorted, while withoutHashes keeps the manifest's order; the comparison
  // therefore relies on the manifest being sorted already.
  std::sort(lines.begin(), lines.end());
  return lines;
}

TEST(IndependentReader, OlefileFindsWhatTheWriterWasGiven) {
  TempDir dir;
  if (!haveOlefile(dir)) GTEST_SKIP() << "python3-olefile missing (scripts/deps.sh installs it)";
  for (const Fixture& f : Fixtures()) {
    SCOPED_TRACE(f.label);
    std::string file = dir.file("fixture.cfb"), manifest = dir.file("manifest.txt");
    filt::test::writeFile(file, WriteCompoundFile(f.tree, f.options));
    filt::test::writeFile(manifest, CfbManifest(f.tree));
    ProgramRun check = run({"/usr/bin/python3", QVX_SOURCE_DIR "/filters/slidread/tests/olefile_check.py",
                            file, manifest}, dir);
    EXPECT_EQ(check.exit, 0) << check.out << check.err;
  }
}

TEST(IndependentReader, CfbdumpListsTheSameDirectoryAndWritesAStreamOut) {
  TempDir dir;
  const std::string cfbdump = QVX_BIN_DIR "/cfbdump";
  for (const Fixture& f : Fixtures()) {
    SCOPED_TRACE(f.label);
    std::string file = dir.file("fixture.cfb");
    filt::test::writeFile(file, WriteCompoundFile(f.tree, f.options));
    ProgramRun listing = run({cfbdump, file}, dir);
    EXPECT_EQ(listing.exit, 0) << listing.err;
    EXPECT_EQ(treeLines(listing.out), withoutHashes(CfbManifest(f.tree)));
  }
  std::string file = dir.file("fixture.cfb"), out = dir.file("inner.bin");
  // The loop left its last fixture in this file, and that one has no Folder/Inner, so the standard
  // tree is written again.
  filt::test::writeFile(file, WriteCompoundFile(StandardTree(), StandardOptions()));
  EXPECT_EQ(run({cfbdump, file, "Folder/Inner", out}, dir).exit, 0);
  EXPECT_TRUE(filt::test::readFile(out) == SeededBytes(5000, 4));
  EXPECT_EQ(run({cfbdump, file, "Folder/Missing", out}, dir).exit, 1);
  filt::test::writeFile(file, "not a compound document");
  ProgramRun refused = run({cfbdump, file}, dir);
  EXPECT_EQ(refused.exit, 1);
  // The message must carry the same code 9 that the reader reports for a wrong signature.
  EXPECT_NE(refused.err.find("filter result 9"), std::string::npos) << refused.err;
}

}  // namespace
}  // namespace qvx::slid

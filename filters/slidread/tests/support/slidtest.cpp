// The shared helpers of the presentation filter's file-layer tests.
#include "slidtest.h"

#include "qvx/filt/settings.h"
#include "qvx/slid/compound.h"
#include "qvx/slid/pagedfile.h"

namespace qvx::slid::test {

// Supplies repeatable stream contents, the standard compound tree, a conversion wrapper and small
// conversions between test data and what the readers take. RunInConversion clears the recorded
// codes first and then sets up the paged file layer around the body, so a test can look at the
// codes after the run.
std::string SeededBytes(size_t n, uint32_t seed) {
  std::string bytes(n, '\0');
  uint32_t x = seed * 2654435761u + 1;
  for (size_t i = 0; i < n; ++i) {
    // Unsigned arithmetic wraps, so a seed gives the same bytes everywhere. Seed 0 starts at x =
    // 1; the first step gives 1103527590, whose upper half is 0x41C6, so the first byte is 0xC6.
    x = x * 1103515245u + 12345u;
    bytes[i] = static_cast<char>((x >> 16) ^ i);
  }
  return bytes;
}

std::vector<CfbNode> StandardTree() {
  // Sizes 4095 and 4096 lie on either side of the compound format's usual limit for small streams.
  // Each filled stream has its own seed, so data read from the wrong one does not match.
  return {
      CfbNode::Stream("PP40", SeededBytes(100 * 1024, 1)),
      CfbNode::Stream("Mini", SeededBytes(4095, 2)),
      CfbNode::Stream("Edge", SeededBytes(4096, 3)),
      CfbNode::Storage("Folder", {CfbNode::Stream("Inner", SeededBytes(5000, 4)),
                                  CfbNode::Stream("Note", SeededBytes(300, 5)),
                                  CfbNode::Storage("Deep", {CfbNode::Stream("Leaf", SeededBytes(700, 6))})}),
      CfbNode::Stream("Empty", ""),
  };
}

CfbOptions StandardOptions() {
  CfbOptions options;
  options.fatSectors = 110;
  return options;
}

std::vector<int32_t>& Reported() {
  static std::vector<int32_t> codes;
  return codes;
}

void RecordCode(int32_t code) { Reported().push_back(code); }

int32_t RunInConversion(const filt::test::TempDir& dir, const std::function<void()>& body,
                        const J7JIfsProc* ifs) {
  filt::test::Call call;
  call.ifs = ifs;
  Reported().clear();
  return filt::test::RunConversion(
      [&](int, char**) {
        // Set before the layer starts, so that temporary files land in the test's directory.
        filt::Settings().intermediateName = dir.file("q3q99int.tmp");
        PagedFileInit(4, nullptr);
        body();
        PagedFileCloseAll();
        return 0;
      },
      call);
}

std::vector<std::string> TemporaryFiles(const filt::test::TempDir& dir) {
  std::vector<std::string> made;
  for (const std::string& name : dir.names())
    if (name.rfind("WW", 0) == 0) made.push_back(name);
  return made;
}

std::string PathList(const std::string& path) {
  std::string names = path;
  for (char& c : names)
    if (c == '/') c = '\0';
  // "Folder/Inner" becomes "Folder\0Inner\0\0": one null ends the last name and one ends the list.
  return names + std::string(2, '\0');
}

std::string ReadWhole(int32_t stream, int32_t piece) {
  std::string bytes;
  std::string buffer(static_cast<size_t>(piece), '\0');
  for (;;) {
    int32_t got = StreamRead(stream, buffer.data(), piece);
    // A short piece does not end the loop; 4096 bytes arrive as four pieces of 1000, one of 96 and
    // then 0. A negative result ends it too, so an error looks like a short stream.
    if (got <= 0) break;
    bytes.append(buffer, 0, static_cast<size_t>(got));
  }
  return bytes;
}

}  // namespace qvx::slid::test

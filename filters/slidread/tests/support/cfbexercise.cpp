// Every compound reader over one file, checked against the streams' sizes.
#include "cfbexercise.h"

#include <string>
#include <vector>

#include "qvx/slid/byteorder.h"
#include "qvx/slid/compound.h"

namespace qvx::slid::test {
namespace {

// Opens a compound file, collects names from its directory and uses them to open streams by name
// and by path, checking each opened stream against its own reported size. A file or stream that
// does not open counts as a pass; only a reader that contradicts the size gives false. The two
// limits bound the work on one file.
constexpr int32_t kMostBytes = 20000;
constexpr size_t kMostNames = 12;

// The names of the directory's entries, as far as they are plain text.
std::vector<std::string> entryNames(int32_t doc) {
  std::vector<std::string> names;
  int32_t dir = DirectoryOpen(doc);
  unsigned char entry[128];
  while (dir >= 0 && names.size() < kMostNames && StreamRead(dir, entry, 128) == 128) {
    std::string name;
    for (int i = 0; i < 32; ++i) {
      // A name is at most 32 two-byte units at the start of the 128-byte entry, and is cut at the
      // first unit that is zero or above 0x7F.
      uint16_t unit = GetUWord16(entry + 2 * i, 0);
      if (unit == 0 || unit > 0x7F) break;
      name += static_cast<char>(unit);
    }
    if (!name.empty()) names.push_back(name);
  }
  if (dir >= 0) StreamClose(dir);
  return names;
}

bool readStream(int32_t s, uint32_t seed) {
  int64_t size = StreamSize(s);
  int32_t bytes = 0;
  while (bytes < kMostBytes && StreamGetByte(s) != -1) ++bytes;
  // Fewer bytes than the size are accepted, because the loop has a limit and a damaged stream may
  // end early.
  if (bytes > size || StreamTell(s) > size) return false;
  // The remainder by size + 1 makes the end itself a possible target: size 10 and seed 25 give 25
  // % 11 = 3, leaving at most 7 bytes to read.
  int64_t at = size > 0 ? seed % (size + 1) : 0;
  if (StreamSeek(s, at) != at) return false;
  char block[700];
  int32_t got = StreamRead(s, block, sizeof block);
  if (got > size - at || StreamTell(s) > size) return false;
  return StreamSeek(s, size + 1) == -1 && StreamDocument(s) >= 0;
}

bool tryStream(int32_t s, uint32_t seed) {
  if (s < 0) return true;
  bool kept = readStream(s, seed);
  StreamClose(s);
  return kept;
}

}  // namespace

bool ExerciseCompound(const std::string& path, uint32_t seed) {
  int32_t doc = CompoundOpen(path.c_str(), nullptr);
  if (doc < 0) return true;
  bool kept = true;
  std::vector<std::string> names = entryNames(doc);
  for (size_t i = 0; i < names.size(); ++i) {
    // The stream is tried before kept is looked at, so a failure does not skip the later streams.
    kept = tryStream(CompoundOpenStreamByName(doc, names[i].c_str()), seed + static_cast<uint32_t>(i)) && kept;
    // Each name ends in a null and one more null ends the list, so neighbours A and B become
    // "A\0B\0\0".
    std::string path = names[i] + '\0';
    if (i + 1 < names.size()) path += names[i + 1] + '\0';
    path += '\0';
    kept = tryStream(CompoundOpenStreamByPath(doc, path.c_str()), seed) && kept;
  }
  for (int32_t n : {0, 1, 127, 128, static_cast<int32_t>(seed % 100000)}) NextSector(doc, n);
  CompoundClose(doc);
  return kept;
}

}  // namespace qvx::slid::test

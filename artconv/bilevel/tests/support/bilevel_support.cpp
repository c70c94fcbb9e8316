// Fixtures, reference-tool runs, TIFF strips and bit strings for the tests.
#include "bilevel_support.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

// Draws test pictures in memory, runs outside programs on files and turns what they wrote into
// bytes or strings of 0 and 1 for comparison. Pictures begin as zeroed rows into which runs of 1
// bits are painted. A tool run passes its data through named files: runTool redirects the streams
// and waits for the end, after which readBytes or tiffStrip can load the result. The environment
// declared here is handed on to the started programs.
extern char** environ;

namespace qvx::bileveltest {
namespace {

// Rows are rounded up to whole bytes: a width of 37 takes 5 bytes, so 20 rows take 100.
pbmfax::Pnm blank(unsigned width, unsigned height) {
  pbmfax::Pnm p;
  p.width = width;
  p.height = height;
  p.data.assign((width + 7) / 8 * height, 0);
  return p;
}

// The leftmost pixel is the top bit of its byte: x = 10 sets 0x20 in the row's second byte.
// Neither coordinate is checked here.
void setPixel(pbmfax::Pnm& p, unsigned x, unsigned y) {
  p.data[y * ((p.width + 7) / 8) + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
}

// The run is half-open and is cut at the picture's width; y must be a valid row.
void setRun(pbmfax::Pnm& p, unsigned y, unsigned from, unsigned to) {
  for (unsigned x = from; x < to && x < p.width; ++x) setPixel(p, x, y);
}

pbmfax::Pnm noise(unsigned width, unsigned height, uint32_t seed) {
  pbmfax::Pnm p = blank(width, height);
  for (unsigned y = 0; y < height; ++y)
    for (unsigned x = 0; x < width; ++x) {
      // Unsigned arithmetic wraps modulo 2^32, so a seed gives the same picture on every run. The
      // pixel is taken from the upper half because the low bits of such a generator repeat
      // quickly; about 3 in 10 come out black.
      seed = seed * 1103515245u + 12345u;
      if ((seed >> 16) % 10 < 3) setPixel(p, x, y);
    }
  return p;
}

pbmfax::Pnm longRuns() {
  pbmfax::Pnm p = blank(6000, 5);
  setRun(p, 1, 0, 3000);
  setRun(p, 2, 101, 5900);
  // Row 3 splits into 2560 white, 2560 black and 880 white pixels, while row 0 stays white
  // throughout.
  setRun(p, 3, 2560, 5120);
  for (unsigned x = 0; x < 6000; x += 7) setRun(p, 4, x, x + 3);
  return p;
}

pbmfax::Pnm odd37() {
  pbmfax::Pnm p = blank(37, 20);
  for (unsigned y = 0; y < 20; ++y) setRun(p, y, y, y + 18 > 37 ? 37 : y + 18);
  // Column 36 is the last real pixel; the three bits after it in the row's fifth byte are spare
  // and stay 0.
  setRun(p, 0, 36, 37);
  return p;
}

}  // namespace

std::vector<Fixture> madeFixtures() {
  pbmfax::Pnm black = blank(64, 10);
  // Whole bytes can be filled because a width of 64 leaves no spare bits.
  std::fill(black.data.begin(), black.data.end(), 0xFF);
  return {{"noise", noise(203, 40, 36)}, {"black", black}, {"width37", odd37()},
          {"longruns", longRuns()}};
}

Fixture textFixture(const std::string& dir) {
  Fixture f{"text", {}};
  std::string path = dir + "/text.pbm";
  std::string error;
  if (runTool({"pbmtext", "Quarn bilevel 0123", "The quick fox."}, "", path) == 0)
    pbmfax::readPnm(path, f.picture, error);
  return f;
}

bool haveTool(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  // The last folder sets end to the string's length, so start then passes it and the loop stops.
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string candidate = dirs.substr(start, end - start) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

int runTool(const std::vector<std::string>& argv, const std::string& in, const std::string& out) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // These actions take effect in the child only; the test's own streams stay as they are.
  if (!in.empty()) posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  if (!out.empty())
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> args;
  // The pointers borrow the strings of argv, which outlive the spawn; the null after them ends the
  // list.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  int started = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return -1;
  int status = 0;
  // A program ended by a signal has no exit status and also yields -1.
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

std::string scratchDir(const std::string& name) {
  // The process number keeps test processes running at the same time apart; remove_all clears
  // leftovers should a number come round again.
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("qvx-bilevel-" + std::to_string(getpid()) + "-" + name);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

std::vector<uint8_t> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<uint8_t> tiffStrip(const std::string& path) {
  std::vector<uint8_t> b = readBytes(path);
  if (b.size() < 8) return {};
  const bool little = b[0] == 'I';
  // Reads beyond the end of the file give 0, so a cut-off file leads to an empty result instead of
  // an overrun.
  auto u16 = [&](size_t at) -> uint32_t {
    return at + 2 > b.size() ? 0 : little ? b[at] | b[at + 1] << 8 : b[at] << 8 | b[at + 1];
  };
  auto u32 = [&](size_t at) -> uint32_t {
    return at + 4 > b.size() ? 0 : little ? u16(at) | u16(at + 2) << 16 : u16(at) << 16 | u16(at + 2);
  };
  // A value of one entry that fits in its field (SHORT or LONG).
  auto value = [&](size_t entry) { return u16(entry + 2) == 3 ? u16(entry + 8) : u32(entry + 8); };
  size_t ifd = u32(4);
  uint32_t offset = 0, count = 0, strips = 0;
  for (uint32_t i = 0, n = u16(ifd); i < n; ++i) {
    // Entries of 12 bytes follow a 2-byte count; tag, type, count and value lie at 0, 2, 4 and 8
    // within each.
    size_t entry = ifd + 2 + 12 * i;
    if (u16(entry) == 273) offset = value(entry), strips = u32(entry + 4);
    if (u16(entry) == 279) count = value(entry);
  }
  // strips stays 0 when the offset tag is absent. The sum is made in 64 bits, since two 32-bit
  // values could wrap and pass the check.
  if (strips != 1 || offset + static_cast<uint64_t>(count) > b.size()) return {};
  return {b.begin() + offset, b.begin() + offset + count};
}

std::string bitString(const std::vector<uint8_t>& bytes) {
  std::string bits;
  for (uint8_t b : bytes)
    for (int k = 7; k >= 0; --k) bits += static_cast<char>('0' + ((b >> k) & 1));
  return bits;
}

std::string trimmed(const std::string& bits) {
  // "0100" becomes "01"; a string without any 1 becomes empty.
  size_t last = bits.find_last_of('1');
  return last == std::string::npos ? std::string() : bits.substr(0, last + 1);
}

}  // namespace qvx::bileveltest

// cfbdump: a compound document's directory, or one stream written out, read
// through the presentation filter's compound reader.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "qvx/filt/settings.h"
#include "qvx/slid/byteorder.h"
#include "qvx/slid/compound.h"
#include "qvx/slid/pagedfile.h"

namespace {

using namespace qvx::slid;

// Opens a compound document and either prints its directory and storage tree or copies one stream
// to a file. main sets up the temporary name and the paged files before opening the document, and
// closes both again after either task. The first code the reader reports is kept in a global,
// which the refusal messages turn into words. The tree walk uses its own stack and a list of seen
// entries, so deep nesting and looping links both come to an end.
constexpr const char* kUsage =
    "usage: cfbdump FILE                 list the directory of compound document FILE\n"
    "       cfbdump FILE PATH OUTPUT     write the stream PATH (storage names and the\n"
    "                                    stream's, joined by \"/\") to OUTPUT\n"
    "The listing shows every directory entry (index, type, links, start, size,\n"
    "name), then each storage and stream of the tree as \"storage PATH\" or\n"
    "\"stream PATH SIZE\" (storages nested deeper than 1000 are counted, not\n"
    "listed), and the deepest nesting as \"depth N\". Exit status 0, 1 when the\n"
    "file is refused or a stream is not found, 2 for a wrong call.\n";

// The callback gets nothing but the code, so it is kept here; 0 means nothing has been reported.
int32_t reported = 0;

void noteCode(int32_t code) {
  // Only the first code is kept, so later ones do not hide it.
  if (reported == 0) reported = code;
}

const char* meaning(int32_t code) {
  switch (code) {
    case 1: return "cannot open the file";
    case 5: return "no free slot";
    case 8: return "out of memory";
    case 9: return "not a compound document, or a damaged one";
    default: return "failure";
  }
}

// Answers 1, the exit status for a refused file, so callers can return its result directly.
int refused(const char* what, const char* file) {
  std::fprintf(stderr, "cfbdump: %s: %s (filter result %d: %s)\n", file, what, reported,
               meaning(reported));
  return 1;
}

// One directory entry. The links are indexes into the directory, and a negative one leads nowhere.
struct Entry {
  std::string name;
  int type = 0;
  int32_t left = -1, right = -1, child = -1, start = -1;
  uint32_t size = 0;
};

// Names are 16-bit units; other than ASCII shows as "?".
Entry decode(const unsigned char* bytes) {
  Entry e;
  // The name field holds at most 32 units and may fill them without a closing zero, so the loop is
  // bounded as well.
  for (int i = 0; i < 32; ++i) {
    uint16_t unit = GetUWord16(bytes + 2 * i, 0);
    if (unit == 0) break;
    e.name += unit >= 0x20 && unit < 0x7F ? static_cast<char>(unit) : '?';
  }
  e.type = bytes[66];
  e.left = GetWord32(bytes + 68, 0);
  e.right = GetWord32(bytes + 72, 0);
  e.child = GetWord32(bytes + 76, 0);
  e.start = GetWord32(bytes + 116, 0);
  e.size = static_cast<uint32_t>(GetWord32(bytes + 120, 0));
  return e;
}

std::vector<Entry> readDirectory(int32_t doc) {
  std::vector<Entry> entries;
  int32_t dir = DirectoryOpen(doc);
  // An entry takes 128 bytes. Its position in the vector is the index the links use, so entries of
  // every type are kept.
  unsigned char bytes[128];
  while (dir >= 0 && StreamRead(dir, bytes, 128) == 128) entries.push_back(decode(bytes));
  if (dir >= 0) StreamClose(dir);
  return entries;
}

// Storages nested deeper than this are walked and counted, not listed: each
// line holds its whole path, so listing them all would take the square of
// the depth.
constexpr int64_t kListedDepth = 1000;

// The tree under the root, walked with a stack of its own (a file may nest
// storages as deep as it has entries): each storage and stream once, however
// the links run, a storage's contents before its siblings. Answers the
// deepest nesting of storages.
int64_t listTree(const std::vector<Entry>& entries, std::vector<bool>& seen, int64_t& unlisted) {
  struct Pending {
    int32_t entry;
    int64_t depth;
  };
  // The root itself is not listed; its child starts the tree at depth 0.
  std::vector<Pending> pending{{entries[0].child, 0}};
  std::vector<size_t> prefixEnd{0};  // where the path of each depth's storage ends
  std::string path;
  int64_t deepest = 0;
  while (!pending.empty()) {
    auto [k, depth] = pending.back();
    pending.pop_back();
    // Links come from the file, so each is checked for range and for an earlier visit. This also
    // stops cycles.
    if (k < 0 || static_cast<size_t>(k) >= entries.size() || seen[static_cast<size_t>(k)]) continue;
    seen[static_cast<size_t>(k)] = true;
    const Entry& e = entries[static_cast<size_t>(k)];
    // The last pushed is taken first: a storage's child, pushed below, precedes the siblings, and
    // left precedes right.
    pending.push_back({e.right, depth});
    pending.push_back({e.left, depth});
    // With one-letter names, the paths of 1000 nested storages come to 1,000,000 characters in
    // all.
    const bool listed = depth < kListedDepth;
    if (listed) {
      // Cuts the path back to the parent's. After "A/B", a sibling of A at depth 0 cuts to 0,
      // while one of B cuts to 1, leaving "A".
      path.resize(prefixEnd[static_cast<size_t>(depth)]);
      if (depth > 0) path += '/';
      path += e.name;
    }
    if (e.type == 1) {
      if (listed) std::printf("storage %s\n", path.c_str());
      deepest = std::max(deepest, depth + 1);
      if (prefixEnd.size() <= static_cast<size_t>(depth + 1)) prefixEnd.resize(depth + 2);
      // Stays valid for the storage's whole contents, since the next storage of this depth is
      // taken only after them.
      prefixEnd[static_cast<size_t>(depth + 1)] = path.size();
      pending.push_back({e.child, depth + 1});
    } else if (e.type == 2 && listed) {
      std::printf("stream %s %u\n", path.c_str(), e.size);
    }
    // Entries of other types are not counted, though their links have been followed like the rest.
    if (!listed && (e.type == 1 || e.type == 2)) ++unlisted;
  }
  return deepest;
}

int list(int32_t doc, const char* file) {
  std::vector<Entry> entries = readDirectory(doc);
  // listTree reads entries[0], so an empty directory must not get past here.
  if (entries.empty()) return refused("the directory cannot be read", file);
  std::printf("%5s %4s %10s %10s %10s %10s %10s  %s\n", "entry", "type", "left", "right", "child",
              "start", "size", "name");
  for (size_t k = 0; k < entries.size(); ++k) {
    const Entry& e = entries[k];
    std::printf("%5zu %4d %10d %10d %10d %10d %10u  %s\n", k, e.type, e.left, e.right, e.child,
                e.start, e.size, e.name.c_str());
  }
  std::vector<bool> seen(entries.size(), false);
  // The root counts as seen, so a link back to it does not list it as a member of its own tree.
  seen[0] = true;
  int64_t unlisted = 0;
  // The tree is walked while the arguments are evaluated, so its lines come out before the depth
  // line.
  std::printf("depth %lld\n", static_cast<long long>(listTree(entries, seen, unlisted)));
  if (unlisted > 0)
    std::fprintf(stderr, "cfbdump: %lld entries lie deeper than %lld storages and are not listed\n",
                 static_cast<long long>(unlisted), static_cast<long long>(kListedDepth));
  return 0;
}

int writeStream(int32_t doc, const char* file, const char* path, const char* output) {
  std::string names = path;
  for (char& c : names)
    if (c == '/') c = '\0';
  // The path goes over as zero-ended names with an empty one last: "A/B" becomes A, 0, B, 0, 0.
  names.append(2, '\0');
  int32_t s = CompoundOpenStreamByPath(doc, names.c_str());
  // With no code reported, the failure means that the path names no stream.
  if (s < 0) return refused(reported ? "the stream cannot be read" : "no such stream", file);
  FILE* out = std::fopen(output, "wb");
  if (!out) {
    std::fprintf(stderr, "cfbdump: cannot write %s\n", output);
    return 1;
  }
  char buffer[4096];
  int32_t got;
  while ((got = StreamRead(s, buffer, sizeof buffer)) > 0) std::fwrite(buffer, 1, static_cast<size_t>(got), out);
  // A negative count also ends the loop, so only a last count of 0 means the stream was read to
  // its end.
  bool written = std::fclose(out) == 0 && got == 0;
  if (!written) std::fprintf(stderr, "cfbdump: %s: the stream could not be written whole\n", output);
  return written ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc != 2 && argc != 4) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  // The sector lists of large streams are temporary files beside this name.
  const char* tmp = std::getenv("TMPDIR");
  // An unset or empty TMPDIR falls back to /tmp. The name is set before the document is opened, so
  // it is there when the reader needs it.
  qvx::filt::Settings().intermediateName = std::string(tmp && *tmp ? tmp : "/tmp") + "/cfbdump.tmp";
  PagedFileInit(4, nullptr);
  int32_t doc = CompoundOpen(argv[1], noteCode);
  if (doc < 0) return refused("refused", argv[1]);
  int status;
  // A failed allocation is caught here so that the two closing calls below still run.
  try {
    status = argc == 2 ? list(doc, argv[1]) : writeStream(doc, argv[1], argv[2], argv[3]);
  } catch (const std::bad_alloc&) {
    // The sector lists' temporary files still go below.
    std::fprintf(stderr, "cfbdump: %s: out of memory\n", argv[1]);
    status = 1;
  }
  CompoundClose(doc);
  PagedFileCloseAll();
  return status;
}

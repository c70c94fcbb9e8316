// The test compound-file writer: lays out the directory, the mini stream and
// the sectors, applies the chosen damage to the layout, and writes the bytes.
#include "cfbwriter.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <stdexcept>

namespace qvx::slid::test {
namespace {

// Builds a compound file of 512-byte sectors from a tree of nodes. layOut flattens the tree into
// directory entries, numbers the sectors of each area and fills the link tables; damage then
// alters that layout, and the write functions copy it into a zeroed string. The order matters, as
// damage needs finished chains and the writers take links and sizes as it left them, while stream
// bytes still come from the nodes. Entries point into the caller's tree, which must outlive the
// layout. CfbManifest describes the same tree as sorted text with sizes and hashes.
constexpr uint32_t kSector = 512;
constexpr uint32_t kMini = 64;
// A stream below this size lives in the mini stream; one of exactly 4096 bytes gets sectors of its
// own.
constexpr uint32_t kCutoff = 4096;
constexpr uint32_t kLinks = kSector / 4;
constexpr uint32_t kFree = 0xFFFFFFFF;
constexpr uint32_t kEnd = 0xFFFFFFFE;
constexpr uint32_t kFatSect = 0xFFFFFFFD;
constexpr uint32_t kDifSect = 0xFFFFFFFC;
constexpr uint32_t kNoStream = 0xFFFFFFFF;
// Table sectors the header itself can list; further ones are listed in extension sectors.
constexpr uint32_t kHeaderLinks = 109;

// A directory entry, known by its index in Layout::entries: parent, left, right and child hold
// such indexes. node is null for the root. The sectors stay as laid out even when damage changes
// start or size.
struct Entry {
  std::string name;
  std::string path;
  uint8_t type = 0;  // 1 storage, 2 stream, 5 root
  const CfbNode* node = nullptr;
  uint32_t parent = kNoStream;
  uint32_t left = kNoStream, right = kNoStream, child = kNoStream;
  uint32_t start = kEnd;
  uint32_t size = 0;
  bool unterminated = false;
  std::vector<uint32_t> sectors;  // the chain (sectors or mini sectors)
};

// The format's order of siblings: shorter names first, then by upper case.
bool siblingBefore(const Entry& a, const Entry& b) {
  // Length decides before letters, so Z comes before AA. Names that differ only in case count as
  // equal.
  if (a.name.size() != b.name.size()) return a.name.size() < b.name.size();
  for (size_t i = 0; i < a.name.size(); ++i) {
    int x = std::toupper(static_cast<unsigned char>(a.name[i]));
    int y = std::toupper(static_cast<unsigned char>(b.name[i]));
    if (x != y) return x < y;
  }
  return false;
}

// A balanced tree over sorted indexes; every node black, which keeps the
// red-black rules for the tree's depth.
uint32_t balance(std::vector<Entry>& entries, const std::vector<uint32_t>& sorted, size_t from,
                 size_t to) {
  if (from >= to) return kNoStream;
  // Of three indexes the middle one becomes the top; of two, the second does, with only a left
  // child.
  size_t mid = from + (to - from) / 2;
  Entry& e = entries[sorted[mid]];
  e.left = balance(entries, sorted, from, mid);
  e.right = balance(entries, sorted, mid + 1, to);
  return sorted[mid];
}

// Appends all the children of a storage before descending, so siblings have neighbouring indexes.
// The parent is passed as an index because push_back may move the entries and would leave a
// reference dangling.
void addChildren(std::vector<Entry>& entries, uint32_t parent, const std::vector<CfbNode>& nodes) {
  std::vector<uint32_t> mine;
  for (const CfbNode& node : nodes) {
    Entry e;
    e.name = node.name;
    e.path = entries[parent].path.empty() ? node.name : entries[parent].path + "/" + node.name;
    e.type = node.storage ? 1 : 2;
    e.node = &node;
    e.parent = parent;
    e.size = node.storage ? 0 : static_cast<uint32_t>(node.data.size());
    mine.push_back(static_cast<uint32_t>(entries.size()));
    entries.push_back(e);
  }
  std::vector<uint32_t> sorted = mine;
  std::sort(sorted.begin(), sorted.end(),
            [&](uint32_t a, uint32_t b) { return siblingBefore(entries[a], entries[b]); });
  entries[parent].child = balance(entries, sorted, 0, sorted.size());
  for (uint32_t k : mine)
    if (entries[k].node->storage) addChildren(entries, k, entries[k].node->children);
}

// Rounds up: 513 bytes in units of 512 give 2, and 0 bytes give 0.
uint32_t sectorsFor(uint64_t bytes, uint32_t unit) { return static_cast<uint32_t>((bytes + unit - 1) / unit); }

// The whole file as numbers, before any byte is written. headerFatCount is kept apart from
// fatCount so that damage can make the header claim a different count.
struct Layout {
  std::vector<Entry> entries;
  uint32_t fatCount = 0, difatCount = 0;
  std::vector<uint32_t> fatSectors, difatSectors, dirSectors, miniFatSectors, miniStreamSectors;
  std::vector<uint32_t> fat;      // one link per sector the table covers
  std::vector<uint32_t> miniFat;  // one link per mini sector
  uint32_t totalSectors = 0;
  uint32_t headerFatCount = 0;
  uint32_t firstDifat = kEnd;
  std::vector<uint32_t> difatLinks;  // every extension sector's 128 values, in order
};

// Takes the next count numbers and moves next past them: 2 from 3 gives 3 and 4 and leaves 5.
std::vector<uint32_t> range(uint32_t& next, uint32_t count) {
  std::vector<uint32_t> r;
  for (uint32_t i = 0; i < count; ++i) r.push_back(next++);
  return r;
}

// Links each sector to the one after it: 5, 6, 7 sets slot 5 to 6, slot 6 to 7 and slot 7 to kEnd.
// The table must already cover these numbers.
void chain(std::vector<uint32_t>& table, const std::vector<uint32_t>& sectors) {
  for (size_t i = 0; i < sectors.size(); ++i)
    table[sectors[i]] = i + 1 < sectors.size() ? sectors[i + 1] : kEnd;
}

Layout layOut(const std::vector<CfbNode>& top, const CfbOptions& options) {
  Layout l;
  Entry root;
  root.name = "Root Entry";
  root.type = 5;
  l.entries.push_back(root);
  // The root has to be entry 0 by now, since it is passed as the parent and later read as
  // entries[0].
  addChildren(l.entries, 0, top);

  uint32_t miniCount = 0;
  uint32_t bigSectors = 0;
  for (Entry& e : l.entries) {
    if (e.type != 2 || e.size == 0) continue;
    // Small streams get their mini sectors now, as their number sizes the mini table and the mini
    // stream. Large ones are only counted, because their place depends on the table sizes still to
    // be found.
    if (e.size < kCutoff) {
      e.sectors = range(miniCount, sectorsFor(e.size, kMini));
    } else {
      bigSectors += sectorsFor(e.size, kSector);
    }
  }
  uint32_t miniFatCount = sectorsFor(miniCount, kLinks);
  uint32_t miniStreamCount = sectorsFor(uint64_t{miniCount} * kMini, kSector);
  // Four entries fit in a sector, and the root alone makes this at least 1.
  uint32_t dirCount = sectorsFor(l.entries.size(), kSector / 128);
  uint32_t data = dirCount + miniFatCount + miniStreamCount + bigSectors;

  uint32_t fat = std::max<uint32_t>(options.fatSectors, 1), difat = 0;
  // The table also covers its own sectors and the extension sectors, so its growth can raise the
  // need. With 128 data sectors, 1 table sector must cover 129, which takes 2; those cover 130 and
  // suffice.
  for (;;) {
    // An extension sector lists 127 table sectors and uses its last slot for the next extension:
    // 236 table sectors need 1, 237 need 2.
    difat = fat > kHeaderLinks ? sectorsFor(fat - kHeaderLinks, kLinks - 1) : 0;
    uint32_t need = sectorsFor(uint64_t{data} + fat + difat, kLinks);
    if (need <= fat) break;
    fat = need;
  }
  uint32_t next = 0;
  l.fatSectors = range(next, fat);
  l.difatSectors = range(next, difat);
  l.dirSectors = range(next, dirCount);
  l.miniFatSectors = range(next, miniFatCount);
  l.miniStreamSectors = range(next, miniStreamCount);
  for (Entry& e : l.entries)
    if (e.type == 2 && e.size >= kCutoff) e.sectors = range(next, sectorsFor(e.size, kSector));
  l.totalSectors = next;

  l.fat.assign(uint64_t{fat} * kLinks, kFree);
  for (uint32_t s : l.fatSectors) l.fat[s] = kFatSect;
  for (uint32_t s : l.difatSectors) l.fat[s] = kDifSect;
  chain(l.fat, l.dirSectors);
  chain(l.fat, l.miniFatSectors);
  chain(l.fat, l.miniStreamSectors);
  l.miniFat.assign(uint64_t{miniFatCount} * kLinks, kFree);
  for (Entry& e : l.entries) {
    if (e.sectors.empty()) continue;
    e.start = e.sectors.front();
    // Only streams have sectors here, so the size alone tells which table holds the chain.
    chain(e.size < kCutoff ? l.miniFat : l.fat, e.sectors);
  }
  Entry& r = l.entries[0];
  r.start = l.miniStreamSectors.empty() ? kEnd : l.miniStreamSectors.front();
  // Counts whole mini sectors: a single stream of 100 bytes gives 128.
  r.size = miniCount * kMini;

  l.headerFatCount = fat;
  l.fatCount = fat;
  l.difatCount = difat;
  l.firstDifat = l.difatSectors.empty() ? kEnd : l.difatSectors.front();
  l.difatLinks.assign(uint64_t{difat} * kLinks, kFree);
  for (uint32_t i = kHeaderLinks; i < fat; ++i) {
    uint32_t k = i - kHeaderLinks;
    // Steps over the last slot of each extension sector: k = 127 goes to slot 128, the first of
    // the second sector.
    l.difatLinks[(k / (kLinks - 1)) * kLinks + k % (kLinks - 1)] = l.fatSectors[i];
  }
  for (uint32_t d = 0; d < difat; ++d)
    l.difatLinks[d * kLinks + kLinks - 1] = d + 1 < difat ? l.difatSectors[d + 1] : kEnd;
  return l;
}

// Finds an entry by its exact path. The root is skipped in the search and stands for an empty
// target; an unknown path throws.
Entry& target(Layout& l, const CfbOptions& options) {
  for (Entry& e : l.entries)
    if (e.type != 5 && e.path == options.target) return e;
  if (options.target.empty()) return l.entries[0];
  throw std::invalid_argument("no entry " + options.target);
}

void require(bool holds, const char* what) {
  if (!holds) throw std::invalid_argument(what);
}

void damage(Layout& l, const CfbOptions& options) {
  // The signature isn't part of the layout; WriteCompoundFile changes it in the finished bytes.
  if (options.damage == CfbDamage::None || options.damage == CfbDamage::BadSignature) return;
  if (options.damage == CfbDamage::ExtensionLoop) {
    require(l.difatCount > 0, "ExtensionLoop needs extension sectors");
    // The first extension sector names itself as the next, and the header claims 384 more table
    // sectors than there are.
    l.difatLinks[kLinks - 1] = l.difatSectors.front();
    l.headerFatCount = l.fatCount + 3 * kLinks;
    return;
  }
  Entry& e = target(l, options);
  bool big = e.size >= kCutoff;
  switch (options.damage) {
    case CfbDamage::CyclicFatChain:
      require(e.type == 2 && big, "CyclicFatChain needs a large stream");
      // In a chain of 8 sectors the fifth leads back to the first, so the last three are never
      // reached.
      l.fat[e.sectors[e.sectors.size() / 2]] = e.sectors.front();
      break;
    case CfbDamage::CyclicMiniChain:
      require(e.type == 2 && !big && e.sectors.size() > 1, "CyclicMiniChain needs a small stream");
      l.miniFat[e.sectors[e.sectors.size() / 2]] = e.sectors.front();
      break;
    case CfbDamage::CyclicSiblings: {
      uint32_t top = e.child;
      require(top != kNoStream, "CyclicSiblings needs children");
      // Every sibling's free links lead back to the tree's top.
      for (Entry& s : l.entries) {
        // The address within the vector gives the entry's index, so only its direct children
        // match. A lone child becomes its own left and right sibling.
        if (s.parent != static_cast<uint32_t>(&e - l.entries.data())) continue;
        if (s.left == kNoStream) s.left = top;
        if (s.right == kNoStream) s.right = top;
      }
      break;
    }
    case CfbDamage::ChildToParent:
      require(e.type == 1, "ChildToParent needs a storage");
      e.child = e.parent;
      break;
    case CfbDamage::ChainLongerThanFile: {
      require(e.type == 2 && big, "ChainLongerThanFile needs a large stream");
      // On through sectors past the end, as far as the table reaches.
      uint32_t beyond = l.totalSectors;
      l.fat[e.sectors.back()] = beyond;
      // Keeps the false chain inside the table: with 40 sectors and 128 slots, slots 40 to 127 are
      // linked.
      uint32_t last = std::min<uint32_t>(static_cast<uint32_t>(l.fat.size()), beyond + 4 * l.totalSectors + 8);
      for (uint32_t s = beyond; s + 1 < last; ++s) l.fat[s] = s + 1;
      // A table used to its last slot has none beyond; nothing more is written then.
      if (last > beyond) l.fat[last - 1] = kEnd;
      e.size = 0x7FFFFFF0;
      break;
    }
    case CfbDamage::StartBeyondFile:
      require(e.type == 2 && e.size > 0, "StartBeyondFile needs a stream with bytes");
      // Ten past the end, counted in sectors or mini sectors to match the stream. Its bytes are
      // still written at their real place.
      e.start = big ? l.totalSectors + 10 : l.entries[0].size / kMini + 10;
      break;
    case CfbDamage::UnterminatedName:
      e.unterminated = true;
      // The tree is already sorted, so the entry keeps the place its old name gave it.
      e.name = UnterminatedNameOf(e.name);
      break;
    case CfbDamage::HugeSize:
      e.size = 0xFFFFFFFF;
      break;
    default:
      break;
  }
}

void put16(std::string& out, size_t at, uint32_t value) {
  out[at] = static_cast<char>(value & 0xFF);
  out[at + 1] = static_cast<char>(value >> 8 & 0xFF);
}

// Low half first: 0x12345678 becomes 78 56 34 12. The string must already reach past at + 3.
void put32(std::string& out, size_t at, uint32_t value) {
  put16(out, at, value & 0xFFFF);
  put16(out, at + 2, value >> 16);
}

// The header fills the first 512 bytes, so sector 0 starts at 512.
size_t sectorAt(uint32_t sector) { return (size_t{sector} + 1) * kSector; }

void writeHeader(std::string& out, const Layout& l) {
  static const unsigned char signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  for (int i = 0; i < 8; ++i) out[i] = static_cast<char>(signature[i]);
  put16(out, 24, 0x003E);  // minor version
  put16(out, 26, 0x0003);  // major version: 512-byte sectors
  put16(out, 28, 0xFFFE);  // byte order mark
  // Both shifts must agree with the constants: 1 << 9 is kSector and 1 << 6 is kMini.
  put16(out, 30, 9);       // sector shift
  put16(out, 32, 6);       // mini sector shift
  put32(out, 44, l.headerFatCount);
  put32(out, 48, l.dirSectors.front());
  put32(out, 56, kCutoff);
  put32(out, 60, l.miniFatSectors.empty() ? kEnd : l.miniFatSectors.front());
  put32(out, 64, static_cast<uint32_t>(l.miniFatSectors.size()));
  put32(out, 68, l.firstDifat);
  put32(out, 72, l.difatCount);
  for (uint32_t i = 0; i < kHeaderLinks; ++i)
    put32(out, 76 + 4 * i, i < l.fatSectors.size() ? l.fatSectors[i] : kFree);
}

// Spreads the links over the sectors, 128 to each: link 130 goes to byte 8 of the second one.
void writeLinks(std::string& out, const std::vector<uint32_t>& sectors, const std::vector<uint32_t>& links) {
  for (size_t i = 0; i < links.size(); ++i) put32(out, sectorAt(sectors[i / kLinks]) + 4 * (i % kLinks), links[i]);
}

void writeEntry(std::string& out, size_t at, const Entry& e) {
  size_t units = std::min<size_t>(e.name.size(), 32);
  for (size_t i = 0; i < units; ++i) put16(out, at + 2 * i, static_cast<unsigned char>(e.name[i]));
  // The length is in bytes and includes the closing zero: the 10 letters of Root Entry give 22. An
  // unterminated name claims the full 64.
  put16(out, at + 64, e.unterminated ? 64 : static_cast<uint32_t>(2 * (units + 1)));
  out[at + 66] = static_cast<char>(e.type);
  out[at + 67] = 1;  // black
  put32(out, at + 68, e.left);
  put32(out, at + 72, e.right);
  put32(out, at + 76, e.child);
  put32(out, at + 116, e.type == 1 ? 0 : e.start);
  put32(out, at + 120, e.size);
}

void writeDirectory(std::string& out, const Layout& l) {
  size_t slots = l.dirSectors.size() * (kSector / 128);
  for (size_t k = 0; k < slots; ++k) {
    size_t at = sectorAt(l.dirSectors[k / 4]) + 128 * (k % 4);
    if (k < l.entries.size()) {
      writeEntry(out, at, l.entries[k]);
    } else {
      // A zero link would name the root, so the links of unused slots are set to none.
      put32(out, at + 68, kNoStream);
      put32(out, at + 72, kNoStream);
      put32(out, at + 76, kNoStream);
    }
  }
}

void writeStreams(std::string& out, const Layout& l) {
  for (const Entry& e : l.entries) {
    if (e.type != 2 || !e.node) continue;
    const std::string& data = e.node->data;
    // Uses the node's own length, as damage may have changed e.size, and so agrees with the choice
    // made in layOut.
    bool big = data.size() >= kCutoff;
    for (size_t i = 0; i < e.sectors.size(); ++i) {
      size_t unit = big ? kSector : kMini;
      size_t at;
      if (big) {
        at = sectorAt(e.sectors[i]);
      } else {
        // Mini sector 9 is at offset 576, which is byte 64 of the mini stream's second sector.
        size_t offset = size_t{e.sectors[i]} * kMini;
        at = sectorAt(l.miniStreamSectors[offset / kSector]) + offset % kSector;
      }
      // The last piece may be shorter; the rest of its sector stays zero.
      size_t count = std::min(unit, data.size() - i * unit);
      out.replace(at, count, data, i * unit, count);
    }
  }
}

void listNodes(const std::vector<CfbNode>& nodes, const std::string& prefix, std::vector<std::string>& lines) {
  for (const CfbNode& n : nodes) {
    std::string path = prefix.empty() ? n.name : prefix + "/" + n.name;
    if (n.storage) {
      lines.push_back("storage " + path);
      listNodes(n.children, path, lines);
    } else {
      char tail[64];
      std::snprintf(tail, sizeof tail, " %zu %016llx", n.data.size(),
                    static_cast<unsigned long long>(Fnv1a64(n.data)));
      lines.push_back("stream " + path + tail);
    }
  }
}

}  // namespace

CfbNode CfbNode::Stream(std::string name, std::string data) {
  CfbNode n;
  n.name = std::move(name);
  n.data = std::move(data);
  return n;
}

CfbNode CfbNode::Storage(std::string name, std::vector<CfbNode> children) {
  CfbNode n;
  n.name = std::move(name);
  n.storage = true;
  n.children = std::move(children);
  return n;
}

// Answers exactly 32 characters: abc gets 29 tildes, and a longer name is cut.
std::string UnterminatedNameOf(const std::string& name) {
  std::string full = name.substr(0, 32);
  full.resize(32, '~');
  return full;
}

std::string WriteCompoundFile(const std::vector<CfbNode>& top, const CfbOptions& options) {
  Layout l = layOut(top, options);
  damage(l, options);
  // The sector after the last one would start at the file's end, so 3 sectors make 2048 bytes.
  std::string out(sectorAt(l.totalSectors), '\0');
  writeHeader(out, l);
  writeLinks(out, l.fatSectors, l.fat);
  writeLinks(out, l.difatSectors, l.difatLinks);
  writeLinks(out, l.miniFatSectors, l.miniFat);
  writeDirectory(out, l);
  writeStreams(out, l);
  if (options.damage == CfbDamage::BadSignature) out[0] = static_cast<char>(out[0] ^ 0x20);
  return out;
}

std::string CfbManifest(const std::vector<CfbNode>& top) {
  std::vector<std::string> lines;
  listNodes(top, "", lines);
  // Makes the text independent of the order of the nodes.
  std::sort(lines.begin(), lines.end());
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

uint64_t Fnv1a64(const std::string& bytes) {
  uint64_t hash = 0xcbf29ce484222325ull;
  // The unsigned type matters: a negative char would also flip the hash's upper bits. The product
  // wraps at 64 bits.
  for (unsigned char c : bytes) {
    hash ^= c;
    hash *= 0x100000001b3ull;
  }
  return hash;
}

}  // namespace qvx::slid::test

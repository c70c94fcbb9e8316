// The compound document's directory: entries read from the directory stream,
// and streams found by name or by a path through the storages' sibling trees.
#include <cstring>
#include <vector>

#include "qvx/j7j.h"
#include "qvx/slid/byteorder.h"
#include "state.h"

namespace qvx::slid::cfb {
namespace {

bool nameIs(const DirEntry& entry, const char* name) {
  int32_t i = 0;
  for (; i < entry.nameLength; ++i)
    if (name[i] == '\0' || entry.name[i] != static_cast<unsigned char>(name[i])) return false;
  return name[i] == '\0';
}

int32_t openEntry(int32_t doc, const DirEntry& entry) {
  int32_t slot;
  int32_t code = OpenChainStream(doc, entry.start, entry.size, false, slot);
  return code == 0 ? slot : Refuse(doc, code);
}

// Searches the sibling tree under `top` for `name`: each entry, then its left
// subtree, then its right. `visited` spans the whole look-up, so no entry is
// looked at twice however the links run.
bool findSibling(int32_t doc, int32_t top, const char* name, std::vector<bool>& visited,
                 DirEntry& found) {
  std::vector<int32_t> pending{top};
  while (!pending.empty()) {
    int32_t k = pending.back();
    pending.pop_back();
    if (k < 0 || static_cast<size_t>(k) >= visited.size() || visited[static_cast<size_t>(k)])
      continue;
    visited[static_cast<size_t>(k)] = true;
    DirEntry entry;
    if (!ReadEntry(doc, k, entry)) return false;
    if (nameIs(entry, name)) {
      found = entry;
      return true;
    }
    pending.push_back(entry.right);
    pending.push_back(entry.left);
  }
  return false;
}

}  // namespace

int32_t EntryCount(int32_t doc) {
  const DocumentSlot* d = DocumentOf(doc);
  return d ? static_cast<int32_t>(StreamSize(d->directory) / kEntrySize) : 0;
}

bool ReadEntry(int32_t doc, int32_t k, DirEntry& entry) {
  const DocumentSlot* d = DocumentOf(doc);
  unsigned char bytes[kEntrySize];
  if (!d || k < 0 || k >= EntryCount(doc) ||
      StreamSeek(d->directory, static_cast<int64_t>(k) * kEntrySize) < 0 ||
      StreamRead(d->directory, bytes, kEntrySize) != kEntrySize)
    return false;
  entry = DirEntry{};
  while (entry.nameLength < kNameUnits) {
    uint16_t unit = GetUWord16(bytes + 2 * entry.nameLength, 0);
    if (unit == 0) break;
    entry.name[entry.nameLength++] = unit;
  }
  entry.left = GetWord32(bytes + 68, 0);
  entry.right = GetWord32(bytes + 72, 0);
  entry.child = GetWord32(bytes + 76, 0);
  entry.start = GetWord32(bytes + 116, 0);
  entry.size = static_cast<uint32_t>(GetWord32(bytes + 120, 0));
  return true;
}

}  // namespace qvx::slid::cfb

namespace qvx::slid {

using namespace cfb;

int32_t CompoundOpenStreamByName(int32_t doc, const char* name) {
  if (!DocumentOf(doc) || !name) return -1;
  int32_t count = EntryCount(doc);
  for (int32_t k = 0; k < count; ++k) {
    DirEntry entry;
    if (!ReadEntry(doc, k, entry)) break;
    if (nameIs(entry, name)) return openEntry(doc, entry);
  }
  return Refuse(doc, J7J_ERR_INVALID_DOC);
}

int32_t CompoundOpenStreamByPath(int32_t doc, const char* names) {
  DirEntry current;
  if (!DocumentOf(doc) || !names || !*names || !ReadEntry(doc, 0, current)) return -1;
  std::vector<bool> visited(static_cast<size_t>(EntryCount(doc)), false);
  visited[0] = true;  // the root is no one's sibling
  for (const char* name = names; *name; name += std::strlen(name) + 1) {
    DirEntry found;
    if (!findSibling(doc, current.child, name, visited, found)) return -1;
    current = found;
  }
  return openEntry(doc, current);
}

}  // namespace qvx::slid

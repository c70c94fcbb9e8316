// The resource library: message texts and language display names by number.
#include "qvx/qvxres.h"

#include <algorithm>
#include <cstring>

#include "catalogue.h"

namespace {

const qvx::res::CatalogueEntry* find(unsigned id) {
  const qvx::res::CatalogueEntry* end = qvx::res::kCatalogue + qvx::res::kCatalogueSize;
  const qvx::res::CatalogueEntry* it = std::lower_bound(
      qvx::res::kCatalogue, end, id,
      [](const qvx::res::CatalogueEntry& entry, unsigned key) { return entry.id < key; });
  // The search stops at the first id not below the key, which may be a larger one: with ids 5 and
  // 9, key 7 lands on 9 and is rejected.
  return it != end && it->id == id ? it : nullptr;
}

}  // namespace

QVX_API int QvxResString(unsigned id, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  buffer[0] = '\0';
  const qvx::res::CatalogueEntry* entry = find(id);
  if (!entry) return 0;
  // One byte is kept for the NUL, so size 5 copies at most 4 bytes.
  size_t length = std::min<size_t>(entry->length, static_cast<size_t>(size) - 1);
  std::memcpy(buffer, entry->text, length);
  buffer[length] = '\0';
  return static_cast<int>(length);
}

QVX_API int QvxResIds(unsigned* ids, int capacity) {
  if (ids) {
    // A negative capacity makes the count negative, so nothing is filled.
    int count = std::min(capacity, qvx::res::kCatalogueSize);
    for (int i = 0; i < count; ++i) ids[i] = qvx::res::kCatalogue[i].id;
  }
  return qvx::res::kCatalogueSize;
}

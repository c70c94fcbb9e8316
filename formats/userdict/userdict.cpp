// Reader and writer of the access module's user dictionary file: the magic,
// kind, level, language and entry count, then the entries in term order.
#include "qvx/userdict/userdict.h"

#include <cstring>
#include "qvx/bytes.h"

namespace qvx::userdict {
namespace {

uint16_t get16(const uint8_t* p) { return getBe16(p); }
uint32_t get32(const uint8_t* p) { return getBe32(p); }
// Keeps only the low 16 bits, so a length must be range-checked before it comes here, as write
// does.
void put16(std::vector<uint8_t>& out, uint32_t v) { appendBe16(out, static_cast<uint16_t>(v)); }
void put32(std::vector<uint8_t>& out, uint32_t v) { appendBe32(out, v); }

}  // namespace

bool readHeader(const uint8_t* bytes, size_t size, Header& header, uint32_t& count) {
  // The size test comes first so that memcmp and the fixed offsets below stay inside the buffer.
  if (size < kHeaderSize || std::memcmp(bytes, kMagic, sizeof kMagic) != 0) return false;
  header.kind = bytes[8];
  header.level = bytes[9];
  header.language = get16(bytes + 10);
  count = get32(bytes + 12);
  return true;
}

// Entries are stored as they are parsed, so after a false return the header and entries may
// already hold what preceded the damage.
bool read(const uint8_t* bytes, size_t size, Header& header, Entries& entries) {
  entries.clear();
  uint32_t count = 0;
  if (!readHeader(bytes, size, header, count)) return false;
  // From here on at never exceeds size, which keeps the unsigned size - at from wrapping.
  size_t at = kHeaderSize;
  const Term* previous = nullptr;
  for (uint32_t i = 0; i < count; ++i) {
    // Every field is checked against what is left before it is read.
    if (size - at < 1) return false;
    size_t termLength = bytes[at++];
    // The 4 covers the flags and the information length behind the term, so both can be read
    // without another check.
    if (termLength == 0 || size - at < termLength + 4) return false;
    Term term(bytes + at, bytes + at + termLength);
    at += termLength;
    Stored stored;
    stored.flags = get16(bytes + at);
    size_t infoLength = get16(bytes + at + 2);
    at += 4;
    if (size - at < infoLength) return false;
    stored.info.assign(bytes + at, bytes + at + infoLength);
    at += infoLength;
    // Strictly ascending order rejects duplicates too, and makes the end of the map the right hint
    // for the insertion below.
    if (previous && !(*previous < term)) return false;
    // The pointer to the key stays valid because map insertions do not move existing nodes.
    previous = &entries.emplace_hint(entries.end(), std::move(term), std::move(stored))->first;
  }
  // Bytes left after the last counted entry make the file invalid.
  return at == size;
}

bool write(const Header& header, const Entries& entries, std::vector<uint8_t>& out) {
  out.assign(kMagic, kMagic + sizeof kMagic);
  out.push_back(header.kind);
  out.push_back(header.level);
  put16(out, header.language);
  put32(out, static_cast<uint32_t>(entries.size()));
  // The map already iterates in the ascending order read demands. A refusal inside the loop leaves
  // the header and any earlier entries in out.
  for (const auto& [term, stored] : entries) {
    if (term.empty() || term.size() > kMaxTerm || stored.info.size() > 0xFFFF) return false;
    out.push_back(static_cast<uint8_t>(term.size()));
    out.insert(out.end(), term.begin(), term.end());
    put16(out, stored.flags);
    put16(out, static_cast<uint32_t>(stored.info.size()));
    out.insert(out.end(), stored.info.begin(), stored.info.end());
  }
  return true;
}

}  // namespace qvx::userdict

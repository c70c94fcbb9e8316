// The fourteen entries of the dictionary access module stand-in: module
// values, dictionaries opened, built, closed and flushed, terms inserted,
// updated, deleted, positioned on, stepped over and read out.
#include "qvx/lxqdamn.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "store.h"

namespace qvx::dam {
namespace {

using userdict::Term;

// A null pointer gives the empty term whatever the length says, so callers refuse null with a
// nonzero length before they come here.
Term termOf(const uint8_t* bytes, uint16_t length) {
  return bytes ? Term(bytes, bytes + length) : Term();
}

// Counts an entry as NlpRetEntryDam lays it out: one length byte, the term, then its information.
// "ab" with three information bytes takes 1 + 2 + 3 = 6. A larger sum is capped at 0xFFFF, which
// NlpRetEntryDam takes as too long to hand out.
uint16_t entryLengthOf(const Term& term, const userdict::Stored& stored) {
  size_t n = 1 + term.size() + stored.info.size();
  return static_cast<uint16_t>(std::min<size_t>(n, 0xFFFF));
}

// Reports the term the walk stands on.
uint16_t report(Dictionary& d, userdict::Entries::iterator it, uint16_t* keyLength, uint16_t* flags,
                uint16_t* entryLength) {
  // Copying the term can throw, so it comes before the outputs and onTerm are touched; both
  // callers turn bad_alloc into kQvxDamNoMemory.
  d.cursor = it->first;
  d.onTerm = true;
  if (keyLength) *keyLength = static_cast<uint16_t>(it->first.size());
  if (flags) *flags = it->second.flags;
  if (entryLength) *entryLength = entryLengthOf(it->first, it->second);
  return kQvxDamOk;
}

// Stands before `key`: the next step gives the first term at or after it.
uint16_t standBefore(Dictionary& d, const Term& key, uint16_t answer, uint16_t* keyLength,
                     uint16_t* entryLength) {
  d.cursor = key;
  // With onTerm false a forward step searches with lower_bound, so a term equal to the key,
  // inserted in the meantime, is still met rather than passed over.
  d.onTerm = false;
  if (keyLength) *keyLength = 0;
  if (entryLength) *entryLength = 0;
  return answer;
}

// The size test must come first: std::equal reads key.size() elements of the term and would run
// past the end of a shorter one.
bool beginsWith(const Term& term, const Term& key) {
  return term.size() >= key.size() && std::equal(key.begin(), key.end(), term.begin());
}

// Shared by insert and update, which differ in one check. The walk position is left alone, and the
// file is not written until a flush or close.
uint16_t putEntry(uint16_t value, uint32_t number, const uint8_t* term, uint16_t termLength,
                  const uint8_t* info, uint16_t infoLength, const uint16_t* flags, bool insert) {
  Dictionary* d = findDictionary(value, number);
  if (!d || !term || (!info && infoLength)) return kQvxDamFailed;
  if (termLength == 0 || termLength > userdict::kMaxTerm) return kQvxDamNotSaved;
  try {
    Term key = termOf(term, termLength);
    // An insert stops at a term already there. An update goes on, replacing flags and information,
    // and operator[] below creates the term if it is missing.
    if (insert && d->entries.count(key)) return kQvxDamTermThere;
    userdict::Stored& stored = d->entries[key];
    stored.flags = flags ? *flags : 0;
    // Null information gets this far only with length 0, which makes an empty range and clears
    // what was stored.
    stored.info.assign(info, info + infoLength);
    d->changed = true;
    return kQvxDamOk;
  } catch (const std::bad_alloc&) {
    return kQvxDamNoMemory;
  }
}

}  // namespace
}  // namespace qvx::dam

using namespace qvx::dam;

// The answer of openModuleValue is passed on unchanged; the catch keeps an exception from crossing
// the module's entry.
uint16_t NlpInitDam(uint16_t* moduleValue) {
  if (!moduleValue) return kQvxDamFailed;
  try {
    return openModuleValue(*moduleValue);
  } catch (const std::bad_alloc&) {
    return kQvxDamNoMemory;
  }
}

uint16_t NlpTermDam(uint16_t moduleValue) {
  // Dictionaries still open are dropped unsaved: only a close writes back.
  closeModuleValue(moduleValue);
  return kQvxDamOk;
}

// Judges by the header alone, so a file with a good header and damaged terms still gets result 1.
// A readable file of another kind is no failure: the call answers kQvxDamOk with result 0, and
// kind, level and language stay untouched.
uint16_t NlpValidateDam(const char* name, uint16_t* result, uint8_t* kind, uint8_t* level,
                        uint16_t* language) {
  if (result) *result = 0;
  if (!name) return kQvxDamFailed;
  int fd = ::open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return kQvxDamFailed;
  uint8_t head[qvx::userdict::kHeaderSize];
  ssize_t got = ::read(fd, head, sizeof head);
  ::close(fd);
  if (got < 0) return kQvxDamFailed;
  qvx::userdict::Header h;
  uint32_t count = 0;
  // The count of bytes read goes along because a file shorter than the header fills just part of
  // the array.
  if (!qvx::userdict::readHeader(head, static_cast<size_t>(got), h, count)) return kQvxDamOk;
  if (result) *result = 1;
  if (kind) *kind = h.kind;
  if (level) *level = h.level;
  if (language) *language = h.language;
  return kQvxDamOk;
}

uint16_t NlpBuildDam(uint16_t moduleValue, const char* name, uint32_t, uint32_t, uint16_t* further,
                     uint32_t* dictionary) {
  if (further) *further = 0;
  if (!name || !dictionary) return kQvxDamFailed;
  try {
    auto d = std::make_unique<Dictionary>();
    d->path = name;
    // O_EXCL makes the check for an existing file and its creation one step, so a file already
    // there is not overwritten.
    int fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return errno == EEXIST ? kQvxDamExists : errno == EACCES ? kQvxDamBadFile : kQvxDamFailed;
    ::close(fd);
    // The new file holds an empty dictionary from the start.
    if (saveFile(*d) != kQvxDamOk) {
      ::unlink(name);
      return kQvxDamNotSaved;
    }
    return addDictionary(moduleValue, std::move(d), *dictionary);
  } catch (const std::bad_alloc&) {
    return kQvxDamNoMemory;
  }
}

uint16_t NlpOpenDam(uint16_t moduleValue, const char* name, uint32_t, uint32_t, uint32_t* dictionary,
                    uint16_t* kind, uint16_t* level, uint16_t* language, uint16_t* count, uint16_t* r5,
                    uint16_t* r6) {
  if (!name || !dictionary) return kQvxDamFailed;
  try {
    auto d = std::make_unique<Dictionary>();
    // The codes of loadFile go straight to the caller, and a dictionary that did not load gets no
    // number.
    uint16_t rc = loadFile(name, *d);
    if (rc != kQvxDamOk) return rc;
    if (kind) *kind = d->header.kind;
    if (level) *level = d->header.level;
    if (language) *language = d->header.language;
    // The output has 16 bits, so 70000 terms are told as 65535.
    if (count) *count = static_cast<uint16_t>(std::min<size_t>(d->entries.size(), 0xFFFF));
    if (r5) *r5 = 0;
    if (r6) *r6 = 0;
    return addDictionary(moduleValue, std::move(d), *dictionary);
  } catch (const std::bad_alloc&) {
    return kQvxDamNoMemory;
  }
}

uint16_t NlpCloseDam(uint16_t moduleValue, uint32_t dictionary) {
  Dictionary* d = findDictionary(moduleValue, dictionary);
  if (!d) return kQvxDamFailed;
  // An unchanged dictionary leaves its file alone. The save must come before the removal, which
  // destroys the object d points to.
  uint16_t rc = d->changed ? saveFile(*d) : uint16_t{kQvxDamOk};
  removeDictionary(moduleValue, dictionary);  // closed whether or not it was written
  return rc;
}

uint16_t NlpFlushDam(uint16_t moduleValue, uint32_t dictionary) {
  Dictionary* d = findDictionary(moduleValue, dictionary);
  if (!d) return kQvxDamFailed;
  uint16_t rc = saveFile(*d);
  // After a failed write the mark stays as it was, so a changed dictionary is tried again at
  // close. The flush itself writes whether or not there were changes.
  if (rc == kQvxDamOk) d->changed = false;
  return rc;
}

uint16_t NlpInsEntryDam(uint16_t moduleValue, uint32_t dictionary, const uint8_t* term,
                        uint16_t termLength, const uint8_t* info, uint16_t infoLength, uint16_t* flags) {
  return putEntry(moduleValue, dictionary, term, termLength, info, infoLength, flags, true);
}

uint16_t NlpUpdEntryDam(uint16_t moduleValue, uint32_t dictionary, const uint8_t* term,
                        uint16_t termLength, const uint8_t* info, uint16_t infoLength, uint16_t* flags) {
  return putEntry(moduleValue, dictionary, term, termLength, info, infoLength, flags, false);
}

uint16_t NlpDelEntryDam(uint16_t moduleValue, uint32_t dictionary, const uint8_t* term,
                        uint16_t termLength) {
  Dictionary* d = findDictionary(moduleValue, dictionary);
  if (!d || (!term && termLength)) return kQvxDamFailed;
  // The cursor is not moved even if it names this term: NlpRetEntryDam then fails, while steps go
  // on from where the term was.
  if (d->entries.erase(termOf(term, termLength)) == 0) return kQvxDamNotFound;
  d->changed = true;
  return kQvxDamOk;
}

// keyLength carries the key's length in and the found term's length out. A search that finds
// nothing still moves the walk to just before the key; an unknown mode leaves it where it was.
uint16_t NlpFndTermDam(uint16_t moduleValue, uint32_t dictionary, uint16_t mode, const uint8_t* key,
                       uint16_t* keyLength, uint16_t* flags, uint16_t* entryLength) {
  Dictionary* d = findDictionary(moduleValue, dictionary);
  if (!d || !keyLength || (!key && *keyLength)) return kQvxDamFailed;
  try {
    Term k = termOf(key, *keyLength);
    auto it = d->entries.lower_bound(k);
    switch (mode) {
      case kQvxDamExact:
        if (it != d->entries.end() && it->first == k) return report(*d, it, keyLength, flags, entryLength);
        return standBefore(*d, k, kQvxDamNotFound, keyLength, entryLength);
      case kQvxDamAtOrAfter:
        // An empty key counts as found but reports length 0, since the walk is then before the
        // first term and not on it.
        if (k.empty()) return standBefore(*d, k, kQvxDamOk, keyLength, entryLength);
        if (it != d->entries.end()) return report(*d, it, keyLength, flags, entryLength);
        return standBefore(*d, k, kQvxDamNotFound, keyLength, entryLength);
      case kQvxDamFirstLetter:
        k.resize(std::min<size_t>(k.size(), 1));
        // Searches again with one byte because the full key can lie past the answer: with "car"
        // and "dog" stored, "cow" leads to "dog", but "c" leads to "car".
        it = d->entries.lower_bound(k);
        if (!k.empty() && it != d->entries.end() && beginsWith(it->first, k))
          return report(*d, it, keyLength, flags, entryLength);
        return standBefore(*d, k, kQvxDamNotFound, keyLength, entryLength);
      default:
        return kQvxDamFailed;
    }
  } catch (const std::bad_alloc&) {
    return kQvxDamNoMemory;
  }
}

// Direction 1 steps forward, any other value back. At either end the position stays put, so after
// a failed step past "dog" a step back gives the term before "dog".
uint16_t NlpNxtPrvDam(uint16_t moduleValue, uint32_t dictionary, uint16_t direction, const uint8_t*,
                      uint16_t* keyLength, uint16_t* flags, uint16_t* entryLength) {
  Dictionary* d = findDictionary(moduleValue, dictionary);
  if (!d) return kQvxDamFailed;
  auto it = d->onTerm ? d->entries.upper_bound(d->cursor) : d->entries.lower_bound(d->cursor);
  if (direction != 1) {
    // lower_bound gives the first term not before the cursor, so the one ahead of it is the
    // previous term whether or not the walk stands on a term. The test for begin() also covers an
    // empty dictionary.
    it = d->entries.lower_bound(d->cursor);
    if (it == d->entries.begin()) return kQvxDamNoFurther;
    --it;
  }
  if (it == d->entries.end()) return kQvxDamNoFurther;
  try {
    return report(*d, it, keyLength, flags, entryLength);
  } catch (const std::bad_alloc&) {
    return kQvxDamNoMemory;
  }
}

uint16_t NlpRetEntryDam(uint16_t moduleValue, uint32_t dictionary, uint32_t, uint32_t,
                        uint16_t* entryLength, uint8_t* buffer, uint16_t* flags) {
  Dictionary* d = findDictionary(moduleValue, dictionary);
  if (!d || !entryLength || !d->onTerm) return kQvxDamFailed;
  auto it = d->entries.find(d->cursor);
  if (it == d->entries.end()) return kQvxDamFailed;  // deleted since the walk stood on it
  uint16_t needed = entryLengthOf(it->first, it->second);
  // A null or short buffer gets the needed length back and no bytes, so a caller can ask for the
  // size first. 0xFFFF is refused because it may be a capped sum, smaller than the real entry.
  if (!buffer || *entryLength < needed || needed == 0xFFFF) {
    *entryLength = needed;
    return kQvxDamFailed;
  }
  buffer[0] = static_cast<uint8_t>(it->first.size());
  std::memcpy(buffer + 1, it->first.data(), it->first.size());
  // An empty vector may have a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (!it->second.info.empty())
    std::memcpy(buffer + 1 + it->first.size(), it->second.info.data(), it->second.info.size());
  *entryLength = needed;
  if (flags) *flags = it->second.flags;
  return kQvxDamOk;
}

uint16_t NlpCompTermsDam(uint16_t, uint32_t, uint32_t, const uint8_t* key, uint16_t keyLength,
                         const uint8_t* word, uint16_t wordLength, uint16_t* result) {
  if (!result || (!key && keyLength) || (!word && wordLength)) return kQvxDamFailed;
  // A walk in term order stops at the first word past every word that
  // begins with the key: 2 there, 1 while it may still reach or is inside
  // the key's range.
  size_t common = std::min(keyLength, wordLength);
  // memcmp compares bytes as unsigned, over the shorter length. "cb" against key "ca" is past it,
  // while "c" agrees in its one byte and gives 1. With nothing in common to compare, null pointers
  // stay out of memcmp.
  int order = common ? std::memcmp(word, key, common) : 0;
  *result = order > 0 ? 2 : 1;
  return kQvxDamOk;
}

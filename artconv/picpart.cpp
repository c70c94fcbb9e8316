// Writing the picture part at the head of the book file.
#include "picpart.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "dispatch.h"
#include "qvx/bookfile/bookfile.h"
#include "worklist.h"
#include "qvx/os.h"

namespace qvx::artconv {

namespace {
using book::kBlockSize;

// The picture part's block count is a 16-bit field: the part never grows
// past what it can state.
constexpr uint64_t kMaxPartBytes = uint64_t{book::kMaxBlocks} * kBlockSize;

constexpr size_t kCopyPortion = 64 * 1024;

uint64_t roundToBlock(uint64_t bytes) { return (bytes + kBlockSize - 1) / kBlockSize * kBlockSize; }

// The copyright text, then the security text, cut to 256 bytes in all, the
// rest 0x40.
void fillUserText(const bldginit& block, unsigned char (&text)[book::kUserTextSize]) {
  std::memset(text, book::kEbcdicBlank, sizeof text);
  size_t used = 0;
  for (const char* part : {block.szCopyright, block.szSecurity}) {
    if (part == nullptr) continue;
    size_t n = std::min(std::strlen(part), sizeof text - used);
    std::memcpy(text + used, part, n);
    used += n;
  }
}

bool writeBytes(FILE* book, const void* data, size_t size) {
  return qvx::os::writeStream(data, size, book) == size;
}

bool writeHeader(FILE* book, const book::bldghead& head) {
  unsigned char bytes[book::kPictureHeaderSize];
  book::encodePictureHeader(head, bytes);
  return std::fseek(book, 0, SEEK_SET) == 0 && writeBytes(book, bytes, sizeof bytes);
}

bool writeEntry(FILE* book, uint64_t slot, const book::bldgpict& entry) {
  unsigned char bytes[book::kPictureEntrySize];
  book::encodePictureEntry(entry, bytes);
  return fseeko(book, static_cast<off_t>(book::kPictureListOffset + slot * sizeof bytes),
                SEEK_SET) == 0 &&
         writeBytes(book, bytes, sizeof bytes);
}

// Reads a list's count line from its start.
bool listCount(FILE* list, uint32_t& count) {
  std::rewind(list);
  return readCountLine(list, count);
}

// The extension of a member in a pass: pass 0 takes the low-resolution forms,
// pass 1 the object data and pass 2 the object descriptions.
const char* memberExtension(int pass, char letter) {
  if (pass == 0 && letter == kLetterGraphics) return member::kGraphics;
  if (pass == 0 && letter == kLetterImage) return member::kImage;
  if (pass == 1 && letter == kLetterObject) return member::kObject;
  if (pass == 2 && letter == kLetterObject) return member::kDescription;
  return nullptr;
}

unsigned char typeByte(char letter) {
  if (letter == kLetterGraphics) return book::kTypeGraphics;
  if (letter == kLetterImage) return book::kTypeImage;
  return book::kTypeObject;
}

// One pass over a list: every member it names goes into its group.
int addMembers(const bldginit& block, FILE* book, FILE* list, int pass, uint32_t n) {
  const std::string dir = pictureDir(block);
  uint32_t ignored;
  if (!listCount(list, ignored)) return kMsgFailed;
  uint32_t added = 0;
  int result = 0;
  ListEntry entry;
  while (result >= 0 && !cancelled(block) && added < n) {
    EntryRead read = readListEntry(list, entry);
    if (read == EntryRead::End) break;
    const char* extension = read == EntryRead::Ok ? memberExtension(pass, entry.letter) : nullptr;
    if (extension == nullptr) {
      message(block.hfMessagePipe, kMsgFailed, "%s", "");
      return kMsgFailed;
    }
    std::string path = memberPath(dir, entry.member, extension);
    FILE* member = qvx::os::openStream(path.c_str(), "rb");
    if (member == nullptr) {
      message(block.hfMessagePipe, kMsgCannotOpen, "%s", path.c_str());
      return kMsgCannotOpen;
    }
    result = qvxAddConvertPicture(block, entry.ordinal, entry.letter, pass * n, added, member, path,
                                  book);
    if (result == 0) ++added;
    if (result > 0) result = 0;
    qvx::os::closeStream(member);
    if (block.debug == 0) qvx::os::removeFile(path.c_str());
  }
  return result;
}
}  // namespace

int qvxWriteConvert(const bldginit&, char letter, FILE* member, FILE* book) {
  if (letter != kLetterObject && letter != kLetterGraphics && letter != kLetterImage)
    return kMsgFailed;
  std::rewind(member);
  std::vector<unsigned char> portion(kCopyPortion);
  size_t got;
  while ((got = qvx::os::readStream(portion.data(), portion.size(), member)) > 0)
    if (!writeBytes(book, portion.data(), got)) return kMsgFailed;
  // Only the member's end stops the copy; a read that fails before it
  // leaves the member short.
  return std::feof(member) != 0 && std::ferror(member) == 0 ? 0 : kMsgFailed;
}

int qvxAddConvertPicture(const bldginit& block, uint32_t ordinal, char letter, uint32_t groupBase,
                         uint32_t index, FILE* member, const std::string& memberFile, FILE* book) {
  book::bldgpict entry = book::emptyPictureEntry();
  struct stat info {};
  if (!book::pictureName(ordinal, entry.acName) || fstat(fileno(member), &info) != 0 ||
      std::fseek(book, 0, SEEK_END) != 0)
    return kMsgFailed;
  off_t start = ftello(book);
  uint64_t length = static_cast<uint64_t>(info.st_size);
  // A member the 24-bit length cannot state, or one that would take the part
  // past its 16-bit block count, is left out rather than written wrong.
  if (length > book::kMaxMemberLength ||
      roundToBlock(static_cast<uint64_t>(start) + length + 1) > kMaxPartBytes) {
    message(block.hfMessagePipe, kMsgMemberTooLarge, "%s %s", memberFile.c_str(),
            std::to_string(length).c_str());
    message(block.hfMessagePipe, kMsgNotConverted, "%s", memberFile.c_str());
    return kMsgNotConverted;
  }
  if (qvxWriteConvert(block, letter, member, book) != 0) return kMsgFailed;
  off_t end = ftello(book);
  uint64_t written = static_cast<uint64_t>(end - start);
  if (written != length) return kMsgFailed;  // the member changed under us
  entry.ulTypeLength = static_cast<uint32_t>(typeByte(letter)) << 24 | static_cast<uint32_t>(written);
  entry.ulOffset = static_cast<uint32_t>(start);
  if (end % 2 != 0 && std::fputc(0, book) == EOF) return kMsgFailed;
  if (!writeEntry(book, groupBase + index, entry) || std::fseek(book, 0, SEEK_END) != 0)
    return kMsgFailed;
  return 0;
}

int qvxCreateHeader(const bldginit& block, FILE* book, WorkLists& lists) {
  book::bldghead head{};
  fillUserText(block, head.acUserText);
  uint32_t lowCount = 0, highCount = 0;
  if (!listCount(lists.fbl, lowCount) || !listCount(lists.fbg, highCount)) return kMsgFailed;
  uint32_t n = std::max(lowCount, highCount);
  if (n < 1) return writeHeader(book, head) ? 0 : kMsgFailed;
  uint64_t directoryEnd =
      book::kPictureListOffset + uint64_t{book::kPictureGroups} * book::kPictureEntrySize * n;
  if (roundToBlock(directoryEnd) > kMaxPartBytes) return kMsgFailed;
  head.ulPictureCount = n;
  head.ulPictureListSize = static_cast<uint32_t>(book::kPictureEntrySize * n);
  head.ulPictureListOffset = book::kPictureListOffset;
  if (!writeHeader(book, head)) return kMsgFailed;
  const book::bldgpict empty = book::emptyPictureEntry();
  for (uint64_t slot = 0; slot < uint64_t{book::kPictureGroups} * n; ++slot)
    if (!writeEntry(book, slot, empty)) return kMsgFailed;
  int result = 0;
  for (int pass = 0; pass < book::kPictureGroups && result >= 0 && !cancelled(block); ++pass)
    result = addMembers(block, book, pass == 0 ? lists.fbl : lists.fbg, pass, n);
  return result;
}

int qvxBuildGHeader(const bldginit& block, WorkLists& lists) {
  FILE* book = qvx::os::openStream(block.pBOOKnam, "wb+");
  if (book == nullptr) {
    message(block.hfMessagePipe, kMsgCannotOpen, "BLG%s", block.pBOOKnam);
    return kMsgCannotOpen;
  }
  int result = qvxCreateHeader(block, book, lists);
  if (result == 0) {
    // Zero bytes up to the next whole block, then the block count at byte 0.
    unsigned char zeros[kBlockSize] = {};
    bool ok = std::fseek(book, 0, SEEK_END) == 0;
    off_t end = ok ? ftello(book) : 0;
    uint64_t padded = roundToBlock(static_cast<uint64_t>(end));
    unsigned char count[2];
    book::put16(count, static_cast<uint16_t>(padded / kBlockSize));
    ok = ok && writeBytes(book, zeros, padded - static_cast<uint64_t>(end)) &&
         std::fseek(book, 0, SEEK_SET) == 0 && writeBytes(book, count, sizeof count);
    if (!ok) result = kMsgFailed;
  }
  if (qvx::os::closeStream(book) != 0 && result == 0) result = kMsgFailed;
  return result;
}

}  // namespace qvx::artconv

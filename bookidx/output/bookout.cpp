// Opening the book file after its picture part and writing the builder part into it.
#include "bookout.h"
#include "qvx/os.h"

#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace qvx::bookidx {

namespace {
using book::kBlockSize;

off_t fileLength(FILE* file) {
  if (fseeko(file, 0, SEEK_END) != 0) return -1;
  return ftello(file);
}

// The picture part's block count from the first two bytes of the file.
uint16_t readBlockCount(off_t length, XG& xg) {
  if (length == 0) return 0;  // an empty file holds no picture part
  xg.work2 = static_cast<unsigned char*>(bldgstor("HVBBUILD:XG_p->work2", kBlockSize, xg));
  xg.work2stg = static_cast<int32_t>(kBlockSize);
  size_t got = 0;
  if (fseeko(xg.BOOK, 0, SEEK_SET) == 0) got = qvx::os::readStream(xg.work2, kBlockSize, xg.BOOK);
  uint16_t count = got >= 2 ? book::get16(xg.work2) : 0;
  bldgfree("HVBBUILD:XG_p->work2", xg.work2, kBlockSize, xg);
  xg.work2 = nullptr;
  if (got < 2) bldretn("HVBBUILD", "BOOK file too short to hold its block count", BLDX_BAD_BOOK, xg);
  return count;
}
}  // namespace

void bldopenbook(XG& xg) {
  const char* name = xg.pBOOKnam != nullptr ? xg.pBOOKnam : "";
  xg.BOOK = qvx::os::openStream(name, "r+b");
  if (xg.BOOK == nullptr) {
    // Create only a file that is not there: an existing file that cannot be
    // opened for update is never replaced.
    if (errno == ENOENT) xg.BOOK = qvx::os::openStream(name, "w+bx");
    if (xg.BOOK == nullptr)
      bldretn("HVBBUILD", "Invalid output BOOK file specified", BLDX_BAD_BOOK, xg);
    return;
  }
  off_t length = fileLength(xg.BOOK);
  if (length < 0) bldretn("HVBBUILD", "Invalid output BOOK file specified", BLDX_BAD_BOOK, xg);
  uint16_t count = readBlockCount(length, xg);
  off_t start = static_cast<off_t>(count) * kBlockSize;
  if (start > length)
    bldretn("HVBBUILD",
            bldfmt("BOOK file shorter than its block count (%u blocks, %lld bytes)", count,
                   static_cast<long long>(length)),
            BLDX_BAD_BOOK, xg);
  if (fseeko(xg.BOOK, start, SEEK_SET) != 0)
    bldretn("HVBBUILD", "Invalid output BOOK file specified", BLDX_BAD_BOOK, xg);
}

void bldputblock(const unsigned char* block, XG& xg) {
  bldabort(xg);
  if (qvx::os::writeStream(block, kBlockSize, xg.BOOK) != kBlockSize)
    bldretn("BLDTEXT", "error writing BOOK file", BLDX_WRITE, xg);
}

void bldclosebook(XG& xg) {
  bool failed = qvx::os::flushStream(xg.BOOK) != 0;
  off_t end = ftello(xg.BOOK);
  // An older, longer file must not keep its tail behind the new end.
  if (!failed) failed = end < 0 || ftruncate(fileno(xg.BOOK), end) != 0;
  failed = qvx::os::closeStream(xg.BOOK) != 0 || failed;
  xg.BOOK = nullptr;
  if (failed) bldretn("HVBBUILD", "error writing file", BLDX_WRITE, xg);
}

}  // namespace qvx::bookidx

// w200f32w: the read filter of document type 200, a document that already is
// an intermediate stream. J7Jfrom copies the source into the intermediate
// stream file, asking the status callback between blocks whether to go on.
#include <cstdint>
#include <cstdio>
#include <memory>

#include "qvx/export.h"

namespace {

// Results of a filter conversion.
enum FilterResult : int32_t {
  kOk = 0,
  kCannotOpenSource = 1,
  kCannotReadSource = 2,
  kCannotOpenIcf = 3,
  kCannotWriteIcf = 4,
  kCancelled = 13,
};

typedef int32_t(QVX_STDCALL* StatusFn)(int32_t percent);
typedef int32_t(QVX_STDCALL* StatusInstFn)(intptr_t instance, int32_t percent);
// The file-operation table a calling filter passes (unused here). The entries
// have exactly the types the filter kernel calls them through: a call through
// a pointer of another type is undefined.
typedef void (*IfsProc)(void);

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

constexpr size_t kBlock = 64 * 1024;

long sizeOf(FILE* f) {
  if (std::fseek(f, 0, SEEK_END) != 0) return -1;
  long size = std::ftell(f);
  std::rewind(f);
  return size;
}

int32_t copy(const char* source, const char* target, StatusFn status) {
  if (source == nullptr || target == nullptr) return kCannotOpenSource;
  File in(std::fopen(source, "rb"));
  if (!in) return kCannotOpenSource;
  long total = sizeOf(in.get());
  File out(std::fopen(target, "wb"));
  if (!out) return kCannotOpenIcf;
  static thread_local unsigned char block[kBlock];
  long done = 0;
  for (;;) {
    int32_t percent = total > 0 ? static_cast<int32_t>(done * 100 / total) : 0;
    if (status != nullptr && status(percent) == -1) return kCancelled;
    size_t n = std::fread(block, 1, sizeof block, in.get());
    if (std::ferror(in.get())) return kCannotReadSource;
    if (n == 0) break;
    if (std::fwrite(block, 1, n, out.get()) != n) return kCannotWriteIcf;
    done += static_cast<long>(n);
  }
  if (std::fclose(out.release()) != 0) return kCannotWriteIcf;
  return kOk;
}

}  // namespace

// version: the recogniser's subtype; options ("/GVRH", "E=<folder>") change
// nothing for a copy.
QVX_API int32_t QVX_STDCALL J7Jfrom(const char* source, const char* icf, const char* /*version*/,
                                    const char* const* /*options*/, StatusFn status) {
  return copy(source, icf, status);
}

// The entries another filter uses for a sub-conversion (a document that
// includes a stream document): the same copy. The caller's file table is
// not needed, as the copy works on the file system alone.
QVX_API int32_t QVX_STDCALL J7JfromIFS(const char* source, const char* icf,
                                       const char* /*version*/,
                                       const char* const* /*options*/, StatusFn status,
                                       const IfsProc* /*ifs*/) {
  return copy(source, icf, status);
}

QVX_API int32_t QVX_STDCALL iJ7JfromIFS(intptr_t /*instance*/, const char* source,
                                        const char* icf, const char* /*version*/,
                                        const char* const* /*options*/, StatusInstFn /*status*/,
                                        const IfsProc* /*ifs*/) {
  return copy(source, icf, nullptr);
}

// A copy has no strings to describe: every request answers 0.
QVX_API int32_t QVX_STDCALL J7JGetInfo(int32_t /*request*/, intptr_t /*parameter*/,
                                       char* /*buffer*/) {
  return 0;
}

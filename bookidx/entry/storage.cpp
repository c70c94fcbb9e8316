// Storage of the builder: zeroed blocks that remember their size, so the
// final release needs no bookkeeping of its own.
#include <cstdlib>
#include <cstring>

#include "builder.h"
#include "qvx/os.h"

namespace qvx::bookidx {

namespace {
// Room in front of each block for its size, keeping 16-byte alignment.
constexpr size_t kHead = 16;

size_t storedSize(void* block) {
  size_t size;
  std::memcpy(&size, static_cast<unsigned char*>(block) - kHead, sizeof size);
  return size;
}

void release(void* block, XG& xg) {
  if (block == nullptr) return;
  xg.stg -= static_cast<int32_t>(storedSize(block));
  std::free(static_cast<unsigned char*>(block) - kHead);
}

template <class T>
void releaseSlot(T*& block, XG& xg) {
  release(block, xg);
  block = nullptr;
}

template <class T, size_t N>
void releaseAll(T* (&blocks)[N], XG& xg) {
  for (auto& block : blocks) releaseSlot(block, xg);
}
}  // namespace

void* bldgstor(const char* name, size_t size, XG& xg) {
  bldabort(xg);
  unsigned char* raw = nullptr;
  // The OS seam's hook may refuse the block, as exhaustion would.
  if (size <= SIZE_MAX - kHead && size <= INT32_MAX && !qvx::os::callFails(qvx::os::Call::Allocation))
    raw = static_cast<unsigned char*>(std::calloc(1, size + kHead));
  if (raw == nullptr) bldretn(name, "Main storage exceeded", BLDX_NO_STORAGE, xg);
  std::memcpy(raw, &size, sizeof size);
  xg.stg += static_cast<int32_t>(size);
  return raw + kHead;
}

void bldgfree(const char*, void* block, size_t size, XG& xg) {
  if (size == 0 || block == nullptr) return;
  release(block, xg);
}

void bldfree(XG& xg) {
  releaseSlot(xg.adds_ptr, xg);
  releaseSlot(xg.freqptr, xg);
  releaseSlot(xg.wordocc, xg);
  releaseSlot(xg.occptr, xg);
  releaseSlot(xg.wordptr, xg);
  releaseSlot(xg.wordcnt, xg);
  releaseSlot(xg.anptr, xg);
  releaseSlot(xg.B_chunk, xg);
  releaseSlot(xg.txt_work, xg);
  releaseSlot(xg.uhfl_ptr, xg);
  releaseSlot(xg.workS, xg);
  releaseSlot(xg.Xbfr, xg);
  releaseSlot(xg.index, xg);
  releaseSlot(xg.lem_work, xg);
  releaseSlot(xg.work2, xg);
  releaseSlot(xg.work4, xg);
  releaseSlot(xg.xbuf_st, xg);
  releaseSlot(xg.normflgs, xg);
  releaseSlot(xg.wordnum, xg);
  releaseSlot(xg.lemptr, xg);
  releaseSlot(xg.CB_p, xg);
  releaseSlot(xg.lex_element, xg);
  releaseSlot(xg.lex_reply, xg);
  releaseSlot(xg.wordcode, xg);
  releaseSlot(xg.shortcode, xg);
  // Every slot, not only up to the counts: a phase that ended early may have
  // filled a slot before it counted it.
  releaseAll(xg.vocblk, xg);
  releaseAll(xg.lem_cblk, xg);
  releaseAll(xg.top_cblk, xg);
  releaseAll(xg.xrf_cblk, xg);
  xg.vocab = xg.vocab_st = nullptr;
  xg.xbuf = nullptr;
  xg.vocblks = xg.top_blks = 0;
  xg.lem_blks = xg.xrf_blks = 0;
  xg.index_blks = xg.index_cap = 0;
  xg.lem_room = xg.lemmas = 0;
}

}  // namespace qvx::bookidx

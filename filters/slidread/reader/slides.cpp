// The slide reader: one call per slide. Each call checks the stream's
// signature, reads the header and the document record, finds the slide
// through the slide list and writes its texts (on the first call the
// master's first).
#include "qvx/j7j.h"
#include "qvx/slid/compound.h"
#include "qvx/slid/sourceout.h"
#include "reader.h"

namespace qvx::slid {
namespace {

constexpr uint32_t kSignature = 0x0BADDEED;
constexpr uint32_t kSwappedSignature = 0xEDDEAD0B;
constexpr int32_t kMacintoshPage = 9999;
constexpr int kFormFeed = 12;

// What the document record names.
struct Document {
  int64_t master = 0;       // M: the slide list is entry M - 1
  int64_t style = 0;
  int64_t schemeList = 0;
  int64_t colourRef = 0;
  int64_t fonts = 0;
};

bool ReadDocument(PresStream& s, int64_t n, Document& d) {
  Record rec;
  if (!s.entry(n, rec) || !s.at(rec, 34, 4)) return false;
  d.master = s.u32();
  if (!s.at(rec, 74, 4)) return false;
  d.style = s.u32();
  if (!s.at(rec, 82, 8)) return false;
  d.schemeList = s.u32();
  d.colourRef = s.u32();
  if (!s.at(rec, 98, 4)) return false;
  d.fonts = s.u32();
  if (!s.at(rec, 110, 4)) return false;
  s.u32();  // slide size: the text output does not use it
  return !s.damaged();
}

// The font list: its count and where its 66-byte entries start. The text
// output uses neither, but a count the record cannot hold is damage.
void VisitFonts(PresStream& s, int64_t n) {
  Record rec;
  if (!s.entry(n, rec) || !s.at(rec, 6, 2)) return;
  int64_t count = s.u16();
  if (18 + 66 * count > rec.length) s.damage();
}

// n + 1 colours of four 16-bit values: read through to check the record.
void ReadColours(PresStream& s, const Record& rec, int64_t offset) {
  if (!s.at(rec, offset, 2)) return;
  int64_t count = s.u16() + 1;
  if (offset + 2 + 8 * count > rec.length) {
    s.damage();
    return;
  }
  for (int64_t i = 0; i < 4 * count && !s.damaged(); ++i) s.u16();
}

// The slide's colour table and, over it, its colour scheme. Neither reaches
// the text output.
void VisitColours(PresStream& s, const Document& d, uint32_t schemeIndex) {
  Record ref, table, list, scheme;
  if (s.entry(d.colourRef, ref) && s.at(ref, 4, 4) && s.entry(s.u32(), table))
    ReadColours(s, table, 6);
  if (s.entry(d.schemeList, list) && s.at(list, schemeIndex * 6 + 20, 4) &&
      s.entry(s.u32(), scheme))
    ReadColours(s, scheme, 52);
}

// The entry base of slide n: 0 for the first; for the others the value at
// 16n - 4 of the slide list, plus one. -1 when the list lacks it.
int64_t SlideBase(PresStream& s, const Record& list, int64_t n) {
  if (n == 1) return 0;
  if (!s.at(list, 16 * n - 4, 4)) return -1;
  return static_cast<int64_t>(s.u32()) + 1;
}

int32_t WalkSlide(Reader& r, PresStream& s) {
  if (!CheckSignature(r, s)) return J7J_ERR_INVALID_DOC;
  s.seek(8);
  s.setTable(s.u32());
  s.u16();
  s.skip(8);
  Document d;
  if (!ReadDocument(s, s.u16(), d)) return J7J_ERR_INVALID_DOC;
  VisitFonts(s, d.fonts);
  Record list;
  if (!s.entry(d.master - 1, list) || !s.at(list, 0, 2)) return J7J_ERR_INVALID_DOC;
  const int64_t count = s.u16();

  if (++r.slide >= 2) OutputPutByte(kFormFeed);
  if (count < r.slide) return 1;

  // A slide the list or the entry table lacks ends the walk: the count
  // cannot be trusted beyond it.
  const int64_t base = SlideBase(s, list, r.slide);
  Record slide;
  if (base < 0 || !s.entry(base + 5, slide) || !s.at(slide, 18, 4)) return J7J_ERR_INVALID_DOC;
  s.u16();  // flag word: bit 0 is kept, the text output does not use it
  const uint32_t scheme = s.u16();
  VisitColours(s, d, scheme);
  Record style;
  s.entry(d.style, style);

  if (r.slide == 1) WalkObjects(r, s, d.master + 2, d.master + 5, true);
  WalkObjects(r, s, base + 1, base + 4, false);
  return s.damaged() ? J7J_ERR_INVALID_DOC : 0;
}

}  // namespace

bool CheckSignature(Reader& r, PresStream& s) {
  s.seek(0);
  uint32_t signature = s.u32();
  uint32_t b4 = s.byte(), b5 = s.byte(), b6 = s.byte(), b7 = s.byte();
  (void)b5, (void)b6;
  if (s.damaged()) return false;
  if (b4 == 4 && signature == kSignature) {
    r.order = 0;
    return true;
  }
  if (b7 == 4 && (signature == kSwappedSignature || signature == kSignature)) {
    r.order = 1;
    r.sourcePage = kMacintoshPage;
    return true;
  }
  return false;
}

int32_t ReadSlide(Reader& r) {
  PresStream s(r, r.compound ? r.stream : SourceHandle());
  return WalkSlide(r, s);
}

}  // namespace qvx::slid

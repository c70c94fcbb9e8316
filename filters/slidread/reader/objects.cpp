// One object list of a slide or the master: which text record belongs to
// each text object, then the texts written in the list's order.
#include <vector>

#include "qvx/slid/sourceout.h"
#include "reader.h"
#include "slidetext.h"

namespace qvx::slid {
namespace {

constexpr int64_t kHeaderSize = 32;
constexpr int64_t kPartHead = 14;     // T1, T2 and 6 bytes
constexpr int64_t kRecordHead = 58;   // up to and with the text's length
constexpr uint32_t kHasText = 1u << 16;
constexpr uint32_t kLittleEndianOut = 1u << 17;
constexpr uint32_t kMasterBits = 0x0000FF00;
constexpr uint32_t kNoTextPlaceholder = 0x20;
constexpr int64_t kNone = -1;

// A big-endian stream's type words as the reader takes them.
uint32_t MapBigEndianType(uint32_t v) {
  static constexpr uint32_t kTable[][2] = {
      {0x200482C1, 0x83452001}, {0x200682C0, 0x03413001}, {0x200282D2, 0x47451001},
      {0x2012A2D2, 0x47451401}, {0x201282D2, 0x47411401}, {0x200082D0, 0x07450001},
      {0x200084D0, 0x07250001}, {0x200086C0, 0x03650001},
  };
  for (const auto& row : kTable)
    if (row[0] == v) return row[1];
  return v;
}

bool IsTextKind(uint32_t type) {
  uint32_t kind = type & 0xF;
  return kind == 1 || kind == 9;
}

struct TextObject {
  int64_t header;
  uint32_t type;
  int64_t text = kNone;  // stream position of its text record
};

uint32_t ReadType(const Reader& r, PresStream& s) {
  uint32_t v = s.u32();
  return r.order == 1 ? MapBigEndianType(v) : v;
}

// Skips one text record from `at`; the position behind it, or the part's
// end when a length leads out of the part (damage).
int64_t SkipRecord(PresStream& s, int64_t at, int64_t end) {
  if (!s.seek(at + 54)) return end;
  int64_t m = s.u32();
  s.skip(m + 8 + (m & 1));
  int64_t c1 = s.u32();
  s.skip(c1 * 16 + 8);
  int64_t c2 = s.u32();
  s.skip(c2 * 28);
  if (s.damaged() || s.tell() > end) {
    s.damage();
    return end;
  }
  return s.tell();
}

// Which record each text object takes: its own, the next one that is not
// the title's or the body's, or (a placeholder) the title (T1) or body (T2).
void AssignTexts(PresStream& s, const Record& part, std::vector<TextObject>& objects) {
  if (!s.at(part, 0, kPartHead)) return;
  const int64_t t1 = s.u32(), t2 = s.u32();
  const int64_t end = part.at + part.length;
  int64_t next = part.at + kPartHead;
  auto byOffset = [&](int64_t t) { return t > 0 && t + kRecordHead <= part.length ? part.at + t : kNone; };
  for (TextObject& o : objects) {
    if (s.damaged()) return;
    uint32_t placeholder = o.type >> 24;
    if (placeholder < 64) {
      while (next < end && (next - part.at == t1 || next - part.at == t2)) next = SkipRecord(s, next, end);
      if (next + kRecordHead > end) continue;
      o.text = next;
      next = SkipRecord(s, next, end);
    } else if (!(placeholder & kNoTextPlaceholder)) {
      o.text = byOffset(static_cast<int32_t>(o.type) < 0x40000000 ? t2 : t1);
    }
  }
}

// Copies one text record's text through the text rules. Its length must lie
// within the part.
void WriteText(const Reader& r, PresStream& s, const TextObject& o, int64_t partEnd) {
  if (o.text == kNone || !s.seek(o.text + 8)) return;
  for (int i = 0; i < 4; ++i) s.u16();  // coordinates: not used by the text
  s.skip(38);
  int64_t length = s.u32();
  if (s.damaged() || length > partEnd - s.tell()) {
    s.damage();
    return;
  }
  SlideText text(r, [](int c) { OutputPutByte(c); });
  text.begin();
  for (int64_t i = 0; i < length && !s.damaged(); ++i) text.byte(static_cast<unsigned char>(s.byte()));
  text.end(length > 0);
}

bool Written(const Reader& r, uint32_t type, bool master) {
  if (!(type & kHasText)) return false;
  if ((type & kLittleEndianOut) && r.order == 0) return false;
  return !master || (type & kMasterBits) == 0;
}

}  // namespace

void WalkObjects(Reader& r, PresStream& s, int64_t listEntry, int64_t textEntry, bool master) {
  Record list, part;
  if (!s.entry(listEntry, list)) return;
  std::vector<TextObject> objects;
  for (int64_t at = 0; at + kHeaderSize <= list.length && !s.damaged(); at += kHeaderSize) {
    s.seek(list.at + at);
    uint32_t type = ReadType(r, s);
    if (IsTextKind(type) && (type & kHasText)) objects.push_back({list.at + at, type});
  }
  if (objects.empty() || s.damaged() || !s.entry(textEntry, part)) return;
  AssignTexts(s, part, objects);
  // The main pass meets the text objects in the list's order, which is the
  // order the pre-pass listed them in.
  for (const TextObject& o : objects) {
    if (s.damaged()) return;
    if (Written(r, o.type, master)) WriteText(r, s, o, part.at + part.length);
  }
}

}  // namespace qvx::slid

// The presentation-stream writer: lays out the records behind a 24-byte
// header, numbers them in an entry table written last, and stores every
// number in the chosen byte order.
#include "slidwriter.h"

#include <iconv.h>

#include <cerrno>
#include <map>
#include <stdexcept>

#include "cfbwriter.h"

namespace qvx::slid::test {
namespace {

constexpr uint32_t kSignature = 0x0BADDEED;
constexpr uint32_t kRecordedCount = 1;  // colours and fonts each record holds

// A big-endian stream stores the value that the reader's table maps to the
// type word it takes.
const std::map<uint32_t, uint32_t> kBigEndianTypes = {
    {0x83452001, 0x200482C1}, {0x03413001, 0x200682C0}, {0x47451001, 0x200282D2},
    {0x47451401, 0x2012A2D2}, {0x47411401, 0x201282D2}, {0x07450001, 0x200082D0},
    {0x07250001, 0x200084D0}, {0x03650001, 0x200086C0},
};

// Bytes of a record or the whole stream, numbers in the stream's order.
class Bytes {
 public:
  explicit Bytes(bool big) : big_(big) {}
  void u8(uint32_t v) { data.push_back(static_cast<char>(v & 0xFF)); }
  void u16(uint32_t v) {
    if (big_) {
      u8(v >> 8);
      u8(v);
    } else {
      u8(v);
      u8(v >> 8);
    }
  }
  // Two 16-bit halves, the low one first in little-endian order.
  void u32(uint32_t v) {
    if (big_) {
      u16(v >> 16);
      u16(v);
    } else {
      u16(v);
      u16(v >> 16);
    }
  }
  void zeros(size_t n) { data.append(n, '\0'); }
  void text(const std::string& t) { data += t; }
  // Overwrites a 16- or 32-bit number at `at`.
  void put16At(size_t at, uint32_t v) {
    Bytes b(big_);
    b.u16(v);
    data.replace(at, 2, b.data);
  }
  void put32At(size_t at, uint32_t v) {
    Bytes b(big_);
    b.u32(v);
    data.replace(at, 4, b.data);
  }
  std::string data;

 private:
  bool big_;
};

std::string Recode(const std::string& utf8, bool big) {
  const char* page = big ? "MACINTOSH" : "ISO-8859-1";
  iconv_t cd = iconv_open(page, "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no converter to " + std::string(page));
  std::string out(utf8.size(), '\0');
  char* in = const_cast<char*>(utf8.data());
  size_t inLeft = utf8.size();
  char* o = out.data();
  size_t outLeft = out.size();
  size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
  iconv_close(cd);
  if (r == static_cast<size_t>(-1))
    throw std::runtime_error("text not in code page " + std::string(page) + ": " + utf8);
  out.resize(out.size() - outLeft);
  return out;
}

bool HasText(uint32_t type) {
  uint32_t kind = type & 0xF;
  return (kind == 1 || kind == 9) && (type & 0x10000);
}

// The text record as the reader skips it: 54 bytes, the text's length and
// the text, 8 bytes (and one to make the length even), two empty counted
// runs.
std::string TextRecord(const std::string& text, bool big, bool hugeLength) {
  Bytes r(big);
  r.zeros(8);
  for (uint32_t c : {100u, 200u, 600u, 260u}) r.u16(c);
  r.zeros(38);
  r.u32(hugeLength ? 0xFFFFFFFF : static_cast<uint32_t>(text.size()));
  r.text(text);
  r.zeros(8 + text.size() % 2);
  r.u32(0);
  r.zeros(8);
  r.u32(0);
  return r.data;
}

struct Lists {
  std::string objects;
  std::string textPart;
};

// The object list and the text-record part of one slide (or the master).
Lists SlideLists(const std::vector<SlideObject>& objects, const Presentation& p, bool& hugeLeft) {
  const bool big = p.bigEndian;
  Bytes list(big);
  std::string t1, t2;
  bool haveT1 = false, haveT2 = false;
  std::vector<std::string> own;
  for (const SlideObject& o : objects) {
    uint32_t stored = o.type;
    if (big) {
      auto it = kBigEndianTypes.find(o.type);
      if (it != kBigEndianTypes.end()) stored = it->second;
    }
    list.u32(stored);
    list.u16(10), list.u16(20), list.u16(300), list.u16(400);  // bounds
    list.zeros(20);
    if (!HasText(o.type)) continue;
    const std::string text = Recode(o.text, big);
    uint32_t placeholder = o.type >> 24;
    if (placeholder < 64) {
      own.push_back(text);
    } else if (!(placeholder & 0x20)) {
      bool title = static_cast<int32_t>(o.type) >= 0x40000000;
      if (title && !haveT1) t1 = text, haveT1 = true;
      if (!title && !haveT2) t2 = text, haveT2 = true;
    }
  }
  // Title first, the body behind the first text box, so that the reader's
  // walk over its own records must pass over both.
  Bytes part(big);
  part.u32(0);
  part.u32(0);
  part.zeros(6);
  auto add = [&](const std::string& text) {
    size_t at = part.data.size();
    part.text(TextRecord(text, big, hugeLeft));
    hugeLeft = false;
    return static_cast<uint32_t>(at);
  };
  if (haveT1) part.put32At(0, add(t1));
  for (size_t i = 0; i < own.size(); ++i) {
    add(own[i]);
    if (i == 0 && haveT2) part.put32At(4, add(t2)), haveT2 = false;
  }
  if (haveT2) part.put32At(4, add(t2));
  return {list.data, part.data};
}

std::string Colours(bool big, uint32_t count) {
  Bytes c(big);
  for (uint32_t i = 0; i <= count; ++i)
    for (uint32_t v : {0xFF00u + i, 0x8000u, 0x4000u, 0x0000u}) c.u16(v);
  return c.data;
}

// A record of n + 1 colours behind their 16-bit count at `offset`.
std::string ColourRecord(bool big, size_t offset, uint32_t count) {
  Bytes r(big);
  r.zeros(offset);
  r.u16(count);
  r.text(Colours(big, count));
  return r.data;
}

// A record that holds one 32-bit number (an entry number) at `offset`.
std::string NumberAt(bool big, size_t offset, uint32_t value) {
  Bytes r(big);
  r.zeros(offset);
  r.u32(value);
  return r.data;
}

}  // namespace

std::string WritePresentationStream(const Presentation& p) {
  const bool big = p.bigEndian;
  const uint32_t slides = static_cast<uint32_t>(p.slides.size());
  const uint32_t M = 5 * slides + 2;  // master base: the slide list is M - 1
  const uint32_t D = M + 6;
  const uint32_t entries = M + 13;
  std::vector<std::string> records(entries);
  bool hugeLeft = p.damage == SlidDamage::HugeTextLength;

  auto small = [&](size_t n) { return std::string(n, '\0'); };
  for (uint32_t n = 1; n <= slides; ++n) {
    const uint32_t B = 5 * (n - 1);
    Lists l = SlideLists(p.slides[n - 1].objects, p, hugeLeft);
    records[B + 1] = l.objects;
    records[B + 2] = small(8);
    records[B + 3] = small(8);
    records[B + 4] = l.textPart;
    Bytes s(big);
    s.zeros(18);
    s.u16(1);  // flag word
    s.u16(0);  // colour scheme index
    records[B + 5] = s.data;
  }
  {
    Bytes list(big);
    list.zeros(16 * std::max<uint32_t>(slides, 1));
    list.put16At(0, p.damage == SlidDamage::SlideCount65535 ? 0xFFFF : slides);
    for (uint32_t n = 2; n <= slides; ++n) list.put32At(16 * n - 4, 5 * (n - 1) - 1);
    records[M - 1] = list.data;
  }
  records[M] = small(22);
  records[M + 1] = small(8);
  Lists master = SlideLists(p.master, p, hugeLeft);
  records[M + 2] = master.objects;
  records[M + 3] = small(8);
  records[M + 4] = small(8);
  records[M + 5] = master.textPart;
  {
    Bytes d(big);
    d.zeros(114);
    d.put32At(34, p.damage == SlidDamage::MasterZero ? 0 : M);
    d.put32At(74, M + 12);  // style record
    d.put32At(82, M + 8);   // colour scheme list
    d.put32At(86, M + 10);  // holds the colour table's entry
    d.put32At(98, M + 7);   // font list
    d.put32At(110, 720u | 540u << 16);
    records[D] = d.data;
  }
  {
    Bytes f(big);
    f.zeros(6);
    f.u16(kRecordedCount);
    f.zeros(10);
    std::string font = "Helvetica";
    font.resize(66, '\0');
    f.text(font);
    records[M + 7] = f.data;
  }
  records[M + 8] = NumberAt(big, 20, M + 9);  // the scheme list: scheme 0
  records[M + 9] = ColourRecord(big, 52, kRecordedCount);
  records[M + 10] = NumberAt(big, 4, M + 11);  // names the colour table
  records[M + 11] = ColourRecord(big, 6, 3);
  records[M + 12] = small(16);

  Bytes out(big);
  out.u32(kSignature);
  out.u32(4);
  out.u32(0);  // entry table position, set below
  out.u16(0);
  out.zeros(8);
  out.u16(D);
  std::vector<uint32_t> at(entries, 0);
  for (uint32_t n = 1; n < entries; ++n) {
    at[n] = static_cast<uint32_t>(out.data.size());
    out.text(records[n]);
  }
  const uint32_t table = static_cast<uint32_t>(out.data.size());
  out.put32At(8, table);
  for (uint32_t n = 0; n < entries; ++n) {
    uint32_t length = n == 0 ? 0 : static_cast<uint32_t>(records[n].size());
    if (n == 1 && p.damage == SlidDamage::LengthPastEnd) length = 0x00FFFFF0;
    // Empty records still get a kind, so that their entry is not empty.
    out.u32(n == 0 ? 0 : (length | 0x01000000u));
    out.u32(n == 0 ? 0 : at[n]);
  }
  return out.data;
}

std::string WritePresentationFile(const Presentation& p, bool compound) {
  std::string stream = WritePresentationStream(p);
  if (!compound) return stream;
  return WriteCompoundFile({CfbNode::Stream("PP40", stream),
                            CfbNode::Stream("Pictures", std::string(300, '\x55'))});
}

Presentation PresentationFromText(const std::string& text) {
  Presentation p;
  Slide* slide = nullptr;
  bool titled = false;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '#') continue;
    if (line == "---") {
      slide = nullptr;
      continue;
    }
    if (slide == nullptr) {
      if (line.rfind("master: ", 0) == 0 && p.slides.empty()) {
        p.master.push_back({kBoxType, line.substr(8)});
        continue;
      }
      if (line.empty()) continue;
      p.slides.emplace_back();
      slide = &p.slides.back();
      titled = false;
    }
    if (!titled) {
      slide->objects.push_back({kTitleType, line});
      slide->objects.push_back({kShapeType, ""});
      titled = true;
    } else if (slide->objects.back().type != kBodyType) {
      slide->objects.push_back({kBodyType, line});
    } else {
      slide->objects.back().text += "\r" + line;
    }
  }
  return p;
}

}  // namespace qvx::slid::test

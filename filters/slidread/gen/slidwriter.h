// A presentation-stream writer made from the stream's published layout
// (header, entry table, document, slide list and slide records, object
// lists, text records, colours, fonts), in either byte order, as a plain
// stream or inside a compound file; with switches that write damaged
// variants. Test support and the developers' command mkslides.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace qvx::slid::test {

// Type words of text objects as the reader takes them (a big-endian stream
// stores the value its mapping table turns into these).
constexpr uint32_t kTitleType = 0x47451001;  // placeholder 0x47: the title text (T1)
constexpr uint32_t kBodyType = 0x83452001;   // placeholder 0x83: the body text (T2)
constexpr uint32_t kBoxType = 0x07450001;    // placeholder 7: a text box, own record
constexpr uint32_t kShapeType = 0x00000002;  // a shape without text

struct SlideObject {
  uint32_t type = kBoxType;
  std::string text;  // UTF-8; written in the stream's code page
};

struct Slide {
  std::vector<SlideObject> objects;
};

enum class SlidDamage {
  None,
  LengthPastEnd,     // the first slide's object list claims more than the stream holds
  SlideCount65535,   // the slide list counts 65535 slides
  MasterZero,        // the document record's master base is 0
  HugeTextLength,    // the first text record's length is 0xFFFFFFFF
};

struct Presentation {
  std::vector<SlideObject> master;
  std::vector<Slide> slides;
  bool bigEndian = false;  // Macintosh order: text in the Macintosh code page
  SlidDamage damage = SlidDamage::None;
};

// The stream's bytes. Throws std::runtime_error when a text has a character
// the stream's code page lacks.
std::string WritePresentationStream(const Presentation& p);
// The stream inside a compound file (stream "PP40"), or the plain stream.
std::string WritePresentationFile(const Presentation& p, bool compound);

// Slides from a small text: slides are separated by a line "---"; a slide's
// first line is its title, the other lines its body (one text, lines ended
// by CR). Lines starting with "#" are comments; a line "master: TEXT" before
// the first slide adds a text box to the master.
Presentation PresentationFromText(const std::string& text);

}  // namespace qvx::slid::test

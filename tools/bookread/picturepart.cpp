// Reads the picture part's header and directory, and says what a picture is.
#include "picturepart.h"

namespace qvx::bookread {

namespace {
constexpr size_t kHeader = 280, kEntry = 16;

// Reads `size` bytes as one big-endian number, so 0x01 0x02 gives 258. Each byte goes through
// unsigned char, since a sign-extended byte of 0x80 or more would overwrite the higher bits.
uint32_t be(const std::string& bytes, size_t at, size_t size) {
  if (at + size > bytes.size()) throw BookError("picture directory past the file's end");
  uint32_t value = 0;
  for (size_t i = 0; i < size; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// An ordinal written in EBCDIC digits and filled with blanks.
std::string ordinalName(const std::string& bytes, size_t at) {
  // Bytes other than digits are dropped, so an all-blank field gives an empty name, which
  // picturePartOf takes as an unused entry.
  std::string name;
  for (size_t i = 0; i < 8; ++i) {
    unsigned char c = static_cast<unsigned char>(bytes[at + i]);
    if (c >= 0xF0 && c <= 0xF9) name += static_cast<char>('0' + (c - 0xF0));
  }
  return name;
}

// The ASCII characters of big-endian 16-bit text.
std::string narrowText(const std::string& bytes, size_t at, size_t length) {
  std::string text;
  for (size_t i = 0; i + 1 < length; i += 2)
    if (bytes[at + i] == 0 && bytes[at + i + 1] >= 0x20) text += bytes[at + i + 1];
  return text;
}

std::string typeName(const PictureMember& m) {
  if (m.group == 0) return m.type == 0xC7 ? "graphics data" : m.type == 0xC9 ? "IM image" : "picture";
  size_t at = m.content.find("type=\"");
  if (at == std::string::npos) return "object";
  at += 6;
  return "object " + m.content.substr(at, m.content.find('"', at) - at);
}
}  // namespace

PicturePart picturePartOf(const Book& book) {
  const std::string& bytes = book.fileBytes();
  PicturePart part;
  part.blocks = be(bytes, 0, 2);
  if (part.blocks == 0) return part;
  part.pictures = be(bytes, 4, 4);
  // Each picture takes three 16-byte entries after the 280-byte header: one block leaves 3816
  // bytes, room for 79 pictures. The bound also keeps 3 * pictures from overflowing in the loop.
  if (part.pictures > (part.blocks * 4096u - kHeader) / (3 * kEntry))
    throw BookError("more pictures than the picture part holds");
  for (uint32_t e = 0; e < 3 * part.pictures; ++e) {
    size_t at = kHeader + e * kEntry;
    // The directory is three runs of `pictures` entries, so with two pictures entries 2 and 3 fall
    // in group 1. The type is the top byte of the same four bytes whose low 24 bits give the
    // length.
    PictureMember member{ordinalName(bytes, at), be(bytes, at + 8, 1), e / part.pictures,
                         be(bytes, at + 8, 4) & 0xFFFFFF, {}};
    if (member.name.empty()) continue;  // an unused entry
    uint32_t offset = be(bytes, at + 12, 4);
    if (offset + size_t{member.length} > bytes.size()) throw BookError("picture member past the file's end");
    if (member.group == 2) member.content = narrowText(bytes, offset, member.length);
    part.members.push_back(member);
  }
  return part;
}

std::string describePicture(const PicturePart& part, const std::string& name) {
  std::string forms;
  for (const PictureMember& m : part.members) {
    // Object data is left to the second loop, because its directory run comes before the
    // descriptions that its size must follow.
    if (m.name != name || m.group == 1) continue;
    if (!forms.empty()) forms += "; ";
    forms += typeName(m);
    if (m.group == 0) forms += ", " + std::to_string(m.length) + " bytes";
  }
  // An object's data size goes with its description.
  for (const PictureMember& m : part.members)
    if (m.name == name && m.group == 1) forms += ", " + std::to_string(m.length) + " bytes";
  return "Picture " + name + ": " + (forms.empty() ? "not in the book" : forms);
}

}  // namespace qvx::bookread

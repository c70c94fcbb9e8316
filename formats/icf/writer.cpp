// The intermediate-stream writer.
#include "qvx/icf/writer.h"

#include <optional>
#include <stdexcept>

#include "qvx/codepage/oemtext.h"

namespace qvx::icf {
namespace {

// Builds an intermediate stream by appending to one byte string, bytes_. Structure goes through
// record() and recordBytes(), which frame a three-character code and its fields; text goes through
// encodeText(), which turns characters beyond ASCII into records and refuses control bytes, so
// that text cannot open or close a record. Field::raw() bypasses that encoding. Pairing start and
// end calls is up to the caller, and columns_ carries the column count from tableStart() to each
// rowStart() until tableEnd() clears it. Input that cannot be written throws
// std::invalid_argument.
constexpr char kEsc = 0x1B, kGs = 0x1D, kRs = 0x1E, kUs = 0x1F;
constexpr int kIndexLevelOne = 0x20;  // index entry levels count from 32
constexpr int kTableFlag = 8;         // a CDS record that defines a table

// The byte of one UTF-8 character in a code page, or none.
std::optional<int> byteIn(const std::string& character, unsigned codePage) {
  std::string bytes, missing;
  // The records carry one byte per character, so a conversion that gives none or several counts as
  // no match.
  if (!codepage::utf8ToCodePage(character, codePage, bytes, missing) || bytes.size() != 1)
    return std::nullopt;
  // Without the cast, a signed char holding 0x82 would become -126, and Field::hex() would print
  // FFFFFF82.
  return static_cast<unsigned char>(bytes[0]);
}

bool isCapital(char c) { return c >= 'A' && c <= 'Z'; }

std::string recordBytes(std::string_view code, const Field* first, const Field* last) {
  // Checked before any byte is built, so a refused code leaves the caller's stream unchanged.
  // Capitals are required in the first two places; a digit or a space may stand only in the third.
  bool valid = code.size() == 3 && isCapital(code[0]) && isCapital(code[1]) &&
               (isCapital(code[2]) || (code[2] >= '0' && code[2] <= '9') || code[2] == ' ');
  if (!valid) throw std::invalid_argument("not a record code: \"" + std::string(code) + "\"");
  std::string bytes{kEsc, kGs};
  bytes += code;
  for (const Field* field = first; field != last; ++field) {
    bytes += field->bytes();
    // US closes each field instead of separating them, so an empty last field still shows, and a
    // record without fields is just ESC GS, the code and RS.
    bytes += kUs;
  }
  bytes += kRs;
  return bytes;
}

std::string recordBytes(std::string_view code, std::initializer_list<Field> fields) {
  return recordBytes(code, fields.begin(), fields.end());
}

// The length of the UTF-8 sequence at `at`, checked.
size_t sequenceLength(std::string_view utf8, size_t at) {
  unsigned char lead = static_cast<unsigned char>(utf8[at]);
  // Continuation bytes (0x80 to 0xBF) and the leads 0xC0 and 0xC1 get length 0 and are refused.
  // 0xF5 and above first come out as 3 here, which is why the next line resets them.
  size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (lead >= 0xF5) length = 0;
  // The bounds test must come before the loop, which reads up to length - 1 bytes past the lead.
  // For "caf" plus a lone 0xC3, at is 3 and length 2, and 5 exceeds the size of 4.
  if (length == 0 || at + length > utf8.size())
    throw std::invalid_argument("text is not UTF-8");
  for (size_t i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(utf8[at + i]) & 0xC0) != 0x80)
      throw std::invalid_argument("text is not UTF-8");
  }
  return length;
}

std::string characterRecord(const std::string& character) {
  // Page 437 is tried first, so page 850 is named only for characters 437 lacks: é becomes UCS
  // with 82, Ø becomes XCS with 850 and 9D.
  if (auto byte = byteIn(character, 437)) return recordBytes("UCS", {Field::hex(*byte)});
  // The character only page 850 has; a reader drops the fallback after it.
  if (auto byte = byteIn(character, 850))
    return recordBytes("XCS", {Field::dec(850), Field::hex(*byte)}) + "?";
  throw std::invalid_argument("\"" + character + "\" is in neither code page 437 nor 850");
}

// Says what a tab in the text becomes: a TAB record in running text, or an error inside a field,
// where it falls through to the control-byte branch.
enum class Tab { Record, Refused };

std::string encodeText(std::string_view utf8, Tab tab) {
  std::string bytes;
  for (size_t at = 0; at < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[at]);
    if (c >= 0x80) {
      size_t length = sequenceLength(utf8, at);
      bytes += characterRecord(std::string(utf8.substr(at, length)));
      at += length;
      continue;
    }
    // Must stay ahead of the control-byte test, because a tab is 9 and would be refused there.
    if (c == '\t' && tab == Tab::Record) {
      bytes += recordBytes("TAB", {});
    } else if (c < 0x20) {
      // A control byte in the text would read as the start of a record.
      throw std::invalid_argument("control character " + std::to_string(c) + " in text");
    } else {
      bytes += static_cast<char>(c);
    }
    ++at;
  }
  return bytes;
}

struct HighlightCodes {
  const char* on;
  const char* off;
};

HighlightCodes codesOf(Highlight highlight) {
  switch (highlight) {
    case Highlight::Bold: return {"BBT", "EBT"};
    case Highlight::Italic: return {"ITO", "ITF"};
    case Highlight::Underline: return {"BUL", "EUL"};
    case Highlight::DoubleUnderline: return {"BDU", "EDU"};
    case Highlight::Capitals: return {"BCU", "ECU"};
    case Highlight::Revision: return {"BRL", "ERL"};
    case Highlight::Strikeout: return {"BSO", "ESO"};
  }
  // Reached only by a value cast from outside the listed highlights.
  throw std::invalid_argument("no such highlight");
}

}  // namespace

Field Field::dec(int64_t number) {
  if (number < 0) throw std::invalid_argument("numbers in the stream are never negative");
  return Field(std::to_string(number));
}

Field Field::hex(uint32_t number) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string digits;
  // The loop body runs before the test so that 0 gives "0" and not an empty field. Remainders come
  // lowest digit first, hence the insertion at the front.
  do {
    digits.insert(digits.begin(), kDigits[number % 16]);
    number /= 16;
  } while (number != 0);
  return Field(digits);
}

// The result may itself hold records: "Café" as a field becomes Caf followed by a UCS record,
// nested inside the outer one.
Field Field::text(std::string_view utf8) { return Field(encodeText(utf8, Tab::Refused)); }

// Nothing is encoded or checked, so the bytes must hold complete records; a stray RS would close
// the record around them.
Field Field::raw(std::string bytes) { return Field(std::move(bytes)); }

Writer& Writer::record(std::string_view code, std::initializer_list<Field> fields) {
  bytes_ += recordBytes(code, fields);
  return *this;
}

Writer& Writer::record(std::string_view code, const std::vector<Field>& fields) {
  bytes_ += recordBytes(code, fields.data(), fields.data() + fields.size());
  return *this;
}

Writer& Writer::text(std::string_view utf8) {
  // The text is encoded in full before it is appended, so a refusal adds none of it. Calls that
  // chain several steps keep whatever the earlier steps wrote.
  bytes_ += encodeText(utf8, Tab::Record);
  return *this;
}

Writer& Writer::document(int number) { return record("DID", {Field::dec(number)}); }

Writer& Writer::styleSheet(std::string_view style) { return record("SYT", {Field::text(style)}); }

Writer& Writer::styleStart(std::string_view style) {
  record("STY", {Field::text(style)});
  return record("STE");
}

Writer& Writer::styleEnd(std::string_view style) { return record("STF", {Field::text(style)}); }

Writer& Writer::paragraphEnd() { return record("HNL", {Field::dec(0)}); }

Writer& Writer::paragraph(std::string_view utf8, std::string_view style) {
  if (!style.empty()) styleStart(style);
  // The paragraph end comes before the STF record, so the style encloses it.
  text(utf8).paragraphEnd();
  if (!style.empty()) styleEnd(style);
  return *this;
}

Writer& Writer::highlightOn(Highlight highlight) { return record(codesOf(highlight).on); }

Writer& Writer::highlightOff(Highlight highlight) { return record(codesOf(highlight).off); }

Writer& Writer::highlighted(Highlight highlight, std::string_view utf8) {
  return highlightOn(highlight).text(utf8).highlightOff(highlight);
}

Writer& Writer::listNumber(std::string_view number) {
  // The number stands as plain text between PGN and EPN, and the TAB record then parts it from the
  // item's text.
  record("PGN").text(number).record("EPN");
  return record("TAB");
}

Writer& Writer::listItem(std::string_view number, std::string_view utf8, std::string_view style) {
  if (!style.empty()) styleStart(style);
  listNumber(number).text(utf8).paragraphEnd();
  if (!style.empty()) styleEnd(style);
  return *this;
}

Writer& Writer::tableStart(const std::vector<int>& widths) {
  if (widths.empty()) throw std::invalid_argument("a table needs a column");
  std::vector<Field> fields = {Field::hex(kTableFlag), Field::dec(static_cast<int64_t>(widths.size()))};
  int left = 0;
  for (int width : widths) {
    if (width < 1) throw std::invalid_argument("a column is at least one character wide");
    fields.push_back(Field::dec(left));
    fields.push_back(Field::dec(left + width));
    fields.push_back(Field::dec(0));
    // One character is left between columns: widths 10 and 20 start at 0 and 11.
    left += width + 1;
  }
  // Set only after every width has passed, and needed by each rowStart() that follows.
  columns_ = widths.size();
  record("CDS", fields);
  return record("BCM");
}

Writer& Writer::rowStart() {
  std::vector<Field> fields = {Field::dec(0), Field::dec(0), Field::dec(0)};
  // One field per column follows the three fixed ones, so a two-column table has five. Outside a
  // table columns_ is 0 and none are added.
  for (size_t i = 0; i < columns_; ++i) fields.push_back(Field::hex(0));  // no borders
  return record("BRO", fields);
}

// Columns count from 1; table() adds 1 to its index for this.
Writer& Writer::cellStart(int column) {
  return record("BCO", {Field::dec(column), Field::dec(1), Field::dec(1), Field::dec(0),
                        Field::dec(0)});
}

Writer& Writer::cellEnd() { return record("HCB"); }

Writer& Writer::tableEnd() {
  columns_ = 0;
  return record("ECM");
}

Writer& Writer::table(const std::vector<int>& widths,
                      const std::vector<std::vector<std::string>>& rows) {
  tableStart(widths);
  for (const auto& row : rows) {
    if (row.size() > widths.size()) throw std::invalid_argument("a row has more cells than columns");
    rowStart();
    // A row shorter than the table writes only the cells it has, with no empty ones to fill it up.
    for (size_t i = 0; i < row.size(); ++i) cellStart(static_cast<int>(i) + 1).text(row[i]).cellEnd();
  }
  return tableEnd();
}

Writer& Writer::anchor(std::string_view id) {
  // The first field tells the XRF forms apart: 1 marks a target, 0 a reference that holds its own
  // text, 4 and 5 the start and end of one around running text.
  return record("XRF", {Field::hex(1), Field::dec(0), Field::text(id)});
}

Writer& Writer::reference(std::string_view id, std::string_view utf8) {
  return record("XRF", {Field::hex(0), Field::dec(0), Field::text(id), Field::text(utf8)});
}

Writer& Writer::referenceStart(std::string_view id) {
  return record("XRF", {Field::hex(4), Field::dec(0), Field::text(id)});
}

Writer& Writer::referenceEnd() { return record("XRF", {Field::hex(5), Field::dec(0)}); }

Writer& Writer::indexEntry(const std::vector<std::string>& levels) {
  if (levels.empty()) throw std::invalid_argument("an index entry needs a text");
  std::vector<Field> fields = {Field::hex(kIndexLevelOne)};
  for (const std::string& level : levels) fields.push_back(Field::text(level));
  return record("BMT", fields);
}

Writer& Writer::footnoteStart() { return record("FNT"); }

Writer& Writer::footnoteEnd() { return record("EFN"); }

Writer& Writer::footnote(std::string_view utf8) { return footnoteStart().text(utf8).footnoteEnd(); }

Writer& Writer::hiddenStart() { return record("BHT"); }

Writer& Writer::hiddenEnd() { return record("EHT"); }

Writer& Writer::comment(const Writer& content) {
  // The content was encoded by its own Writer, so it goes in raw; Field::text() would refuse its
  // ESC bytes.
  return record("CMT", {Field::raw(content.bytes())});
}

Writer& Writer::picture(std::string_view file, int type) {
  return record("IGR", {Field::text(file), Field::dec(0), Field::dec(0), Field::dec(0),
                        Field::dec(type)});
}

Writer& Writer::headerStart() { return record("HF2"); }

Writer& Writer::footerStart() { return record("HF1"); }

Writer& Writer::headerFooterEnd(Placement placement) {
  // Odd gives 8, Even 16 and any other placement 4, written in hex, so Even reads 10. First also
  // gets 4 and is told apart by the last field.
  int pages = placement == Placement::Odd ? 8 : placement == Placement::Even ? 16 : 4;
  int firstPage = placement == Placement::First ? 1 : 0;
  return record("HFX", {Field::dec(0), Field::hex(pages), Field::dec(0), Field::dec(firstPage)});
}

Writer& Writer::header(std::string_view utf8, Placement placement) {
  // The placement is written only in the closing HFX record, after the text.
  return headerStart().text(utf8).headerFooterEnd(placement);
}

Writer& Writer::footer(std::string_view utf8, Placement placement) {
  return footerStart().text(utf8).headerFooterEnd(placement);
}

}  // namespace qvx::icf

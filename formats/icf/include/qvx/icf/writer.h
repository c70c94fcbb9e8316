// A writer of the intermediate document stream, for tests and samples: the
// inverse of the filters' stream readers. Records are ESC GS, a three-
// character code, fields ended by US and a closing RS; text is 8-bit.
//
// Text is given in UTF-8. Printable ASCII goes into the stream as it is; a
// tab becomes a TAB record; any other character is written as a character
// record, never as a raw byte: a UCS record with its code in code page 437,
// or, for a character only code page 850 has, an XCS record of page 850
// followed by "?" as the fallback a reader drops. Other control characters
// and characters neither page has are refused (std::invalid_argument).
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace qvx::icf {

// One field of a record, in stream bytes.
class Field {
 public:
  static Field dec(int64_t number);      // decimal digits; never negative
  static Field hex(uint32_t number);     // hexadecimal digits, capital letters
  static Field text(std::string_view utf8);  // a string field
  static Field raw(std::string bytes);   // bytes as they stand (a nested record, say)
  const std::string& bytes() const { return bytes_; }

 private:
  explicit Field(std::string bytes) : bytes_(std::move(bytes)) {}
  std::string bytes_;
};

// Character highlights, each switched on and off by a pair of records.
enum class Highlight { Bold, Italic, Underline, DoubleUnderline, Capitals, Revision, Strikeout };

// Pages a header or footer stands on.
enum class Placement { Every, Odd, Even, First };

class Writer {
 public:
  // ---- records and text -------------------------------------------------------------
  Writer& record(std::string_view code, std::initializer_list<Field> fields = {});
  Writer& record(std::string_view code, const std::vector<Field>& fields);
  Writer& text(std::string_view utf8);

  // ---- document and paragraphs ---------------------------------------------------------
  Writer& document(int number);                  // DID: the stream's first record
  Writer& styleSheet(std::string_view style);    // SYT: one style of the style sheet
  Writer& styleStart(std::string_view style);    // STY and STE: the paragraph's style
  Writer& styleEnd(std::string_view style);      // STF: the styled text ends
  Writer& paragraphEnd();                        // HNL
  // A paragraph of plain text, styled when a style is given.
  Writer& paragraph(std::string_view utf8, std::string_view style = {});

  // ---- characters ------------------------------------------------------------------------
  Writer& highlightOn(Highlight highlight);
  Writer& highlightOff(Highlight highlight);
  Writer& highlighted(Highlight highlight, std::string_view utf8);

  // ---- list items ---------------------------------------------------------------------------
  // The item's generated number (PGN, the number text, EPN) and a tab.
  Writer& listNumber(std::string_view number);
  Writer& listItem(std::string_view number, std::string_view utf8, std::string_view style = {});

  // ---- tables ---------------------------------------------------------------------------------
  // Column widths in character columns; columns are one column apart.
  Writer& tableStart(const std::vector<int>& widths);  // CDS and BCM
  Writer& rowStart();                                  // BRO
  Writer& cellStart(int column);                       // BCO, columns from 1
  Writer& cellEnd();                                   // HCB
  Writer& tableEnd();                                  // ECM
  Writer& table(const std::vector<int>& widths, const std::vector<std::vector<std::string>>& rows);

  // ---- links, index entries, footnotes --------------------------------------------------------
  Writer& anchor(std::string_view id);                          // XRF kind 1
  Writer& reference(std::string_view id, std::string_view utf8);  // XRF kind 0 with its text
  Writer& referenceStart(std::string_view id);                  // XRF kind 4: text follows
  Writer& referenceEnd();                                       // XRF kind 5
  // An index entry given in the record: its levels, main entry first.
  Writer& indexEntry(const std::vector<std::string>& levels);
  Writer& footnoteStart();  // FNT
  Writer& footnoteEnd();    // EFN
  Writer& footnote(std::string_view utf8);

  // ---- hidden text and comments ------------------------------------------------------------------
  Writer& hiddenStart();  // BHT
  Writer& hiddenEnd();    // EHT
  // A comment field (CMT): its one field holds `content`, stream bytes
  // (text and records) as another writer made them.
  Writer& comment(const Writer& content);

  // ---- pictures, headers and footers --------------------------------------------------------------
  Writer& picture(std::string_view file, int type);  // IGR with the picture's source type
  Writer& headerStart();                             // HF2
  Writer& footerStart();                             // HF1
  Writer& headerFooterEnd(Placement placement);      // HFX
  Writer& header(std::string_view utf8, Placement placement = Placement::Every);
  Writer& footer(std::string_view utf8, Placement placement = Placement::Every);

  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
  size_t columns_ = 0;  // of the table being written
};

}  // namespace qvx::icf

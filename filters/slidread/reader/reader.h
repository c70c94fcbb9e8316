// The presentation reader's context (one conversion: the source, the code
// pages, the line ends, the slide counter) and the stream reader that one
// slide call walks the presentation stream with.
#pragma once
#include <cstdint>
#include <string>

namespace qvx::slid {

enum class LineEnd { LF = 0, CR = 1, CRLF = 2 };

struct Reader {
  std::string source;
  bool compound = false;
  int32_t document = -1;  // the compound document, when compound
  // Its presentation stream, opened once for the whole document: opening
  // it builds the stream's sector list, which every slide call reads.
  int32_t stream = -1;
  int32_t sourcePage = 819;
  int32_t targetPage = 819;
  LineEnd lineEnd = LineEnd::CRLF;
  int order = 0;  // 1 big-endian; kept from one slide call to the next
  int32_t slide = 0;
};

// The version text's second character chooses the line ends, its
// characters 3 to 6 the target code page.
void ApplyVersion(Reader& r, const std::string& version);

// One record of the entry table: where it starts and how long it is.
struct Record {
  int64_t at = 0;
  int64_t length = 0;
};

// The presentation stream of one slide call: numbers in the stream's byte
// order, records by entry number. Reading past the end or following an
// entry or length that leads out of the stream marks it damaged; from then
// on every read answers all ones and walks stop.
class PresStream {
 public:
  PresStream(Reader& r, int32_t handle);
  int32_t handle() const { return handle_; }
  bool damaged() const { return damaged_; }
  void damage() { damaged_ = true; }
  int64_t size() const { return size_; }
  int64_t tell() const { return at_; }

  uint32_t byte();
  uint32_t u16();
  uint32_t u32();
  void skip(int64_t n);
  // Moves to `pos`; a position past the end is damage.
  bool seek(int64_t pos);

  // Reads the header's entry-table position (after the signature check).
  void setTable(int64_t at) { table_ = at; }
  // Entry `n` (a signed or too large number is no entry): false when it is
  // out of the table or the stream (damage) or empty (word 0). Moves to the
  // record's start.
  bool entry(int64_t n, Record& out);
  // Moves to `offset` of `rec` when `width` bytes there lie in the record.
  bool at(const Record& rec, int64_t offset, int64_t width);

 private:
  Reader& r_;
  int32_t handle_;
  int64_t size_ = 0;
  int64_t at_ = 0;
  int64_t table_ = 0;
  bool damaged_ = false;
};

// The byte order check: false for a wrong signature or order mark.
bool CheckSignature(Reader& r, PresStream& s);

// Writes the text objects of one object list (the master's when `master`).
void WalkObjects(Reader& r, PresStream& s, int64_t listEntry, int64_t textEntry, bool master);

// One slide: 0 more slides, 1 no more slides, or a result code.
int32_t ReadSlide(Reader& r);

// The filter's converter main (argument 1 the presentation).
int32_t SlideMain(int argc, char** argv);

}  // namespace qvx::slid

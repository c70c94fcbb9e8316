// The readers of a table's columns and the cell index they read by.
#include <strings.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <utility>

#include "ground/context/abort.h"
#include "pass0/handler_services.h"
#include "ranger.h"
#include "workfiles/recordline.h"
#include "workfiles/workfile.h"
#include "qvx/msgnumbers.h"

namespace qvx::conv {

namespace {

constexpr int16_t kEndOfCell = -2;

}  // namespace

// Swapping hands this reader's old handle to other, whose destructor then closes it, so no handle
// is lost or closed twice.
FifCol& FifCol::operator=(FifCol&& other) noexcept {
  std::swap(state_, other.state_);
  std::swap(fhCol_, other.fhCol_);
  std::swap(buffer_, other.buffer_);
  usLine = other.usLine;
  ulTallyRead = other.ulTallyRead;
  ulTallySeen = other.ulTallySeen;
  bufPos_ = other.bufPos_;
  bufLen_ = other.bufLen_;
  return *this;
}

FifCol::~FifCol() {
  // Unwinding from an ended conversion: the clean-up closes what is left.
  if (fhCol_ == nullptr || state_ == nullptr) return;
  // An exception that left a destructor would end the program, so a failed close is dropped here;
  // run() closes the readers itself to have it reported.
  try {
    close(*state_);
  } catch (...) {
  }
}

void FifCol::close(ConverterState& state) {
  // The member is cleared before the close, so the destructor doesn't try a failed close again.
  FILE* f = std::exchange(fhCol_, nullptr);
  if (f != nullptr && Q7Fclose(state, f) != 0) failTable();
}

void FifCol::reset(ConverterState& state, const std::string& path) {
  usLine = 0;
  ulTallyRead = 0;
  ulTallySeen = 0;
  bufPos_ = 0;
  bufLen_ = 0;
  state_ = &state;
  if (buffer_.empty()) buffer_.resize(kBufferSize);
  // A handle that is already open is used again for the column's next cell; path counts only for
  // the first open.
  if (fhCol_ != nullptr) {
    if (std::fseek(fhCol_, 0, SEEK_SET) != 0) failTable();
    return;
  }
  fhCol_ = Q7Fopen(state, path.c_str(), "rb");
}

// The next part of the cell's data into the buffer: false when nothing
// could be read.
bool FifCol::fill(const TblNdxEntry& entry) {
  // Never reads past the cell: 5000 bytes come as 2048, 2048 and 904 when each read is full.
  const size_t want = std::min<size_t>(entry.ulLenCellData - ulTallyRead, kBufferSize);
  if (want == 0) return false;
  const size_t got = std::fread(buffer_.data(), 1, want, fhCol_);
  if (got == 0) failTable();
  ulTallyRead += static_cast<uint32_t>(got);
  bufPos_ = 0;
  bufLen_ = got;
  return true;
}

int16_t FifCol::getLine(const TblNdxEntry& entry, std::string& line) {
  ++usLine;
  line.clear();
  if (ulTallySeen >= entry.ulLenCellData) return kEndOfCell;
  if (fhCol_ == nullptr) failTable();
  // Nothing read yet means a new cell: the handle goes to its start here, since reset leaves it at
  // the start of the file.
  if (ulTallyRead == 0) {
    if (entry.lStartCell < 0 || std::fseek(fhCol_, entry.lStartCell, SEEK_SET) != 0) failTable();
    if (!fill(entry)) failTable();
  }
  while (true) {
    if (bufPos_ == bufLen_) {
      // The cell's data may end without a line feed: its last line ends there.
      if (ulTallyRead >= entry.ulLenCellData) break;
      if (!fill(entry)) failTable();
    }
    const char c = buffer_[bufPos_++];
    // Line ends count as seen although they are not stored: "ab\r\n" adds 4 to the tally and 2
    // characters to the line. The tally can therefore be compared with the cell's length in bytes.
    ++ulTallySeen;
    if (c == '\n') break;
    if (c == '\r') continue;
    if (line.size() >= static_cast<size_t>(kLineLimit)) failTable();
    line += c;
  }
  if (ulTallyRead > entry.ulLenCellData) failTable();
  return 0;
}

// Reads exactly rows x cols lines. Each is stored by the row and column it names, so their order
// doesn't matter, and a position that no line names keeps its zeros.
TblNdx ReadTblNdx(uint32_t length, int32_t start, uint16_t rows, uint16_t cols, FILE* file, ConverterState& state) {
  (void)length;
  TblNdx ndx;
  ndx.rows = rows;
  ndx.cols = cols;
  ndx.entries.resize(static_cast<size_t>(rows) * cols);
  const long mark = std::ftell(file);
  if (mark < 0 || start < 0 || std::fseek(file, start, SEEK_SET) != 0) failTable();
  const std::string comment = bareTag(state.g, TAG_COMMENT);
  std::vector<char> buffer(kLineBufferSize);
  for (size_t i = 0; i < ndx.entries.size(); ++i) {
    const int16_t got = GetLine(state, buffer.data(), kLineLimit, file);
    if (got < 0 || got > kLineLimit) failTable();
    long row = 0, col = 0;
    unsigned long len = 0;
    long at = 0;
    char tag[32] = {};
    if (std::sscanf(buffer.data(), "%31s %ld %ld %lu %ld", tag, &row, &col, &len, &at) != 5 || strcasecmp(comment.c_str(), tag) != 0)
      failTable();
    // Must come before the entry is addressed, because row and col come straight from the file.
    if (row < 1 || row > rows || col < 1 || col > cols || len > UINT32_MAX || at < 0 || at > INT32_MAX) failTable();
    // With 3 columns, row 2 column 1 is entry 0 + 3 * 1 = 3.
    TblNdxEntry& e = ndx.entries[static_cast<size_t>(col - 1) + static_cast<size_t>(cols) * static_cast<size_t>(row - 1)];
    e.ulLenCellData = static_cast<uint32_t>(len);
    e.lStartCell = static_cast<int32_t>(at);
  }
  if (std::fseek(file, mark, SEEK_SET) != 0) failTable();
  return ndx;
}

}  // namespace qvx::conv

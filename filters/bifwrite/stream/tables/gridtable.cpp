// Tables of streams that give each row a definition of its own: the rows
// that follow one another are read whole into a grid, their column
// boundaries joined into one set of columns, the spans worked out from the
// boundaries and from the empty cells that continue a cell above, and the
// joined table given back to the input as one table of the ordinary kind.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "qvx/filt/byteio.h"
#include "qvx/filt/icfread.h"
#include "state/output.h"
#include "state/warnings.h"
#include "stream/input/handlers.h"
#include "stream/tables/tables.h"

namespace qvx::bifw {

using namespace qvx::filt;

namespace {

constexpr int32_t kTableFlag = 0x8;
constexpr int64_t kTwipsPerColumn = 144;
constexpr int32_t kContinuationType = 1;

// One piece of the input: a text byte, or a whole record with its bytes.
struct Item {
  bool record = false;
  std::string code;   // of a record
  std::string bytes;  // as read
};

// The rest of a record whose code was read: up to and including the RS
// that closes it, nested records included.
std::string ReadRecordRest() {
  std::string rest;
  int depth = 0;
  for (int c = b_getc(), previous = -1; c != -1; previous = c, c = b_getc()) {
    rest.push_back(static_cast<char>(c));
    if (c == ICF_GS && previous == ICF_ESC) ++depth;
    if (c == ICF_RS && depth-- == 0) break;
  }
  return rest;
}

bool ReadItem(Item& item) {
  item = Item{};
  int c = b_getc();
  if (c == -1) return false;
  item.bytes.push_back(static_cast<char>(c));
  if (c != ICF_ESC) return true;
  int next = b_getc();
  if (next != ICF_GS) {
    b_unget(next);
    return true;
  }
  item.bytes.push_back(static_cast<char>(next));
  for (int i = 0; i < 3; ++i) {
    int part = b_getc();
    if (part == -1) return true;
    item.bytes.push_back(static_cast<char>(part));
    if (part < 32) return true;  // cut short: not a record
    item.code.push_back(static_cast<char>(part));
  }
  item.record = true;
  item.bytes += ReadRecordRest();
  return true;
}

void GiveBack(const std::string& bytes) {
  for (auto it = bytes.rbegin(); it != bytes.rend(); ++it) b_unget(static_cast<unsigned char>(*it));
}

// The fields of a record from the bytes after its code: split at US (and
// the closing RS) outside nested records.
std::vector<std::string> FieldsOf(const std::string& rest) {
  std::vector<std::string> fields(1);
  int depth = 0;
  for (size_t i = 0; i < rest.size(); ++i) {
    char c = rest[i];
    if (c == ICF_GS && i > 0 && rest[i - 1] == ICF_ESC) ++depth;
    if (c == ICF_RS && depth-- == 0) break;
    if (c == ICF_US && depth == 0) {
      fields.emplace_back();
      continue;
    }
    fields.back().push_back(c);
  }
  return fields;
}

int64_t NumberOf(const std::vector<std::string>& fields, size_t i, int base) {
  if (i >= fields.size()) return 0;
  int64_t value = 0;
  for (unsigned char c : fields[i]) {
    int digit = c >= '0' && c <= '9' ? c - '0' : base == 16 && c >= 'A' && c <= 'F' ? c - 'A' + 10
              : base == 16 && c >= 'a' && c <= 'f'                                   ? c - 'a' + 10
                                                                                     : -1;
    if (digit >= 0) value = std::min<int64_t>(value * base + digit, INT32_MAX);
  }
  return value;
}

struct Column {
  int64_t left;
  int64_t right;
};

// A row definition: its columns' bounds in twips.
struct Definition {
  bool table = false;
  std::vector<Column> columns;
};

Definition ReadDefinition(WriterState& w, const std::string& rest) {
  std::vector<std::string> fields = FieldsOf(rest);
  Definition d;
  int64_t flags = NumberOf(fields, 0, 16);
  int64_t count = NumberOf(fields, 1, 10);
  if (!(flags & kTableFlag) || count < 1) return d;
  if (count > kMaxSpannedColumns) {
    ReportWarning(w, kMsgTooManyColumns, "%d%d", static_cast<int>(count), kMaxSpannedColumns);
    return d;
  }
  size_t n = static_cast<size_t>(count);
  // Bounds in character columns, replaced by a second set in twips.
  bool twips = fields.size() >= 2 + 6 * n;
  size_t first = twips ? 2 + 3 * n : 2;
  int64_t factor = twips ? 1 : kTwipsPerColumn;
  for (size_t i = 0; i < n; ++i)
    d.columns.push_back({NumberOf(fields, first + 3 * i, 10) * factor, NumberOf(fields, first + 3 * i + 1, 10) * factor});
  d.table = true;
  return d;
}

struct Cell {
  int64_t left = 0;
  int64_t right = 0;
  int32_t border = 0;
  int32_t type = 0;
  int32_t alignment = 0;
  bool given = false;  // a cell record came for it
  std::string data;    // the cell's bytes, records whole
  bool continuation = false;
  int32_t rowSpan = 1;
};

struct Row {
  int32_t height = 0;
  std::vector<Cell> cells;
};

// A cell with no text (only records, and none that is a link or a
// footnote) continues the cell above it.
bool HasText(const std::string& data) {
  for (size_t i = 0; i < data.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(data[i]);
    if (c == ICF_ESC && i + 4 < data.size() && data[i + 1] == ICF_GS) {
      std::string code = data.substr(i + 2, 3);
      if (code == "XRF" || code == "FNT") return true;
      int depth = 0;
      for (i += 5; i < data.size(); ++i) {
        if (data[i] == ICF_GS && data[i - 1] == ICF_ESC) ++depth;
        if (data[i] == ICF_RS && depth-- == 0) break;
      }
      continue;
    }
    if (c >= 32) return true;
  }
  return false;
}

Row NewRow(const Definition& d, const std::string& rest) {
  std::vector<std::string> fields = FieldsOf(rest);
  Row row;
  row.height = static_cast<int32_t>(NumberOf(fields, 2, 10));
  for (size_t i = 0; i < d.columns.size(); ++i) {
    Cell cell;
    cell.left = d.columns[i].left;
    cell.right = d.columns[i].right;
    cell.border = static_cast<int32_t>(NumberOf(fields, 3 + i, 16));
    row.cells.push_back(cell);
  }
  return row;
}

bool EndsCell(const Item& item) {
  return item.record && (item.code == "BRO" || item.code == "BCO" || item.code == "ECM");
}

// The cell's bytes up to its end record; a row, cell or table record
// that comes first ends it too and stays in the input.
void ReadCellData(std::string& data) {
  Item item;
  while (ReadItem(item)) {
    if (item.record && item.code == "HCB") return;
    if (EndsCell(item)) {
      GiveBack(item.bytes);
      return;
    }
    data += item.bytes;
  }
}

void ReadCell(Row& row, const std::string& rest) {
  std::vector<std::string> fields = FieldsOf(rest);
  size_t column = static_cast<size_t>(std::max<int64_t>(NumberOf(fields, 0, 10), 1)) - 1;
  size_t span = static_cast<size_t>(std::max<int64_t>(NumberOf(fields, 1, 10), 1));
  // A cell past the last column keeps its text in the last one.
  Cell& cell = row.cells[std::min(column, row.cells.size() - 1)];
  if (!cell.given) {
    cell.given = true;
    cell.type = static_cast<int32_t>(NumberOf(fields, 3, 10));
    cell.alignment = static_cast<int32_t>(NumberOf(fields, 4, 10));
    size_t last = std::min(column + span, row.cells.size()) - 1;
    if (last > column) {
      cell.right = row.cells[last].right;
      row.cells.erase(row.cells.begin() + static_cast<long>(column) + 1, row.cells.begin() + static_cast<long>(last) + 1);
    }
  }
  ReadCellData(cell.data);
}

// The rows of one definition, from its BCM to its ECM; false when no BCM
// follows (the input stays as it was).
bool ReadRows(const Definition& d, std::vector<Row>& rows) {
  Item item;
  if (!ReadItem(item)) return false;
  if (!item.record || item.code != "BCM") {
    GiveBack(item.bytes);
    return false;
  }
  size_t first = rows.size();
  std::string loose;  // bytes outside any cell: kept with the next cell
  while (ReadItem(item)) {
    if (item.record && item.code == "ECM") break;
    if (item.record && item.code == "BRO") {
      rows.push_back(NewRow(d, item.bytes.substr(5)));
      continue;
    }
    if (item.record && item.code == "BCO") {
      if (rows.size() == first) rows.push_back(NewRow(d, {}));
      Row& row = rows.back();
      std::string rest = item.bytes.substr(5);
      ReadCell(row, rest);
      continue;
    }
    loose += item.bytes;
    if (rows.size() > first && !rows.back().cells.empty()) {
      rows.back().cells.back().data += loose;
      loose.clear();
    }
  }
  if (!loose.empty()) {
    if (rows.size() == first) rows.push_back(NewRow(d, {}));
    rows.back().cells.front().data.insert(0, loose);
  }
  return true;
}

// The next definition of a row when one follows (line ends between rows
// passed over); the input stays as it was otherwise.
bool NextDefinition(WriterState& w, Definition& d) {
  std::string read;
  Item item;
  while (ReadItem(item)) {
    read += item.bytes;
    if (!item.record && (item.bytes == "\r" || item.bytes == "\n")) continue;
    if (item.record && item.code == "CDS") {
      Definition next = ReadDefinition(w, item.bytes.substr(5));
      if (next.table) {
        d = next;
        return true;
      }
    }
    break;
  }
  GiveBack(read);
  return false;
}

// Empty cells under a cell of the same bounds continue it.
void JoinRows(std::vector<Row>& rows) {
  for (size_t r = 1; r < rows.size(); ++r) {
    for (Cell& cell : rows[r].cells) {
      if (HasText(cell.data) && cell.type != kContinuationType) continue;
      for (size_t above = r; above-- > 0;) {
        auto it = std::find_if(rows[above].cells.begin(), rows[above].cells.end(),
                               [&](const Cell& c) { return c.left == cell.left && c.right == cell.right; });
        if (it == rows[above].cells.end()) break;
        if (it->continuation) continue;
        if (above + it->rowSpan == r) {
          ++it->rowSpan;
          cell.continuation = true;
        }
        break;
      }
    }
  }
}

std::vector<int64_t> Boundaries(const std::vector<Row>& rows) {
  std::vector<int64_t> bounds;
  int64_t right = 0;
  for (const Row& row : rows)
    for (const Cell& cell : row.cells) {
      bounds.push_back(cell.left);
      right = std::max(right, cell.right);
    }
  bounds.push_back(std::max(right, bounds.empty() ? 0 : *std::max_element(bounds.begin(), bounds.end()) + 1));
  std::sort(bounds.begin(), bounds.end());
  bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());
  return bounds;
}

std::string Field(int64_t n) { return std::to_string(std::max<int64_t>(n, 0)) + static_cast<char>(ICF_US); }
std::string HexField(int32_t n) {
  char text[16];
  std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(n));
  return text + std::string(1, static_cast<char>(ICF_US));
}
std::string Record(const char* code, const std::string& fields = {}) {
  return std::string{static_cast<char>(ICF_ESC), static_cast<char>(ICF_GS)} + code + fields +
         static_cast<char>(ICF_RS);
}

// The joined table as one table of the ordinary kind: one definition of
// the joined columns (bounds in twips), then every row with its cells.
std::string JoinedTable(const std::vector<Row>& rows) {
  std::vector<int64_t> bounds = Boundaries(rows);
  size_t columns = bounds.size() - 1;
  std::string cds = HexField(kTableFlag) + Field(static_cast<int64_t>(columns));
  for (size_t j = 0; j < columns; ++j) cds += Field(0) + Field(0) + Field(0);
  for (size_t j = 0; j < columns; ++j) cds += Field(bounds[j]) + Field(bounds[j + 1]) + Field(0);
  std::string out = Record("CDS", cds) + Record("BCM");
  auto indexOf = [&](int64_t at) {
    return static_cast<size_t>(std::lower_bound(bounds.begin(), bounds.end(), at) - bounds.begin());
  };
  for (const Row& row : rows) {
    std::vector<int32_t> borders(columns, 0);
    for (const Cell& cell : row.cells)
      for (size_t j = indexOf(cell.left); j < columns && bounds[j] < std::max(cell.right, cell.left + 1); ++j)
        borders[j] = cell.border;
    std::string bro = Field(0) + Field(0) + Field(row.height);
    for (int32_t border : borders) bro += HexField(border);
    out += Record("BRO", bro);
    for (const Cell& cell : row.cells) {
      size_t first = indexOf(cell.left);
      size_t last = first + 1;
      while (last < columns && bounds[last] < cell.right) ++last;
      out += Record("BCO", Field(static_cast<int64_t>(first) + 1) + Field(static_cast<int64_t>(last - first)) +
                               Field(cell.rowSpan) + Field(cell.continuation ? 1 : 0) + Field(cell.alignment));
      out += cell.data + Record("HCB");
    }
  }
  return out + Record("ECM");
}

}  // namespace

int GridTable(WriterState& w, StateType& state) {
  TableDefinitionType& table = state.TableDefinition;
  table.Fixed.TableCDSSeen = 0;
  Definition d = ReadDefinition(w, ReadRecordRest());
  if (!d.table) return 0;
  if (state.HasContent()) ParagraphEnd(w, true, false);
  std::vector<Row> rows;
  while (ReadRows(d, rows) && NextDefinition(w, d)) {
  }
  if (rows.empty()) return 0;
  JoinRows(rows);
  GiveBack(JoinedTable(rows));
  table.JoinedGridFollows = 1;
  return 0;
}

}  // namespace qvx::bifw

// Readers of the layout records: tab stops (NTB, STB, TBT), the ruler
// (RUL) and the look-ahead through a paragraph's margin and indent records.
#include "qvx/filt/fmtread.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "qvx/filt/icfread.h"

namespace qvx::filt {
namespace {

constexpr int kStbLeadingFields = 20;
constexpr int kStbMapFields = 20;
constexpr int kNtbMapFields = 32;
constexpr int kNtbTypeFields = 20;
constexpr int kNtbLeaderFields = 40;
constexpr int kTbtDecimalStop = 16;
// A look-ahead that finds no end within this many bytes ends there: the
// input is given back all the same.
constexpr size_t kMaxLookAhead = 65536;

int32_t Code(const char* text) { return StrToIcfCode(text); }

// One field of the current record; nullopt when the record ends (its RS
// stays in the input) or the input does. A nested record stays in the field.
std::optional<std::string> NextField(icf::Source& in) {
  int c = in.get();
  if (c == -1) return std::nullopt;
  if (c == ICF_RS) {
    in.unget(c);
    return std::nullopt;
  }
  std::string field;
  for (int depth = 0; c != -1; c = in.get()) {
    if (depth == 0 && c == ICF_US) break;
    if (depth == 0 && c == ICF_RS) {
      in.unget(c);
      break;
    }
    if (c == ICF_ESC) ++depth;
    if (c == ICF_RS) --depth;
    field.push_back(static_cast<char>(c));
  }
  return field;
}

// The field's number: only its digits count; none gives nullopt.
std::optional<int32_t> Number(const std::string& field, int base) {
  int64_t value = 0;
  bool any = false;
  for (unsigned char c : field) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (digit < 0) continue;
    any = true;
    value = std::min<int64_t>(value * base + digit, INT32_MAX);
  }
  return any ? std::optional<int32_t>(static_cast<int32_t>(value)) : std::nullopt;
}

std::optional<int32_t> NextNumber(icf::Source& in, int base) {
  std::optional<std::string> field = NextField(in);
  if (!field) return std::nullopt;
  return Number(*field, base).value_or(0);
}

bool SkipFields(icf::Source& in, int count) {
  for (int i = 0; i < count; ++i)
    if (!NextField(in)) return false;
  return true;
}

int32_t StopType(int nibble) {
  switch (nibble) {
    case 1: return 'C';
    case 2: return 'R';
    case 3: return 'D';
    case 8: return 'V';
    default: return 'N';
  }
}

void AddStop(TabTable& tabs, uint32_t position) {
  if (tabs.count >= kMaxTabStops) return;
  tabs.positions[tabs.count] = position;
  tabs.types[tabs.count] = 'N';
  tabs.leaders[tabs.count] = 0;
  ++tabs.count;
}

// The stops of a column map: in byte k, bit 7 stands for column 8k.
bool ReadColumnMap(icf::Source& in, TabTable& tabs, int fields) {
  for (int k = 0; k < fields; ++k) {
    std::optional<int32_t> byte = NextNumber(in, 16);
    if (!byte) return false;
    for (int bit = 7; bit >= 0; --bit)
      if (*byte & (1 << bit)) AddStop(tabs, static_cast<uint32_t>(8 * k + 7 - bit));
  }
  return true;
}

// The rest of an NTB record after its map: stop types, leaders and, when
// asked for, a list of positions in twips. True when that list was read.
bool ReadNtbRest(icf::Source& in, TabTable& tabs, bool twips) {
  for (int f = 0; f < kNtbTypeFields; ++f) {
    std::optional<int32_t> types = NextNumber(in, 16);
    if (!types) return false;
    for (int half = 0; half < 2; ++half) {
      int index = 2 * f + half;
      if (index < tabs.count) tabs.types[index] = StopType(half == 0 ? (*types >> 4) & 0xF : *types & 0xF);
    }
  }
  for (int f = 0; f < kNtbLeaderFields; ++f) {
    std::optional<int32_t> leader = NextNumber(in, 16);
    if (!leader) return false;
    if (f < tabs.count) tabs.leaders[f] = *leader & 0xFF;
  }
  if (!twips) return false;
  std::optional<std::string> countField = NextField(in);
  std::optional<int32_t> count = countField ? Number(*countField, 10) : std::nullopt;
  if (!count) return false;
  int32_t wanted = std::min(*count, kMaxTwipsTabStops);
  int32_t read = 0;
  for (; read < wanted; ++read) {
    std::optional<int32_t> position = NextNumber(in, 10);
    if (!position) break;
    if (read >= tabs.count) {
      tabs.types[read] = 'N';
      tabs.leaders[read] = 0;
    }
    tabs.positions[read] = static_cast<uint32_t>(*position);
  }
  tabs.count = read;
  return true;
}

void LoadColumnTabs(icf::Source& in, int32_t code, TabTable& tabs, bool twips) {
  bool stb = code == Code("STB");
  tabs.count = 0;
  bool inTwips = false;
  if (!stb || SkipFields(in, kStbLeadingFields)) {
    if (ReadColumnMap(in, tabs, stb ? kStbMapFields : kNtbMapFields) && !stb)
      inTwips = ReadNtbRest(in, tabs, twips);
  }
  if (twips && !inTwips)
    for (int i = 0; i < tabs.count; ++i) tabs.positions[i] *= kTwipsPerColumn;
  icf::x_icf(in);
}

void LoadTbt(icf::Source& in, TabTable& tabs) {
  std::optional<int32_t> count = NextNumber(in, 10);
  int32_t wanted = count ? std::min(*count, kMaxTabStops) : 0;
  for (int32_t i = 0; i < wanted; ++i) {
    std::optional<int32_t> kind = NextNumber(in, 16);
    if (!kind) break;
    if (*kind == kTbtDecimalStop && i < kMaxTwipsTabStops) tabs.types[i] = 'D';
  }
  icf::x_icf(in);
}

void LoadOneTabRecord(icf::Source& in, int32_t code, TabTable& tabs, bool twips) {
  if (code == Code("TBT"))
    LoadTbt(in, tabs);
  else
    LoadColumnTabs(in, code, tabs, twips);
}

// ---- the indent look-ahead ----------------------------------------------------------

// The input as the look-ahead reads it: every byte read is kept, to be
// given back at the end, but for those taken out on purpose.
class Recorder : public icf::Source {
 public:
  explicit Recorder(icf::Source& in) : in_(in) {}
  int get() override {
    int c = in_.get();
    if (c != -1) seen_.push_back(c);
    return c;
  }
  void unget(int c) override {
    if (!seen_.empty()) seen_.pop_back();
    in_.unget(c);
  }
  size_t size() const { return seen_.size(); }
  // Takes the bytes from `from` on out of what is given back.
  void dropFrom(size_t from) { seen_.resize(std::min(from, seen_.size())); }
  void giveBack() {
    for (auto it = seen_.rbegin(); it != seen_.rend(); ++it) in_.unget(*it);
    seen_.clear();
  }

 private:
  icf::Source& in_;
  std::vector<int> seen_;
};

using Fields = std::vector<std::optional<int32_t>>;

Fields ReadFields(icf::Source& in) {
  Fields fields;
  while (std::optional<std::string> field = NextField(in)) fields.push_back(Number(*field, 10));
  in.get();  // the record's RS (or the end of input)
  return fields;
}

int32_t FieldOr0(const Fields& fields, size_t at) {
  return at < fields.size() ? fields[at].value_or(0) : 0;
}

bool Has(const Fields& fields, size_t at) { return at < fields.size() && fields[at].has_value(); }

// The look-ahead measures in 64 bits: a field may hold any 32-bit number,
// and one in columns is 144 times that; the results are bounded at the end.
using Twips = int64_t;

int32_t Bounded(Twips value) {
  return static_cast<int32_t>(std::clamp<Twips>(value, INT32_MIN, INT32_MAX));
}

// A record's pair of positions in twips: its third and fourth fields when
// both are given, else its first two as columns.
void Pair(const Fields& fields, Twips& a, Twips& b) {
  if (Has(fields, 2) && Has(fields, 3)) {
    a = *fields[2];
    b = *fields[3];
  } else {
    a = Twips{FieldOr0(fields, 0)} * kTwipsPerColumn;
    b = Twips{FieldOr0(fields, 1)} * kTwipsPerColumn;
  }
}

// A record's single measure in twips: the field at `twipsAt` when given,
// else the field at `columnsAt` as columns.
Twips Measure(const Fields& fields, size_t columnsAt, size_t twipsAt) {
  if (Has(fields, twipsAt)) return *fields[twipsAt];
  return Twips{FieldOr0(fields, columnsAt)} * kTwipsPerColumn;
}

class IndentScan {
 public:
  IndentScan(Recorder& in, int32_t indent, StyleMode mode) : in_(in), indent_(indent), mode_(mode) {}

  // Acts on one record whose head was read; false ends the scan (the
  // record then stays in the input).
  bool record(int32_t code, size_t start) {
    if (IsOneOf(code, {"HNL", "SEP", "SYT", "HCB", "SCB", "ECM", "APO", "HF1", "HF2"})) return false;
    if (IsOneOf(code, {"SNL", "SHL", "HHL", "NLN"})) {
      icf::x_icf(in_);
      return ++lineEnds_ < 2;
    }
    if (mode_ == StyleMode::kPassOverStyles && passStyle(code)) return true;
    Fields fields = ReadFields(in_);
    if (code == Code("STM")) stm(fields);
    if (code == Code("LRT")) {
      Twips width = Measure(fields, 1, 2);
      running_ += width;
      extra_ += width;
      if (beforeText()) first_ += width;
    }
    if (code == Code("IPS")) ips(fields);
    if (code == Code("LMR") && !absolute_) first_ -= Measure(fields, 0, 2);
    if (code == Code("RMI")) {
      if (FieldOr0(fields, 1) > 0)
        extra_ = FieldOr0(fields, 1);
      else if (FieldOr0(fields, 0) > 0)
        extra_ = Twips{FieldOr0(fields, 0)} * kTwipsPerColumn;
    }
    if (code == Code("ETM")) {
      running_ = first_ = extra_ = 0;
      absolute_ = false;
    }
    if (code == Code("TAB") && toDrop_ > 0 && FieldOr0(fields, 0) == 1) {
      toDrop_ = 0;
      in_.dropFrom(start);  // the tab stands for the spaces: it leaves the input
    }
    return true;
  }

  // One byte of text; false ends the scan (the byte stays in the input).
  bool text(int c) {
    if (c == '\r' || c == '\n' || lineEnds_ > 0) return false;
    if (c == ' ' && dropped_ < toDrop_) {
      ++dropped_;
      in_.dropFrom(in_.size() - 1);
      return true;
    }
    textSeen_ = true;
    return true;
  }

  IndentMeasures result() const { return {Bounded(first_), Bounded(running_), Bounded(extra_)}; }

 private:
  static bool IsOneOf(int32_t code, std::initializer_list<const char*> codes) {
    return std::any_of(codes.begin(), codes.end(), [code](const char* c) { return Code(c) == code; });
  }
  bool beforeText() const { return lineEnds_ == 0 && !textSeen_; }

  // Style starts and ends, and the records of a style's definition part,
  // are passed over.
  bool passStyle(int32_t code) {
    bool pass = false;
    if (code == Code("STY") || code == Code("STF")) {
      inStyleDefinition_ = true;
      pass = true;
    } else if (code == Code("STE")) {
      inStyleDefinition_ = false;
      pass = true;
    } else {
      pass = inStyleDefinition_;
    }
    if (pass) icf::x_icf(in_);
    return pass;
  }

  void stm(const Fields& fields) {
    Twips a = 0, b = 0;
    Pair(fields, a, b);
    if (havePrevious_ && a < previousEnd_) a = previousEnd_;
    havePrevious_ = true;
    previousEnd_ = b;
    if (!(b >= a && a >= 0) || absolute_) return;
    if (indent_ > a && indent_ < b) a = indent_;
    running_ += b - a;
    if (beforeText()) first_ += b - a;
  }

  void ips(const Fields& fields) {
    Twips a = 0, b = 0;
    Pair(fields, a, b);
    a -= indent_;
    b -= indent_;
    running_ = a;
    first_ = b;
    absolute_ = true;
    if (a < b) toDrop_ = Bounded((b - a) / kTwipsPerColumn);
  }

  Recorder& in_;
  int32_t indent_;
  StyleMode mode_;
  Twips running_ = 0, first_ = 0, extra_ = 0;
  bool absolute_ = false;
  bool havePrevious_ = false;
  Twips previousEnd_ = 0;
  int lineEnds_ = 0;
  bool textSeen_ = false;
  bool inStyleDefinition_ = false;
  int32_t toDrop_ = 0, dropped_ = 0;
};

// The head of a record after its ESC: GS and three code characters; -1
// when they are not there (what was read then counts as text).
int32_t ReadHead(Recorder& in) {
  int gs = in.get();
  if (gs != ICF_GS) {
    if (gs != -1) in.unget(gs);
    return -1;
  }
  char text[3];
  for (char& part : text) {
    int c = in.get();
    if (c == -1) return -1;
    part = static_cast<char>(c);
  }
  return StrToIcfCode(std::string_view(text, 3));
}

}  // namespace

void LoadNTB(int32_t code, TabTable& tabs, bool twips) {
  icf::Source& in = ByteInput();
  LoadOneTabRecord(in, code, tabs, twips);
  for (;;) {
    int32_t next = -1;
    for (const char* kind : {"TBT", "STB", "NTB"})
      if (tst_icf(Code(kind)) == 0) next = Code(kind);
    if (next == -1) return;
    for (int i = 0; i < 5; ++i) in.get();
    LoadOneTabRecord(in, next, tabs, twips);
  }
}

int32_t LoadRUL(int32_t& value, TabTable& tabs) {
  icf::Source& in = ByteInput();
  value = NextNumber(in, 16).value_or(0);
  std::optional<int32_t> count = NextNumber(in, 10);
  int32_t wanted = count ? std::min(*count, kMaxTwipsTabStops) : 0;
  tabs.count = 0;
  for (; tabs.count < wanted; ++tabs.count) {
    std::optional<int32_t> position = NextNumber(in, 10);
    if (!position) break;
    tabs.positions[tabs.count] = static_cast<uint32_t>(*position);
    tabs.types[tabs.count] = 'L';
    tabs.leaders[tabs.count] = 0;
  }
  for (int32_t i = 0; i < tabs.count; ++i) {
    std::optional<std::string> field = NextField(in);
    if (!field) break;
    int32_t type = field->empty() ? 0 : static_cast<unsigned char>(field->back());
    tabs.types[i] = type == 0 || type == 'N' ? 'L' : type;
  }
  icf::x_icf(in);
  throwawy(Code("NTB"));
  return tabs.count;
}

bool LoadSTMTwipsMode(int32_t indent, IndentMeasures& measures, int32_t code, StyleMode mode) {
  Recorder in(ByteInput());
  IndentScan scan(in, indent, mode);
  bool going = code == 0 || scan.record(code, 0);
  while (going && in.size() < kMaxLookAhead) {
    size_t start = in.size();
    int c = in.get();
    if (c == -1) break;
    if (c != ICF_ESC) {
      going = scan.text(c);
      continue;
    }
    int32_t head = ReadHead(in);
    going = head == -1 ? scan.text(c) : scan.record(head, start);
  }
  measures = scan.result();
  in.giveBack();
  return true;
}

}  // namespace qvx::filt

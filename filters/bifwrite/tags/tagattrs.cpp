// The common attributes of paragraph-like elements: spacing before, the
// indents, borders, alignment and a list item's number text.
#include <algorithm>
#include <vector>

#include "state/output.h"
#include "qvx/filt/byteio.h"
#include "qvx/filt/icfread.h"
#include "tags/tags.h"

namespace qvx::bifw {

using namespace qvx::filt;

namespace {

constexpr int32_t kEmptyParagraphSpace = 144;
namespace tagattrs { constexpr const char* kSolid = "solid"; }

// Records that end the look-ahead as text of the paragraph.
constexpr const char* kTextRecords[] = {"TAB", "HHC", "HNL", "BCM", "EFN", "APO", "NBR", "IGR",
                                        "UCS", "XCS", "PDS", "PCT", "FNT", "HF1", "HF2"};

// Converts the table's names on each call and compares codes, not spellings. A name in the table
// that converted to -1 would match an unknown code, so the caller rules out -1 first.
bool IsTextRecord(int32_t code) {
  return std::any_of(std::begin(kTextRecords), std::end(kTextRecords),
                     [code](const char* text) { return StrToIcfCode(text) == code; });
}

// These four lie below 32, so the plain test for printable bytes misses them, and the look-ahead
// would take them for the start of a record.
bool IsTextControl(int c) { return c == '\r' || c == '\n' || c == '\f' || c == '\t'; }

// Reads ahead for the border look-ahead, keeping every byte read so that
// the input can be given back unchanged.
class LookAhead {
 public:
  ~LookAhead() {
    // Last read goes back first: after reading A, B, C the ungets run C, B, A, and the next read
    // gives A again. Running in the destructor, this covers every return of the look-ahead.
    for (auto it = seen_.rbegin(); it != seen_.rend(); ++it) b_unget(*it);
  }
  int get() {
    int c = b_getc();
    // The end of the stream is no byte and must not be put back.
    if (c != -1) seen_.push_back(c);
    return c;
  }
  void giveBack() {
    if (seen_.empty()) return;
    b_unget(seen_.back());
    // Dropped here, or the destructor would put the same byte back a second time.
    seen_.pop_back();
  }

 private:
  std::vector<int> seen_;
};

// Skips the rest of a record, nested records included; false at the end.
bool SkipRecord(LookAhead& ahead) {
  // The depth starts at 1 because the caller has already read the record's opening bytes and code.
  // With one nested record it goes 1, 2, 1, 0.
  for (int depth = 1; depth > 0;) {
    int c = ahead.get();
    if (c == -1) return false;
    if (c == ICF_ESC) ++depth;
    if (c == ICF_RS) --depth;
  }
  return true;
}

void WriteBorders(WriterState& w, StateType& state, int inline_) {
  uint16_t code = state.ParagraphAttribute.BorderCodes;
  // No new codes: inside a run of bordered paragraphs only the sides go on, and the bottom comes
  // with the paragraph that ends the run.
  if (code == 0) {
    if (!state.ContinuingParagraphBorders) return;
    WriteAttribute_CDATA(w, ATTR_LBORDER, tagattrs::kSolid, inline_);
    WriteAttribute_CDATA(w, ATTR_RBORDER, tagattrs::kSolid, inline_);
    if (state.BorderOffOnEmptyParagraph || state.BorderOffBeforeHNL ||
        ParagraphBordersOffAhead()) {
      WriteAttribute_CDATA(w, ATTR_BBORDER, tagattrs::kSolid, inline_);
      state.ContinuingParagraphBorders = 0;
      state.BorderOffBeforeHNL = 0;
    }
    return;
  }
  // One hex digit per side, from the top: top, left, bottom, right. 0x1011 gives top, bottom and
  // right, the bottom only if the borders end here.
  if (code & 0xF000) WriteAttribute_CDATA(w, ATTR_TBORDER, tagattrs::kSolid, inline_);
  if (code & 0x0F00) WriteAttribute_CDATA(w, ATTR_LBORDER, tagattrs::kSolid, inline_);
  if (code & 0x000F) WriteAttribute_CDATA(w, ATTR_RBORDER, tagattrs::kSolid, inline_);
  if (state.BorderOffBeforeHNL || ParagraphBordersOffAhead()) {
    if (code & 0x00F0) WriteAttribute_CDATA(w, ATTR_BBORDER, tagattrs::kSolid, inline_);
    state.BorderOffBeforeHNL = 0;
  } else {
    state.ContinuingParagraphBorders = 1;
  }
  // Cleared so that the next paragraph without codes of its own takes the continuing branch above.
  state.ParagraphAttribute.BorderCodes = 0;
}

}  // namespace

// Answers 1 when a PBC record or the end of the stream comes before any text, 0 when text comes
// first. The input is left as it was.
int ParagraphBordersOffAhead() {
  static const int32_t kBorderRecord = StrToIcfCode("PBC");
  LookAhead ahead;
  for (;;) {
    int c = ahead.get();
    if (c == -1) return 1;
    if (c >= 32 || IsTextControl(c)) return 0;
    int next = ahead.get();
    if (next == -1) return 1;
    if (next != ICF_GS) {
      // The second byte may itself open a record, so it is read again as a first byte.
      ahead.giveBack();
      continue;
    }
    char text[3];
    bool whole = true;
    for (char& part : text) {
      int byte = ahead.get();
      if (byte == -1) return 1;
      if (byte < 32) {
        ahead.giveBack();
        whole = false;
        break;
      }
      part = static_cast<char>(byte);
    }
    if (!whole) continue;
    int32_t code = StrToIcfCode(std::string_view(text, 3));
    if (code == kBorderRecord) return 1;
    if (code != -1 && IsTextRecord(code)) return 0;
    if (!SkipRecord(ahead)) return 1;
  }
}

// Uses up the pending indents, border codes and number text as it writes them, so a second call
// for the same paragraph would lack them.
void WriteTag_ATTRS(WriterState& w, int inline_, bool withAlignment, bool withBlines) {
  StateType* state = CurrentState(w);
  if (!state) return;
  if (withBlines && !state->List.Item &&
      (state->EmptyParagraphCount || state->SpaceBefore || state->LastParaSpaceAfter)) {
    // Two empty paragraphs and a space before of 60 give 2 * 144 + 60 = 348.
    WriteAttribute_NUMBER(w, ATTR_BLINES,
                          int64_t{state->EmptyParagraphCount} * kEmptyParagraphSpace +
                              state->SpaceBefore + state->LastParaSpaceAfter,
                          inline_);
  }
  RulerType& ruler = state->Ruler;
  if (ruler.IndentPending) {
    if (ruler.FirstIndent != 0) {
      WriteAttribute_NUMBER(w, ATTR_FLOFFSET, ruler.FirstIndent, inline_);
      ruler.FirstIndent = 0;
    }
    // Holds the offset written for this paragraph, 0 when none was.
    ruler.LastOffset = 0;
    if (ruler.RestIndent != 0) {
      WriteAttribute_NUMBER(w, ATTR_OFFSET, ruler.RestIndent, inline_);
      ruler.LastOffset = ruler.RestIndent;
      ruler.RestIndent = 0;
    }
    ruler.IndentPending = 0;
  } else {
    ruler.LastOffset = 0;
  }
  WriteBorders(w, *state, inline_);
  if (withAlignment) {
    const ParagraphAttributeType& attribute = state->ParagraphAttribute;
    // A local alignment, when set, wins over the paragraph's; values other than 1 and 2 write no
    // attribute.
    uint8_t alignment =
        attribute.LocalAlignment ? attribute.LocalAlignment : attribute.ParagraphAlignment;
    if (alignment == 1) WriteAttribute_CDATA(w, ATTR_HALIGN, "center", inline_);
    if (alignment == 2) WriteAttribute_CDATA(w, ATTR_HALIGN, "right", inline_);
  }
  if (state->List.Item) {
    WriteAttribute_CDATA(w, ATTR_NOMEN, state->List.Nomen, inline_);
    state->List.Nomen.clear();
  }
}

}  // namespace qvx::bifw

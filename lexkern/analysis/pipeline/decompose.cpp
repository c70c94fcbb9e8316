// Decomposition of a word that no dictionary holds whole (function 8): the
// whole word with state 2, each part of each decomposition analysed as a
// word with state 3, and the parts' base forms joined for the whole.
#include <algorithm>
#include <cstring>
#include <vector>

#include "analysis.h"
#include "analysis/state.h"
#include "context/context.h"

namespace qvx::lex::pipe {
namespace {

constexpr uint16_t kDecompose = 8;
constexpr uint16_t kNoParts = 104;
constexpr size_t kRecordHead = 3;  // language id, part count
constexpr size_t kPartHead = 4;    // start, type, dictionary slot, length

struct Part {
  const unsigned char* text;
  uint8_t length;
};

// Function 8 into the decomposition buffer, grown while it is too small.
uint16_t decomposition(AnalysisContext& ac, const LX_CB& caller, const unsigned char* text,
                       uint16_t length) {
  Context& ctx = *ac.context;
  for (;;) {
    LX_ELEMENT element{};
    LX_CB cb = wordRequest(ac, caller, kDecompose, text, length, element);
    cb.lx_reply_p = ac.decomposition;
    cb.lx_reply_size = ac.sizes[kDecomposition];
    uint16_t rc = ctx.ops->words.decompose(cb, ctx);
    if (rc == kFull || rc == kTooSmall) {
      uint16_t grown = NlpGrowBuffer(ac, kDecomposition);
      if (grown == kFull) return fault(ac, kFaultDecompose);
      if (grown != kOk) return grown;
      continue;
    }
    if (rc == kNoParts || rc == kNoMatch || rc == kWordUnknown) return kWordUnknown;
    return rc == kOk ? kOk : fault(ac, kFaultDecompose);
  }
}

// The decompositions in the buffer, each a list of parts; false when the
// reply does not hold what its counts say.
bool readGroups(const AnalysisContext& ac, std::vector<std::vector<Part>>& groups) {
  const unsigned char* at = ac.decomposition;
  size_t left = ac.sizes[kDecomposition];
  if (left < 2) return false;
  uint16_t count;
  std::memcpy(&count, at, sizeof count);
  at += 2;
  left -= 2;
  for (uint16_t g = 0; g < count; ++g) {
    if (left < kRecordHead) return false;
    uint8_t parts = at[2];
    at += kRecordHead;
    left -= kRecordHead;
    std::vector<Part> group;
    for (uint8_t p = 0; p < parts; ++p) {
      if (left < kPartHead || left < kPartHead + size_t{at[3]}) return false;
      group.push_back({at + kPartHead, at[3]});
      left -= kPartHead + at[3];
      at += kPartHead + at[3];
    }
    groups.push_back(std::move(group));
  }
  return true;
}

constexpr uint16_t kFirstCapital = 128;  // character values from here are capitals
constexpr uint8_t kClassSmall = 1;
constexpr uint8_t kClassCapital = 2;

// The byte of the page's capital of a small letter, or the byte itself.
unsigned char capitalOf(Context& ctx, unsigned char byte) {
  const EngineServices& engine = ctx.ops->engine;
  const uint16_t* codes = engine.charCodes(ctx);
  const uint8_t* classes = engine.byteClasses(ctx);
  if (!codes || classes[byte] != kClassSmall || codes[byte] >= kFirstCapital) return byte;
  uint16_t capital = static_cast<uint16_t>(codes[byte] + kFirstCapital);
  for (unsigned b = 0; b < 256; ++b)
    if (codes[b] == capital && classes[b] == kClassCapital) return static_cast<unsigned char>(b);
  return byte;
}

bool beginsWithCapital(Context& ctx, const unsigned char* text, uint16_t length) {
  const uint16_t* codes = ctx.ops->engine.charCodes(ctx);
  return length > 0 && codes && codes[text[0]] >= kFirstCapital;
}

}  // namespace

uint16_t NlpDecomposeWord(AnalysisContext& ac, const LX_CB& cb, const unsigned char* text,
                          uint16_t length) {
  if (length > kMaxWord) return kWordUnknown;
  uint16_t rc = decomposition(ac, cb, text, length);
  if (rc != kOk) return rc;
  std::vector<std::vector<Part>> groups;
  if (!readGroups(ac, groups)) return fault(ac, kFaultDecompose);
  if (groups.empty()) return kWordUnknown;
  ac.state = kCompound;
  if ((rc = NlpAttachResult(ac, kPropWord, kClassNone, text, length)) != kOk) return rc;
  if ((rc = NlpPhoneticForm(ac, cb, text, length)) != kOk) return rc;
  unsigned char joined[kMaxJoined];
  size_t joinedLength = 0;
  uint8_t lastClass = kClassNone;
  // A capitalised word's components are looked up capitalised too, as a
  // noun's parts are written on their own.
  bool capitalise = beginsWithCapital(*ac.context, text, length);
  unsigned char component[256];
  for (size_t g = 0; g < groups.size(); ++g) {
    ac.groupIndex = static_cast<uint8_t>(g + 1);
    for (size_t c = 0; c < groups[g].size(); ++c) {
      ac.componentIndex = static_cast<uint8_t>(c + 1);
      Part part = groups[g][c];
      if (capitalise && part.length > 0) {
        std::memcpy(component, part.text, part.length);
        component[0] = capitalOf(*ac.context, component[0]);
        part.text = component;
      }
      // Only the first decomposition makes the joined base form.
      size_t keep = joinedLength;
      rc = analysePart(ac, cb, part.text, part.length, kComponent, joined, joinedLength, -1,
                       lastClass);
      if (g > 0) joinedLength = keep;
      if (rc != kOk) return rc;
    }
  }
  ac.groupIndex = ac.componentIndex = 0;
  ac.state = kCompound;
  // The whole's joined base form, not a component's, stands for a
  // decomposed part in the base form of the word it is part of.
  ac.firstBase = nullptr;
  if (!wantsJoinedBase(ac)) return kOk;
  return NlpAttachResult(ac, kPropBase, lastClass, joined, static_cast<uint16_t>(joinedLength));
}

}  // namespace qvx::lex::pipe

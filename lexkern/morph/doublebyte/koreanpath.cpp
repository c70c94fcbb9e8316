// Function 17's Korean path: the coded word in the Johab code through the
// Korean analyser of text analysis, its analyses as the reply's rows with
// their base forms back in the request's page.
#include "koreanpath.h"

#include <cstring>

#include "context/koresult.h"
#include "context/context.h"
#include "johab.h"
#include "morph/morph.h"
#include "qvx/lexkern/status.h"
#include "text/codepage.h"

namespace qvx::lex {
namespace {

constexpr uint16_t kLeadRun = 75;

// An analysis as a row; false when its base form has no code on the page.
bool toRow(const KoAnalysis& a, uint32_t page, WideRow& row) {
  row = {};
  std::memcpy(row.tag, a.tag, strnlen(a.tag, sizeof row.tag));
  row.type = a.wordClass;
  row.first = a.category;
  row.second = a.subCode;
  size_t n = 0;
  size_t length = strnlen(a.base, std::min<size_t>(a.baseLength, sizeof a.base));
  if (!NlpKoFromJohab(page, reinterpret_cast<const uint8_t*>(a.base), length, row.form, sizeof row.form, n) ||
      n == 0)
    return false;
  row.formLength = static_cast<uint8_t>(n);
  row.shifted = false;  // 933's form brings its own shift codes
  return true;
}

// Analyses that differ only in their ending or particles give the same
// row: the reply shows it once.
bool sameRow(const WideRow& a, const WideRow& b) {
  return std::memcmp(a.tag, b.tag, sizeof a.tag) == 0 && a.type == b.type && a.first == b.first &&
         a.second == b.second && a.formLength == b.formLength && a.shifted == b.shifted &&
         std::memcmp(a.form, b.form, a.formLength) == 0;
}

bool heldBefore(const WideAnswer& out, const WideRow& row) {
  for (uint16_t i = 0; i < out.count; ++i)
    if (sameRow(out.rows[i], row)) return true;
  return false;
}

}  // namespace

uint16_t NlpMorphKorean(LX_CB& cb, Context& ctx, const CodedWord& w, WideAnswer& out) {
  out = {};
  uint32_t page = ctx.currentPage ? ctx.currentPage->number : 0;
  uint8_t johab[kKoWordBytes] = {};
  size_t n = 0;
  // A word that cannot be written in the analyser's code is one it cannot know.
  if (!NlpKoToJohab(page, w.codes, w.length, johab, kKoMaxWord, n)) return kRcWordNotFound;
  const KoResult* result = nullptr;
  uint16_t rc = ctx.ops->analysis.koreanAnalyse(ctx, cb.lx_dict_tkns, static_cast<uint16_t>(cb.lx_dict_tkns_ct),
                                                 johab, n, result);
  if ((rc != kRcOk && rc != kLeadRun) || !result) return rc;
  for (int i = 0; i < result->count && i < kKoMaxAnalyses && out.count < kMaxWideRows; ++i)
    if (result->blocks[i] && toRow(*result->blocks[i], page, out.rows[out.count]) &&
        !heldBefore(out, out.rows[out.count]))
      ++out.count;
  if (out.count == 0) return kRcWordNotFound;
  out.dictToken = result->dictIndex;
  return rc;
}

}  // namespace qvx::lex

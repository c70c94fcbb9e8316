// The real engine's rows of the seam for the Japanese segmenter.
#pragma once
#include <cstddef>
#include <cstdint>

namespace qvx::lex {
struct Context;
struct JaText;
struct JaCandidates;
struct JaTables;
struct JaDictUse;
}

namespace qvx::lex::seam {

uint16_t codePage(Context& ctx);
uint16_t jaDictUse(Context& ctx, uint8_t token, JaDictUse& use);
bool jaTables(Context& ctx, uint8_t token, JaTables& tables);
uint16_t jaLookup(Context& ctx, uint8_t token, const JaText& text, size_t position, JaCandidates& out);

}  // namespace qvx::lex::seam

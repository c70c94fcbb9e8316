// The real engine's rows of the seam for the sentence-begin search and
// phonetic forms.
#pragma once
#include "context/engineservices.h"

namespace qvx::lex::seam {

uint16_t sentenceBaseForms(Context& ctx, LX_CB& request, SentenceForms& out);
uint16_t phoneticForm(Context& ctx, uint8_t token, const unsigned char* text, uint16_t length,
                      unsigned char* out, size_t size, uint16_t& formLength);

}  // namespace qvx::lex::seam

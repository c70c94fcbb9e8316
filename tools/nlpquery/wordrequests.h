// nlpquery's requests of word elements: verification (--verify) and the
// multi-word look-up (--multi) of a text split at its blanks, and the
// decomposition of a word (--decomp).
#pragma once
#include <vector>

#include "qvx/lexkern/lxcb.h"

namespace nlpquery {

// Function 1 with spelling verification and the article checker: each
// element's return code and article bits.
void verifyText(LX_HNLPSERV handle, LX_UCHAR token, const char* text);
// The same with several dictionaries (a user dictionary's session).
void verifyTextIn(LX_HNLPSERV handle, const std::vector<LX_UCHAR>& tokens, const char* text);
// Function 26: each element's return code and attribute, then the runs of
// matched elements.
void multiWordText(LX_HNLPSERV handle, LX_UCHAR token, const char* text);
// Function 8 without further decomposition: the word's first decomposition,
// its parts and language.
void decomposeWord(LX_HNLPSERV handle, LX_UCHAR token, const char* word);

}  // namespace nlpquery

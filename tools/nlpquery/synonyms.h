// nlpquery --syn: a word's synonyms (function 5) printed entry by entry.
#pragma once
#include "qvx/lexkern/lxcb.h"

// `cb` is a function-5 request of the context with its dictionary token
// set; `pos` is the part-of-speech filter (255: every group).
void printSynonyms(LX_CB cb, const char* word, LX_UCHAR pos);

// nlpquery's hyphenation request (--hyph): function 3 on each word.
#pragma once
#include "qvx/lexkern/lxcb.h"

namespace nlpquery {

struct HyphOptions {
  bool on = false;
  LX_USHORT lineEnd = 0;   // --line-end N: characters before the line end (0: none)
  bool preferred = false;  // --preferred: choose by the kind of point
  LX_USHORT range = 0;     // --range N
  bool algorithmOnly = false;
};

// Prints the word's return code, preferred position and marked word.
void hyphenateWord(LX_HNLPSERV handle, LX_UCHAR token, const char* word, const HyphOptions& o);
// Reads one of the options above at argv[i] (moving i past its value):
// false when argv[i] is none of them.
bool hyphOption(int argc, char** argv, int& i, HyphOptions& o, bool& bad);

}  // namespace nlpquery

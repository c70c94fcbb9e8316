// nlpquery --userdict: a session of user-dictionary requests read from
// standard input, one command a line, each answer printed.
#pragma once
#include <cstdio>

#include "qvx/lexkern/lxcb.h"

// Runs the commands of `in` on the context `handle`: 0 when every request
// answered 73 (or, for 13 and 22, another success), 1 otherwise.
int runUserDictSession(LX_HNLPSERV handle, std::FILE* in);

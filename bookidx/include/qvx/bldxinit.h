// The book file builder's parameter block and entry. The book converter
// fills the block and calls BOOKIDX once per build, after the picture
// converter has written the picture part of the same book file.
#pragma once
#include <cstddef>
#include <cstdint>

#include "qvx/export.h"
#include "qvx/buildcmn/records.h"

// Read only for the builder; built and freed by the caller. Member order is
// fixed; pointers are native.
struct bldxinit {
  char* pBOOKnam;  // work copy of the book file (".boo")
  char* pLEXfile;  // dictionary file of the book's language
  char* pMSGfile;  // build log (".fmg"); may be null
  char* pSRCname;  // book interchange file (".int")
  char* pTSRname;  // tokenized source work file (".tsr")
  char* pTXTname;  // text work file (".fxt")
  char* pXRFname;  // cross-reference work file (".frf")
  uint16_t debug;  // non-zero keeps work files and the book after a failure
  uint16_t msgs;   // non-zero writes the build log
  BOOL32* pABORT;  // the caller's cancel word; non-zero asks the builder to stop
  int32_t cecp;    // code page of the interchange file (437, else 850)
};

static_assert(offsetof(bldxinit, debug) == 56);
static_assert(offsetof(bldxinit, pABORT) == 64);
static_assert(offsetof(bldxinit, cecp) == 72);

// Results of BOOKIDX: 0 success, else one of these codes.
enum : int32_t {
  BLDX_OK = 0,
  BLDX_NO_SOURCE = 16,      // interchange file cannot be opened
  BLDX_BAD_BOOK = 20,       // book file cannot be opened, created or trusted
  BLDX_LIMIT = 24,          // a fixed limit of the book file layout was exceeded
  BLDX_NO_STORAGE = 28,     // main storage exceeded
  BLDX_NO_DICTIONARY = 30,  // dictionary file cannot be opened
  BLDX_BAD_DICTIONARY = 31, // dictionary file is there but damaged (refused by the library)
  BLDX_NO_LOCK = 32,        // the linguistic library's named lock cannot be had
  BLDX_MAX_RECORDS = 50,    // more than 500000 interchange records
  BLDX_HEX16 = 51,          // byte 0x16 not followed by a blank
  BLDX_LINE_TOO_LONG = 52,  // interchange record longer than 256 characters
  BLDX_NO_TEXT = 53,        // source data has no displayable text
  BLDX_CANCELLED = 55,      // the cancel word was set
  BLDX_OPEN_WORK = 64,      // tokenized source or text work file cannot be opened
  BLDX_OPEN_XREF = 72,      // cross-reference work file cannot be opened
  BLDX_VOCABULARY = 80,     // vocabulary of 61440 entries ("LFWL support required")
  BLDX_WRITE = 84,          // a write failed
  BLDX_WORD_NOT_FOUND = 92,
};

QVX_API int32_t BOOKIDX(const bldxinit* block);

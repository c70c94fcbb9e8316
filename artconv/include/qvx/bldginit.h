// The picture converter's parameter block and entry. The book converter
// fills the block and calls artconv once per build, after it has written the
// picture list; artconv writes the picture part at the head of the book file.
#pragma once
#include <cstddef>
#include <cstdint>

#include "qvx/export.h"
#include "qvx/buildcmn/records.h"

// Read only for the converter; built and freed by the caller. Member order is
// fixed; pointers are native.
struct bldginit {
  char* pPICfile;               // picture list; null: the book has no pictures
  char* pBOOKnam;               // book file to create (the work copy)
  ERRORDATA** ppErrorAnchor;    // the caller's message list; not used
  BOOL32 debug;                 // keeps the work lists and traces every list line
  BOOL32* pABORT;               // the caller's cancel word
  char* szWorkDir;              // work directory
  char* szInstallDir;           // directory of the picture filter modules
  char* szInstanceID;           // instance base name of the build's work files
  char* szCopyright;            // text stored in the picture part header
  char* szSecurity;             // text stored after it
  uint32_t hfMessagePipe;       // handle given to every call of the message writer
};

static_assert(offsetof(bldginit, debug) == 24);
static_assert(offsetof(bldginit, pABORT) == 32);
static_assert(offsetof(bldginit, hfMessagePipe) == 80);

// 0 for success, also after a cancel (the cancel word stays set, so the
// caller sees it) and after information messages; a positive failure code;
// or -5730, -5812 or -5816.
QVX_API int16_t artconv(const bldginit* block);

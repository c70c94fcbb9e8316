// The intermediate stream's readers as the converters call them: on the
// byte input (b_getc, b_unget). The readers themselves are formats/icf's
// (qvx/icf/read.h, which describes each).
#pragma once
#include <cstdint>

#include "qvx/icf/read.h"

namespace qvx::filt {

using icf::ICF_ESC;
using icf::ICF_GS;
using icf::ICF_RS;
using icf::ICF_US;
using icf::IcfCodeToStr;
using icf::StrToIcfCode;

// The byte input as the readers' source.
icf::Source& ByteInput();

int32_t get_hex();
int32_t GetHex8();
int32_t get_dec();
int32_t get_long();
int32_t b_get1b();
void x_icf();
void x_icf2();
int32_t throwawy(int32_t code);
void ThrowAwayIcf(int32_t code);
int32_t tst_icf(int32_t code);
int32_t find_icf(int32_t code);

// At the start of a conversion: takes a leading DID record and keeps its
// number (IcfDocumentNumber); any other start stays in the input.
void chk_icf();
// The number of the stream's DID record: 0 when there was none.
int32_t IcfDocumentNumber();

}  // namespace qvx::filt

// The intermediate stream's readers: record codes, fields, skipping and look-ahead.
// The intermediate document stream: 8-bit text in which control records
// carry formatting, structure and objects. A record is ESC GS, a three-
// character code, fields ended by US (the last one may be ended by the RS
// itself) and RS; a field may hold a whole nested record.
//
// The readers below take their bytes from a Source and give bytes back to
// it, so a look-ahead leaves the input as it was. None of them reports an
// error: the end of input reads as -1.
#pragma once
#include <cstdint>
#include <string_view>

namespace qvx::icf {

// Where the readers take their bytes: the next byte (0-255, -1 at the end)
// and a byte given back, read again next (newest first).
class Source {
 public:
  virtual int get() = 0;
  virtual void unget(int c) = 0;

 protected:
  ~Source() = default;
};

enum IcfByte : int {
  ICF_ESC = 0x1B,  // begins a record
  ICF_GS = 0x1D,   // second byte of every record
  ICF_RS = 0x1E,   // ends a record
  ICF_US = 0x1F,   // ends a field
};

// ---- record codes ---------------------------------------------------------------
// Packs the first three characters of `text` into 16 bits: two capital
// letters, then a capital letter, a digit or a space. Any other character
// (or a text shorter than three) gives -1, the unknown code.
int32_t StrToIcfCode(std::string_view text);
// The three characters of a packed code, NUL-ended, in one of 16 buffers
// used in turn (valid until 16 further calls). Parts outside the code
// alphabet read as "?".
const char* IcfCodeToStr(int32_t code);

// ---- fields -------------------------------------------------------------------------
// Numbers saturate at INT32_MAX however long the digit run; -1 is "no value".
// A hexadecimal field: other characters are ignored. US gives the value
// (0 allowed); RS (pushed back) and the end of input give it, or -1 when
// it is below 1.
int32_t get_hex(Source& in);
// At most two characters as one hexadecimal byte: US ends it early and is
// consumed, RS ends it early and is pushed back; -1 when nothing was read
// or at the end of input.
int32_t GetHex8(Source& in);
// A decimal field (other characters, a minus too, are ignored). US gives
// the value (0 without digits); RS (pushed back) gives -1 without digits,
// else the value; the end of input gives the value, or -1 below 1.
int32_t get_dec(Source& in);
// As get_dec, but at RS or the end of input a value of 0 reads as -1.
int32_t get_long(Source& in);
// A one-character field: the last character before the US (0 for none); a
// nested record counts as "."; RS (pushed back) or the end of input: -1.
int32_t b_get1b(Source& in);

// ---- skipping -----------------------------------------------------------------------
// Skips the rest of the current record, nested records included, up to and
// including the RS that closes it (or to the end of input).
void x_icf(Source& in);
// Skips to and including the next RS, without counting nesting.
void x_icf2(Source& in);
// When the next record is `code`, skips it whole and answers 0; otherwise
// the input stays as it was and the answer is -1.
int32_t throwawy(Source& in, int32_t code);
// Discards input up to and including the next record of `code` (or to the
// end of input).
void ThrowAwayIcf(Source& in, int32_t code);

// ---- look-ahead (the input is left unchanged) -----------------------------------------
// 0 when the next five bytes are a record head (any byte, GS, the code).
int32_t tst_icf(Source& in, int32_t code);
// 0 when a record of `code` begins within the next 30 bytes, after text
// perhaps; only the first ESC met counts.
int32_t find_icf(Source& in, int32_t code);

// At the start of a stream: takes a leading DID record and answers its
// number; any other start stays in the input and answers 0.
int32_t chk_icf(Source& in);

}  // namespace qvx::icf

// The converter's string service: every text of the converter passes
// through these operations. Texts are 8-bit strings ended by a zero byte;
// the conversions between the input's form, the converter's form and the
// output's form are plain copies, and the service's "open" only hands out a
// token that the other operations take.
#pragma once
#include <cstddef>
#include <cstdint>

namespace qvx::conv {

// Sets *token to -1 (the service is open); a token that is already set is
// noted on standard output. Returns 0.
int32_t Scm_Sopen(int32_t size, int16_t codePage, const char* pattern, int32_t* token);
int32_t Scm_Sclose(int32_t token);
// Copies src into dst (input form to converter form / converter form to
// output form). Returns 0.
int32_t Scm_Xincpy(int32_t token, char* dst, const char* src);
int32_t Scm_Xoutcpy(int32_t token, char* dst, const char* src);
// The upper case of an 8-bit character (the C library's table).
int Scm_Uniupper(int32_t token, int ch);

// Comparisons answer <0, 0 or >0; bytes compare as unsigned values.
int CmnUniCmp(const char* a, const char* b);
int CmnUniCmpi(int32_t token, const char* a, const char* b);  // letters folded
int CmnUniCmpn(const char* a, const char* b, uint16_t n);
// At most n characters, each byte 0x61-0x7F folded to that byte minus 0x20
// (letters and also "{|}~" and DEL); bytes from 0x80 up compare as they are.
int CmnUniCmpni(int32_t token, const char* a, const char* b, uint16_t n);
// The fold needs no open service: a caller without a token at hand passes
// this one.
inline constexpr int32_t kNoToken = 0;
size_t CmnUniLen(const char* s);
void CmnUniCpy(char* dst, const char* src);
// Copies at most n characters and pads with zero bytes up to n; adds no
// terminator when src is longer (as strncpy). Returns dst.
char* CmnUniCpyn(char* dst, const char* src, uint16_t n);
void CmnUniCat(char* dst, const char* src);
// Appends at most n characters of src and a terminator.
void CmnUniCatn(char* dst, const char* src, uint16_t n);

}  // namespace qvx::conv

// Services every converter of the filter family uses: progress counting,
// unknown-record handling, temporary names and files, the end-of-conversion
// shut-down, a tracked allocator and case-insensitive text functions.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qvx::filt {

// ---- progress ------------------------------------------------------------------
// Starts counting an input of `total` bytes; the pass number chooses the
// display mode and tells err_exit that the converter writes its output.
int dspinit(int64_t total, int ignored, int pass);
void dspcheck(int64_t bytes);
void DispDotUpdate();
void dsppad();
int64_t dspbytes();
void incbytes(int64_t bytes);
int GetCurrentPercentComplete();
int GetConverterSidePassNumber();
// One input byte taken by the byte input: advances the count by one step.
void CountInputByte();

// ---- records no handler knows ------------------------------------------------------
int exopen(std::string_view name);
void exclose();
// `code`: the three code characters of a record whose ESC, GS and code were
// read; skips the record and overwrites code[0] with RS. Answers 0, or 7 when
// the exception list can't be written.
int except(int ignored1, int ignored2, char* code);
void ex_put(int c);

// ---- temporary files ---------------------------------------------------------------
// A new temporary name in the folder of `templ`, reserved by creating the
// file. Answers 0, or -1 when no name can be had (an unwritable folder).
int gen_fnam(std::string_view templ, std::string& out);
void AddTempFileName(std::string_view name);
void RemoveTempFiles();

// ---- end of a conversion ----------------------------------------------------------
void LocalShutDown();
void GlobalShutDown();
// Back to the state of a freshly loaded filter (every conversion ends with
// it); frees every tracked block.
void ResetServices();

// ---- tracked allocator ----------------------------------------------------------------
void* J7Jmalloc(size_t size);
// A pointer the allocator doesn't know is ignored.
void J7Jfree(void* block);
void J7JFreeAll();
int J7JMemCheck();  // 1 while any tracked block is held

// ---- text -----------------------------------------------------------------------------
const char* strstri(const char* text, const char* part);
int yn_strcmpi(const char* text, const char* prefix);
int to_up(int c);

}  // namespace qvx::filt

// The filter's operating-system layer: file functions routed to the block
// stream, the caller's file-operation table or the file system; the purge
// list of a conversion's temporary files; other filter libraries and the
// recogniser; small services.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "qvx/j7j.h"

namespace qvx::filt {

// ---- block streaming --------------------------------------------------------
// While BlockMode is 1 the intermediate file is the caller's block stream: its
// opens (modes 1 and 2) answer kBlockStreamFile and its bytes go through the
// block-stream functions set here.
constexpr int32_t kBlockStreamFile = 999;
extern int32_t BlockMode;
struct BlockStreamIo {
  int32_t (*read)(void* buffer, int32_t count);         // next bytes of the caller's blocks
  int32_t (*write)(const void* buffer, int32_t count);  // bytes handed to the caller
};
void SetBlockStreamIo(const BlockStreamIo* io);

// ---- files -------------------------------------------------------------------
// File values: -1 is a failure. Modes: 1 read, 2 create or truncate, 3 read and
// write (created when absent), 4 append (as 3, positioned at the end), 5 create
// new only. kind 3 marks a temporary file, removed at the end of the conversion.
int32_t bf_open(std::string_view name, int mode);
int32_t J7Jopen(std::string_view name, int mode, int kind);
int32_t IFSopen(std::string_view name, int mode, int kind);  // caller's table: slot number
int32_t J7Jread(int32_t file, void* buffer, int32_t count);
int32_t J7Jwrite(int32_t file, const void* buffer, int32_t count);
int32_t J7Jclose(int32_t file);
int64_t J7Jlseek(int32_t file, int64_t offset, int origin);
int32_t J7Junlink(std::string_view name);
// Cuts an open file to `length` bytes: 0, or -1 where the file can't be cut
// (the caller's table and the block stream have no such operation).
int32_t TruncateFile(int32_t file, int64_t length);
int32_t J7Jrename(std::string_view from, std::string_view to);
int64_t GETSIZE(std::string_view name);
int32_t CheckExist(std::string_view name);  // 0 exists, -1 not

// ---- purge list --------------------------------------------------------------
void ClearPurgeList();
void LogPurgeableFileName(std::string_view name, int32_t file);
void LogOpenFileHandle(int32_t file);
void LogPurgeableFileClose(int32_t file);
void LogPurgeableFileUnlink(std::string_view name);
void RemovePurgeableFiles();

// ---- other filter libraries and the recogniser --------------------------------
// Folders searched for sub-filters and the recogniser, in order: the "E="
// folder, this library's own folder, the current folder.
// direction 0 is "from", any other value "to".
int MakeGraphConvName(std::string& target, int number, int direction);
int CheckGraphicConvExist(int number, int direction);
int ConvertGraphicFile(int number, int direction, const char* first, const char* second,
                       const char* version);
// The size a sub-conversion reported for the picture it converted.
extern J7JGraphicExtents GraphicObjectExtents;
// Takes the text behind "/GEX" (an address in decimal, "=" allowed before it).
void SetGraphicsExtentsPointer(std::string_view text);
void SetGraphicsExtents(int32_t width, int32_t height);
// The document type number of a file (0 when unknown) and its sub-type.
int32_t J7JGetFileFormat(std::string_view file, int32_t* subtype);
// This filter library's own folder (empty when unknown).
std::string ComputeMyName();

// ---- small services ------------------------------------------------------------
void* OSDirectMalloc(size_t size);
void OSDirectFree(void* block);

struct ClockRecord {
  uint8_t dayOfWeek;   // 0 Sunday
  uint8_t year;        // year - 1980
  uint8_t month;       // 1-12
  uint8_t day;
  uint8_t hour;
  uint8_t minute;
  uint8_t second;
  uint8_t millisLow;   // low byte of the milliseconds
};
void getclk(ClockRecord& record);

int GetCurrentCodePage();
int GetMaxFilenmLen();
// part 0: the file name up to its first "."; 1: the folder with its trailing
// separator; 2: the extension after the last "." of the name. Answers 0.
int GetFileName(std::string& target, std::string_view path, int part);
// Appends folder, name and, when ext is not empty, "." and ext to target.
void BuildFileName(std::string_view folder, std::string_view name, std::string_view ext,
                   std::string& target);
char* j7j_strrev(char* text);
uint16_t irev(uint16_t value, int swap);
uint32_t lrev(uint32_t value, int swap);

// Far blocks: from the caller's allocator when one was given, else the heap.
void* FarMalloc(size_t size);
void FarFree(void* block);
// Copy a NUL-ended text into a target of `size` bytes (always ended).
void NearFarCopy(const char* source, char* target, size_t size);
void FarNearCopy(const char* source, char* target, size_t size);
int fnstrcmp(const char* a, const char* b);  // 0 equal, else 1
size_t fstrlen(const char* text);
void ErrorMesg();

}  // namespace qvx::filt

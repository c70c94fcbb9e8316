// The rules library: rules files of every level read into, and written from,
// the rules in memory (qvx/buildcmn/rulesdata.h).
//
// A rules file is a framed record file: header "BR", the kind ("20", "WP",
// "MW" or "GN" for kinds 0 to 3), the level ("02" today, "11" for the old
// level 1.1) and a zero word; then a code page record, the group records of
// each section each followed by its items, and the end record.
#pragma once

#include <cstdint>
#include <cstdio>

#include "qvx/export.h"
#include "qvx/buildcmn/rulesdata.h"
#include "qvx/msgnumbers.h"

// Result codes.
inline constexpr uint16_t QVX_RULES_OK = 0;
inline constexpr uint16_t QVX_RULES_ENDWRITE = 1;     // the end record could not be written
inline constexpr uint16_t QVX_RULES_WRITE = 112;      // a record could not be written
inline constexpr uint16_t QVX_RULES_MEMORY = qvx::msgno::kNotEnoughMemoryIsAvailableToContinue;  // out of memory
inline constexpr uint16_t QVX_RULES_OPEN =
    qvx::msgno::kRulesFileCannotBeOpened;                                        // the file cannot be opened or created
inline constexpr uint16_t QVX_RULES_NOTRULES = qvx::msgno::kFileIsNotRulesFile;  // not a rules file
inline constexpr uint16_t QVX_RULES_DAMAGED =
    qvx::msgno::kRulesFileCannotBeReadOrIsDamaged;                                   // a damaged file or a wrong record
inline constexpr uint16_t QVX_RULES_LEVEL = qvx::msgno::kRulesFileIsOfAnotherLevel;  // a rules file of another level

// Reads only the header: *kind gets 0 to 3. The level is not looked at.
QVX_API uint16_t QueryRulesFileType(const char* path, uint16_t* kind, uint16_t ignored);

// Reads a current-level file into rules (made empty by InitRULESDATA), then
// appends the style names of QUARN7EXCLUDE to its comment list. On failure
// rules holds what was read so far; the caller frees it.
QVX_API uint16_t GetRulesFileData(const char* path, RULESDATA* rules, uint16_t ignored);

// Writes rules as a current-level file of kind "20". The file is written
// beside the target under another name and renamed over it, so a failed
// write leaves an earlier file untouched.
QVX_API uint16_t WriteRulesFileData(const char* path, RULESDATA* rules, uint16_t ignored);

// Writes rules to an open binary file; the comment and ignore lists are
// not stored.
QVX_API uint16_t SaveRULESINFOData(FILE* file, RULESDATA* rules, uint16_t ignored);

// Reads a level 1.1 or 2.0 file and converts it into rules (made empty by
// InitRULESDATA beforehand).
QVX_API uint16_t ReadOldRulesData(const char* path, RULESDATA* rules);

// Set every list head to null; the code page is left to the reader.
QVX_API void InitRULESDATA(RULESDATA* rules);
QVX_API void InitRULESDATA20(RULESDATA20* rules);
QVX_API void InitRULESDATA11(RULESDATA11* rules);

// Free every item of every list, then the block itself (a _Q7Malloc or
// _Q7Calloc block). The heads are not cleared. Null is ignored.
QVX_API void FreeRULESDATA(RULESDATA* rules);
QVX_API void FreeRULESDATA20(RULESDATA20* rules);
QVX_API void FreeRULESDATA11(RULESDATA11* rules);

// A RULESINFO with its window part and an empty RULESDATA; null when memory
// runs out (nothing left allocated).
QVX_API RULESINFO* AllocateNewRULESINFO(void);
// Empties the file name and the description; returns 0.
QVX_API uint16_t InitRulesInfo(RULESINFO* info);
// Frees the rules, the window part and the record.
QVX_API void FreeRULESINFO(RULESINFO* info);

// Settings of the build tools for one user (directories, current notebook,
// language, code page, reader program), kept in the per-user settings store
// (qvx/settingsstore.h), which is filled from the default user's values at
// first use.
#pragma once
#include <cstdint>

#include "qvx/export.h"
#include "qvx/buildcmn/records.h"

// The section name the settings calls pass; the store does not use it.
#define QVX_INI_SECTION "ZEV_Quarn7"

// An open settings key.
typedef struct QvxIniKey* HQVXINI;

// A zeroed SETINFO with zeroed DEFAULTINFO and SKIM4INFO, or null (nothing
// left allocated).
QVX_API SETINFO* InitSetInfo(void);
// A zeroed MODULEINFO, or null.
QVX_API MODULEINFO* GetInitModuleInfo(void);
// Frees the three blocks of InitSetInfo; accepts null.
QVX_API void FreeSetInfo(SETINFO* settings);

// Reads every setting (defaults for missing values; directories end with
// exactly one "/"). programPath gives the fallback install and DLL
// directory (its folder, else the folder of the running program).
// QUARN7BIN, when set, is both. 0, or 1 when the keys cannot be had.
QVX_API uint16_t ReadIni(const char* programPath, SETINFO* settings);
// Writes the user's values (never the install and DLL directories): 0, or 1
// after message 1064 (keys cannot be had) or 1066 (a value cannot be
// written).
QVX_API uint16_t WriteIni(SETINFO* settings);

// 1 when path names one of the settings' own files (the user's, the
// default user's, their lock), through links too; else 0.
QVX_API int32_t QvxIsSettingsFile(const char* path);

// Opens the user's and the default user's keys, setting up the user's key
// from the default user's values at first use (once, under the named
// mutex). 1 with both keys open, 0 on failure.
QVX_API int GetRegistryKey(SETINFO* settings, HQVXINI* userKey, HQVXINI* defaultKey);
// The value as a NUL-terminated string when it exists and fits in size-1
// bytes; otherwise the default (cut to fit). Returns 0.
QVX_API uint16_t QvxQueryProfileString(HQVXINI key, const char* section, const char* name,
                                       const char* deflt, char* buffer, uint32_t size);
// 0, or 1 when the value cannot be set.
QVX_API uint16_t QvxWriteProfileString(HQVXINI key, const char* section, const char* name,
                                       const char* text);
// Closes a key (null is ignored): 0.
QVX_API uint32_t QvxCloseIni(HQVXINI key);

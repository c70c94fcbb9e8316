// The kernel's part of a conversion's context (FilterCore, core.h).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "qvx/filt/kernel.h"
#include "qvx/filt/oslayer.h"

namespace qvx::filt {

// One purge-list entry: an open file value (-1 none) and the name of a
// temporary file to delete (none when empty).
struct PurgeEntry {
  int32_t file = -1;
  std::optional<std::string> name;
};

// What the filter found of its output document when it first opened it, so
// that a failed "to" conversion gives the caller's file back as it was.
struct OutputGuard {
  bool opened = false;       // the filter opened the output for writing
  bool onFileSystem = false; // through the file system (the caller's table can't truncate)
  bool existed = false;      // the file was there before
  int64_t length = 0;        // its length right after the open
};

struct LoadingState;

struct KernelState {
  bool running = false;
  bool ending = false;  // err_exit's clean-up is under way
  Direction direction = Direction::To;

  // The argument vector: texts and the pointers handed to the converter main.
  std::vector<std::string> args;
  std::vector<char*> argv;
  std::string outputName;  // the conversion's output document ("to" direction)

  AnyProc dspRoutine = nullptr;
  AnyProc subDspRoutine = nullptr;
  bool withInstance = false;
  intptr_t thisPtr = 0;
  bool ifsMode = false;
  J7JIfsProc ifs[J7J_IFS_SLOTS + 1] = {};  // null-ended copy of the caller's table
  J7JMemFn memRoutine = nullptr;
  int percent = 0;

  std::vector<intptr_t> callerFiles;  // caller's file values by slot - 1; 0 = free
  std::vector<PurgeEntry> purge;
  std::vector<int32_t> openFiles;     // -1 = free
  OutputGuard output;
  uint64_t extentsAddress = 0;        // where SetGraphicsExtents writes (registered only)
};

// Calls a status routine in the form the caller handed it over.
int32_t CallStatusRoutine(const KernelState& k, AnyProc routine, int32_t percent);
int32_t CallStatusRoutine(bool withInstance, intptr_t instance, AnyProc routine,
                          int32_t percent);
// The hand-over of a conversion that finds the library busy to the helper
// program: a whole conversion, or a block conversion whose handle is the
// hand-over's record (0 when it can't be started).
int32_t ConvertInstance(const ConversionCall& call);
intptr_t StartBlockInstance(const ConversionCall& call);
bool IsBlockInstance(intptr_t handle);
int32_t PutBlockInstance(const void* block, int32_t length, intptr_t handle);
int32_t GetBlockInstance(void* buffer, int32_t size, intptr_t handle);
int32_t StopBlockInstance(intptr_t handle);
// The filter information pairs of the plug-in's string table.
struct InfoPair {
  std::string name;
  std::string value;
};
std::vector<InfoPair> LoadJ7JStrings(const LoadingState& loading, const FilterDefinition& filter);
// Output protection of a failed "to" conversion.
void NoteOutputOpen(KernelState& k, std::string_view name, int mode, bool existed,
                    bool onFileSystem, int32_t file);
void RestoreOutput(KernelState& k);
// A file cut back to the length it had, or removed when it wasn't there.
void RestoreFileAsFound(const std::string& name, bool existed, int64_t length);
// An address as the options carry it: unsigned decimal, digits only.
bool ParseAddress(std::string_view text, uint64_t& address);

}  // namespace qvx::filt

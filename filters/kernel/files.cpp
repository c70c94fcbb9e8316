// The file functions of a filter. Each goes, in this order, to the caller's
// block stream (the intermediate file while BlockMode is 1), to the caller's
// file-operation table, or to the file system.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "qvx/filt/settings.h"
#include "qvx/os.h"
#include "core.h"

namespace qvx::filt {

// Opening yields a number that the read, write, seek and close functions each route afresh:
// kBlockStreamFile, a one-based index into callerFiles, or a plain descriptor. The route is not
// stored with the number, so BlockMode and the table's open slot must stay as they are between an
// open and its close. J7Jopen also feeds the purge log, and the opens that pass through routedOpen
// report to NoteOutputOpen, whose record of a "to" conversion's output is what RestoreOutput works
// from.
int32_t BlockMode = 0;

namespace {

// The open slot alone decides how file numbers are read. With it filled, an empty read, write or
// seek slot fails with -1 and never falls through to the file system, where the same number would
// mean an unrelated descriptor.
bool callerOpens(const KernelState& k) { return k.ifsMode && k.ifs[J7J_IFS_OPEN]; }

// Null when BlockMode is not 1 and also when no callbacks were set, so one test covers both.
const BlockStreamIo* blockStream(const FilterCore& core) {
  return BlockMode == 1 ? core.loading.blockIo : nullptr;
}

bool isBlockFile(const FilterCore& core, int32_t file) {
  return blockStream(core) && file == kBlockStreamFile;
}

bool isIntermediate(const FilterCore& core, std::string_view name) {
  return name == core.utils.settings.intermediateName;
}

// Calls slot `slot` of the caller's table, with the instance value first when
// the table came with one.
template <typename Plain, typename Inst, typename... Args>
auto callSlot(const KernelState& k, int slot, Args... args) {
  // The slot is cast unchecked: the caller tests it for null first, and Plain and Inst must be the
  // signatures of that very slot.
  if (k.withInstance) return reinterpret_cast<Inst>(k.ifs[slot])(k.thisPtr, args...);
  return reinterpret_cast<Plain>(k.ifs[slot])(args...);
}

// The caller's value of a file opened through its table; 0 when none.
intptr_t callerValue(const KernelState& k, int32_t file) {
  // File 1 is callerFiles[0]. A closed file's slot holds 0, so it gets the same answer as a number
  // out of range.
  if (file < 1 || static_cast<size_t>(file) > k.callerFiles.size()) return 0;
  return k.callerFiles[file - 1];
}

// Mode 1 needs an existing file, 2 empties or creates one, 3 keeps the contents and starts at the
// beginning, 4 does the same but starts at the end, and 5 fails when the file exists.
int32_t fsOpen(const std::string& name, int mode) {
  int flags;
  switch (mode) {
    case 1: flags = O_RDONLY; break;
    case 2: flags = O_RDWR | O_CREAT | O_TRUNC; break;
    case 3:
    case 4: flags = O_RDWR | O_CREAT; break;
    case 5: flags = O_RDWR | O_CREAT | O_EXCL; break;
    default: return -1;
  }
  // Close-on-exec keeps the descriptor out of programs this process starts.
  int fd = qvx::os::openFile(name.c_str(), flags | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  // The position is set once, without O_APPEND, so a later seek can still move writes elsewhere.
  if (mode == 4 && ::lseek(fd, 0, SEEK_END) < 0) {
    qvx::os::closeFile(fd);
    return -1;
  }
  return fd;
}

// Moves the whole count: a short read means the end of the file.
int32_t fsRead(int32_t fd, void* buffer, int32_t count) {
  auto* at = static_cast<unsigned char*>(buffer);
  int32_t done = 0;
  while (done < count) {
    ssize_t got = qvx::os::readFile(fd, at + done, static_cast<size_t>(count - done));
    if (got < 0 && errno == EINTR) continue;
    // Bytes already read win over the error: 300 of 1000 bytes followed by a failure answers 300.
    if (got < 0) return done > 0 ? done : -1;
    if (got == 0) break;
    done += static_cast<int32_t>(got);
  }
  return done;
}

// Moves the whole count; a full disk answers 0, any other failure -1.
int32_t fsWrite(int32_t fd, const void* buffer, int32_t count) {
  if (count <= 0) return 0;
  if (qvx::os::writeFile(fd, buffer, static_cast<size_t>(count))) return count;
  // This reads the errno left by the write, so no other call may come in between.
  return errno == ENOSPC || errno == EDQUOT ? 0 : -1;
}

bool fsExists(const std::string& name) {
  struct stat info {};
  return ::stat(name.c_str(), &info) == 0;
}

int32_t callerOpen(KernelState& k, const std::string& path, int mode, int kind) {
  if (!k.ifsMode || !k.ifs[J7J_IFS_OPEN]) return -1;
  intptr_t value = callSlot<J7JIfsOpenFn, J7JIfsOpenInstFn>(k, J7J_IFS_OPEN, path.c_str(),
                                                            int32_t{mode}, int32_t{kind});
  // Both values count as a failed open. Zero could not be stored anyway, since it marks a free
  // slot.
  if (value == 0 || value == -1) return -1;
  // The table grows: no open is lost for want of a slot.
  for (size_t i = 0; i < k.callerFiles.size(); ++i) {
    // The lowest free slot is reused: after file 2 of 3 is closed, the next open is file 2 again.
    if (k.callerFiles[i] == 0) {
      k.callerFiles[i] = value;
      return static_cast<int32_t>(i + 1);
    }
  }
  k.callerFiles.push_back(value);
  return static_cast<int32_t>(k.callerFiles.size());
}

int32_t routedOpen(FilterCore& core, std::string_view name, int mode, int kind) {
  KernelState& k = core.kernel;
  std::string path(name);
  // Only modes 1 and 2 reach the block stream; other modes on the intermediate name go on to the
  // table or the file system.
  if (blockStream(core) && (mode == 1 || mode == 2) && isIntermediate(core, path))
    return kBlockStreamFile;
  if (mode < 1 || mode > 5) return -1;
  if (callerOpens(k)) {
    int32_t file = callerOpen(k, path, mode, kind);
    // With onFileSystem false, RestoreOutput leaves this output alone.
    NoteOutputOpen(k, path, mode, false, false, file);
    return file;
  }
  // This must be asked before the open, which may itself create the file.
  bool existed = fsExists(path);
  int32_t file = fsOpen(path, mode);
  NoteOutputOpen(k, path, mode, existed, true, file);
  return file;
}

// The intermediate file is kept when the options say so, while it is the
// caller's block stream, and always as the input of a "to" conversion.
bool keepsIntermediate(const FilterCore& core) {
  if (core.utils.settings.deleteICFFile == 0) return true;
  if (blockStream(core)) return true;
  return core.kernel.running && core.kernel.direction == Direction::To;
}

}  // namespace

void SetBlockStreamIo(const BlockStreamIo* io) { Core().loading.blockIo = io; }

// Goes straight to the caller's table: without one it answers -1, with no fallback and no note of
// the output.
int32_t IFSopen(std::string_view name, int mode, int kind) {
  return callerOpen(Core().kernel, std::string(name), mode, kind);
}

int32_t bf_open(std::string_view name, int mode) { return routedOpen(Core(), name, mode, 0); }

int32_t J7Jopen(std::string_view name, int mode, int kind) {
  FilterCore& core = Core();
  LogPurgeableFileUnlink(name);
  int32_t file = routedOpen(core, name, mode, kind);
  if (file == -1) return -1;
  // File numbers are reused after a close, so an older purge entry with this number is set to -1
  // first, leaving the new entry as the one that carries it.
  if ((mode == 2 || mode == 3) && kind == 3) {
    // A temporary file: removed at the end of the conversion.
    for (PurgeEntry& entry : core.kernel.purge)
      if (entry.file == file) entry.file = -1;
    LogPurgeableFileName(name, file);
  } else {
    LogOpenFileHandle(file);
  }
  return file;
}

int32_t J7Jread(int32_t file, void* buffer, int32_t count) {
  const FilterCore& core = Core();
  const KernelState& k = core.kernel;
  // A null buffer is accepted only with a count of 0.
  if (count < 0 || (!buffer && count > 0)) return -1;
  if (isBlockFile(core, file)) {
    const BlockStreamIo* io = blockStream(core);
    return io->read ? io->read(buffer, count) : -1;
  }
  if (callerOpens(k)) {
    intptr_t value = callerValue(k, file);
    if (!value || !k.ifs[J7J_IFS_READ]) return -1;
    return callSlot<J7JIfsReadFn, J7JIfsReadInstFn>(k, J7J_IFS_READ, value, buffer, count);
  }
  return fsRead(file, buffer, count);
}

int32_t J7Jwrite(int32_t file, const void* buffer, int32_t count) {
  const FilterCore& core = Core();
  const KernelState& k = core.kernel;
  if (count < 0 || (!buffer && count > 0)) return -1;
  if (isBlockFile(core, file)) {
    const BlockStreamIo* io = blockStream(core);
    return io->write ? io->write(buffer, count) : -1;
  }
  if (callerOpens(k)) {
    intptr_t value = callerValue(k, file);
    if (!value || !k.ifs[J7J_IFS_WRITE]) return -1;
    return callSlot<J7JIfsWriteFn, J7JIfsWriteInstFn>(k, J7J_IFS_WRITE, value, buffer, count);
  }
  return fsWrite(file, buffer, count);
}

int32_t J7Jclose(int32_t file) {
  FilterCore& core = Core();
  KernelState& k = core.kernel;
  // The value of a failed open may be closed without harm.
  if (file == -1) return 0;
  LogPurgeableFileClose(file);
  if (isBlockFile(core, file)) return 0;
  if (callerOpens(k)) {
    intptr_t value = callerValue(k, file);
    if (!value) return 0;
    if (k.ifs[J7J_IFS_CLOSE]) callSlot<J7JIfsCloseFn, J7JIfsCloseInstFn>(k, J7J_IFS_CLOSE, value);
    // Zero frees the slot for the next open and keeps a second close from reaching the caller's
    // table again. It happens even when the table has no close function.
    k.callerFiles[file - 1] = 0;
    return 0;
  }
  if (file >= 0) qvx::os::closeFile(file);
  return 0;
}

int64_t J7Jlseek(int32_t file, int64_t offset, int origin) {
  const FilterCore& core = Core();
  const KernelState& k = core.kernel;
  // The block stream has no position to move. The range check on origin also keeps the index into
  // kWhence valid.
  if (origin < 0 || origin > 2 || isBlockFile(core, file)) return -1;
  if (callerOpens(k)) {
    intptr_t value = callerValue(k, file);
    if (!value || !k.ifs[J7J_IFS_SEEK]) return -1;
    return callSlot<J7JIfsSeekFn, J7JIfsSeekInstFn>(k, J7J_IFS_SEEK, value, offset, int32_t{origin});
  }
  static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  off_t position = ::lseek(file, static_cast<off_t>(offset), kWhence[origin]);
  return position < 0 ? -1 : static_cast<int64_t>(position);
}

int32_t J7Junlink(std::string_view name) {
  const FilterCore& core = Core();
  const KernelState& k = core.kernel;
  std::string path(name);
  // A kept file answers 0 just like a removed one, and the return comes before the purge log is
  // told of a removal.
  if (isIntermediate(core, path) && keepsIntermediate(core)) return 0;
  // The functions that take a name test their own slot, not the open slot, so a table without a
  // delete function leaves removal to the file system.
  if (k.ifsMode && k.ifs[J7J_IFS_DELETE])
    callSlot<J7JIfsDeleteFn, J7JIfsDeleteInstFn>(k, J7J_IFS_DELETE, path.c_str());
  else
    qvx::os::removeFile(path.c_str());
  LogPurgeableFileUnlink(path);
  return 0;
}

int32_t TruncateFile(int32_t file, int64_t length) {
  const FilterCore& core = Core();
  // There is no table slot for cutting a file, so only plain descriptors are accepted.
  if (isBlockFile(core, file) || callerOpens(core.kernel) || length < 0) return -1;
  return ::ftruncate(file, static_cast<off_t>(length)) == 0 ? 0 : -1;
}

int32_t J7Jrename(std::string_view from, std::string_view to) {
  std::string oldName(from), newName(to);
  return qvx::os::renameFile(oldName.c_str(), newName.c_str()) == 0 ? 0 : -1;
}

int64_t GETSIZE(std::string_view name) {
  const KernelState& k = Core().kernel;
  std::string path(name);
  if (k.ifsMode && k.ifs[J7J_IFS_SIZE])
    return callSlot<J7JIfsSizeFn, J7JIfsSizeInstFn>(k, J7J_IFS_SIZE, path.c_str());
  struct stat info {};
  // A file that cannot be examined gives 0, the same as an empty one; CheckExist tells them apart.
  if (::stat(path.c_str(), &info) != 0) return 0;
  return static_cast<int64_t>(info.st_size);
}

int32_t CheckExist(std::string_view name) {
  const KernelState& k = Core().kernel;
  std::string path(name);
  if (k.ifsMode && k.ifs[J7J_IFS_EXISTS])
    return callSlot<J7JIfsExistsFn, J7JIfsExistsInstFn>(k, J7J_IFS_EXISTS, path.c_str(), 0) == 0
               ? 0
               : -1;
  return fsExists(path) ? 0 : -1;
}

void NoteOutputOpen(KernelState& k, std::string_view name, int mode, bool existed,
                    bool onFileSystem, int32_t file) {
  OutputGuard& guard = k.output;
  // Only the first writing open counts: a later one would find what the conversion itself has
  // written.
  if (guard.opened || file == -1 || mode == 1 || !k.running || k.direction != Direction::To ||
      name != k.outputName)
    return;
  guard.opened = true;
  guard.onFileSystem = onFileSystem;
  guard.existed = existed;
  if (onFileSystem) {
    struct stat info {};
    // Measured after the open: mode 2 has already emptied the file and gives 0, while mode 4 on a
    // 500-byte file gives 500, the length RestoreOutput cuts back to.
    guard.length = ::fstat(file, &info) == 0 ? static_cast<int64_t>(info.st_size) : 0;
  }
}

// A failed "to" conversion gives the caller's output back as the filter found
// it: a file that was there is cut back to its length at open (the caller's
// head stays), one the filter created is removed.
void RestoreOutput(KernelState& k) {
  const OutputGuard& guard = k.output;
  // Without a recorded open there is nothing to undo, and the name must not be touched.
  if (!guard.opened || !guard.onFileSystem) return;
  RestoreFileAsFound(k.outputName, guard.existed, guard.length);
  if (!guard.existed) LogPurgeableFileUnlink(k.outputName);
}

// Works by name, so it needs no open descriptor. The result is not reported.
void RestoreFileAsFound(const std::string& name, bool existed, int64_t length) {
  if (existed)
    (void)::truncate(name.c_str(), static_cast<off_t>(length));
  else
    qvx::os::removeFile(name.c_str());
}

}  // namespace qvx::filt

// The purge list: every file a conversion leaves open is closed and every
// temporary file it logged is deleted at its end. The list grows as needed,
// so no file escapes the clean-up.
#include "qvx/filt/settings.h"
#include "core.h"

namespace qvx::filt {

void ClearPurgeList() {
  KernelState& k = Core().kernel;
  k.purge.clear();
  k.openFiles.clear();
}

void LogPurgeableFileName(std::string_view name, int32_t file) {
  std::vector<PurgeEntry>& purge = Core().kernel.purge;
  for (PurgeEntry& entry : purge) {
    if (entry.name && *entry.name == name) {
      entry.file = file;
      return;
    }
  }
  for (PurgeEntry& entry : purge) {
    if (entry.file == -1 && !entry.name) {
      entry.file = file;
      entry.name = std::string(name);
      return;
    }
  }
  purge.push_back({file, std::string(name)});
}

void LogOpenFileHandle(int32_t file) {
  std::vector<int32_t>& open = Core().kernel.openFiles;
  for (int32_t known : open)
    if (known == file) return;
  for (int32_t& slot : open) {
    if (slot == -1) {
      slot = file;
      return;
    }
  }
  open.push_back(file);
}

void LogPurgeableFileClose(int32_t file) {
  KernelState& k = Core().kernel;
  for (PurgeEntry& entry : k.purge) {
    if (entry.file == file) {
      entry.file = -1;
      return;
    }
  }
  for (int32_t& slot : k.openFiles) {
    if (slot == file) {
      slot = -1;
      return;
    }
  }
}

void LogPurgeableFileUnlink(std::string_view name) {
  for (PurgeEntry& entry : Core().kernel.purge) {
    if (entry.name && *entry.name == name) {
      entry.name.reset();
      return;
    }
  }
}

void RemovePurgeableFiles() {
  FilterCore& core = Core();
  KernelState& k = core.kernel;
  const std::string& intermediate = core.utils.settings.intermediateName;
  // By index: closing and deleting update the entries in place.
  for (size_t i = 0; i < k.purge.size(); ++i) {
    if (k.purge[i].file != -1) J7Jclose(k.purge[i].file);
    if (k.purge[i].name && *k.purge[i].name != intermediate) {
      std::string name = *k.purge[i].name;
      J7Junlink(name);
    }
  }
  for (size_t i = 0; i < k.openFiles.size(); ++i)
    if (k.openFiles[i] != -1) J7Jclose(k.openFiles[i]);
  ClearPurgeList();
}

}  // namespace qvx::filt

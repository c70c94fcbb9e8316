// One picture filter module, loaded from the install folder for one call
// and unloaded after it.
#pragma once
#include <cstdint>
#include <string>

#include "qvx/bldginit.h"
#include "qvx/picfilter.h"

namespace qvx::artconv {

class FilterModule {
 public:
  FilterModule() = default;
  FilterModule(const FilterModule&) = delete;
  FilterModule& operator=(const FilterModule&) = delete;
  ~FilterModule();

  // Loads name ("ibbmp2.flt") from szInstallDir. 0, or -5730 with its
  // message ("%s %d": the module and the loader's code); no install folder
  // is -5730 too.
  int load(const bldginit& block, const char* name);
  // "GetFilterInfo" answered (2 import, 4 export), or -1 without the entry.
  int32_t kind();
  // The named entry, or null.
  void* entry(const char* name) const;
  // The entry `entryName` of a module of kind `wanted` (kQvxPicImportModule
  // or kQvxPicExportModule) that is to work on `file`; null, after the
  // message that says why, for a module of another kind or without it.
  void* entryOfKind(const bldginit& block, int32_t wanted, const char* entryName,
                    const std::string& file);
  QvxPicFilterData& data() { return data_; }

 private:
  void* handle_ = nullptr;
  std::string name_;  // as loaded, for the messages
  QvxPicFilterData data_{};
};

// Calls "GetFilterInfo" of module (2, 0, data, 0): its answer, -1 without
// the entry.
int32_t qvxGetFilterInfo(const FilterModule& module, QvxPicFilterData& data);

// A fresh, zeroed call block naming file (cut to fit).
QvxPicCallBlock callBlockFor(const std::string& file);

// Loads the export module name, checks its kind, and lets it write
// metafile to output. 0; -5730; -5732 for the wrong kind or a missing
// entry (after the message that says which); or the mapped filter code,
// whose message names output.
int qvxExportMetafile(const bldginit& block, const char* name, const std::string& output,
                      QvxPicMetafile& metafile);

}  // namespace qvx::artconv

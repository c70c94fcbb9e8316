// What each stand-in picture filter module does, by its name: the readers
// and the writer this system has, and "unsupported" for every other kind.
#include <map>

#include "picfilter.h"

namespace qvx::picfilter {

const Behaviour& behaviourOf(const std::string& name) {
  static const std::map<std::string, Behaviour> known = {
      {"ibbmp2", {kQvxPicImportModule, readBmp, nullptr}},
      {"ibgif2", {kQvxPicImportModule, readGif, nullptr}},
      {"ibpng2", {kQvxPicImportModule, readPng, nullptr}},
      {"ibjpg2", {kQvxPicImportModule, readJpeg, nullptr}},
      {"ibtif2", {kQvxPicImportModule, readTiff, nullptr}},
      {"emmet2", {kQvxPicExportModule, nullptr, writeMetafile}},
      {"emgdf2", {kQvxPicExportModule, nullptr, nullptr}},
      {"ebgif2", {kQvxPicExportModule, nullptr, nullptr}},
  };
  static const Behaviour importsNothing{kQvxPicImportModule, nullptr, nullptr};
  auto it = known.find(name);
  return it == known.end() ? importsNothing : it->second;
}

}  // namespace qvx::picfilter

// What the converter's fuzz targets share: one conversion's parameters over an input file in the scratch folder.
#pragma once
#include <cstdint>
#include <string>

#include "fuzzfile.h"
#include "qvx/bookconv/bookconv.h"

namespace qvx::fuzz {

// A conversion of `input` with tag characters "<" and ">" and the given tag
// type, its work files in the scratch folder, not in debug mode.
inline Q7BookInfo conversionOf(const std::string& input, int16_t tagType, BUILDINFO& build) {
  Q7BookInfo info{};
  info.pszInFile = input.c_str();
  info.sTagType = tagType;
  info.TagStart[0] = '<';
  info.TagEnd[0] = '>';
  info.sBookLevel = 12;
  info.pfAbortFlag = &build.fAbortFlag;
  info.szWorkDir = scratchFolder().c_str();
  info.szInstanceID = "BW000001";
  return info;
}

}  // namespace qvx::fuzz

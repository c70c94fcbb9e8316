// Code page 850 text in EBCDIC 500, as the index stores its words.
#pragma once
#include <string>

#include "qvx/codepage/codepage.h"

namespace qvx::bookidx::test {

inline std::basic_string<unsigned char> ebcText(const std::string& text) {
  std::basic_string<unsigned char> out;
  for (unsigned char c : text) out.push_back(qvx::codepage::kCp850ToEbcdic[c]);
  return out;
}

}  // namespace qvx::bookidx::test

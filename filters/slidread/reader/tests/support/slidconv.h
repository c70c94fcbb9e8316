// What the presentation reader's tests share: a presentation written to a
// file and run through a whole conversion of the reader in this process.
#pragma once
#include <cstdint>
#include <string>

#include "filter_test_support.h"
#include "cfbwriter.h"
#include "slidwriter.h"

namespace qvx::slid::test {

struct Converted {
  int32_t result = -1;
  bool outputKept = false;
  std::string output;
};

// Converts the file's bytes; `version` as the caller hands it (null: none).
Converted ConvertBytes(const filt::test::TempDir& dir, const std::string& bytes,
                       const char* version = nullptr);
Converted ConvertPresentation(const filt::test::TempDir& dir, const Presentation& p, bool compound,
                              const char* version = nullptr);

}  // namespace qvx::slid::test

// Test help: runs a committed table generator into a scratch folder, so a
// test can compare what it writes with the committed tables.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace qvx::testing {

// The text of a file under the source tree.
std::string readSourceFile(const std::string& relativePath);

// Runs tools/<script> (python3, iconv) into a scratch folder and returns the
// text of the file it wrote there; nullopt when python3 or iconv is missing.
std::optional<std::string> regenerate(const std::string& script, const std::string& file);

// The same for a generator that writes several files: one run, the texts of
// the given files in their order.
std::optional<std::vector<std::string>> regenerateAll(const std::string& script,
                                                      const std::vector<std::string>& files);

}  // namespace qvx::testing

// The files a user dictionary is saved to: target names and the access
// module's files written whole beside their target and renamed into place.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qvx::lex {
struct Context;
namespace userdict {

// `name` with the first extension of `kind` when its last part has none; a
// bare file name is taken in the current folder. False when it does not fit.
bool nameWithExtension(const Context& ctx, const char* name, uint8_t kind, char* out, size_t size);

// Replaces `target` by `bytes`: a temporary file in its folder renamed over
// it, so that any failure leaves the old file whole and no temporary file.
// 73; 48 the temporary file cannot be made; 58 it cannot be written.
uint16_t replaceWhole(const char* target, const std::vector<uint8_t>& bytes);

// Writes the access module's file `from` to `target` as a dictionary of
// that kind and language (the module keeps neither for the library's work
// dictionaries). 73; 58 `from` cannot be read or is damaged; or what
// replaceWhole answers.
uint16_t writeModuleFile(const char* from, const char* target, uint8_t kind, uint16_t language);
inline uint16_t stampModuleFile(const char* path, uint8_t kind, uint16_t language) {
  return writeModuleFile(path, path, kind, language);
}

}  // namespace userdict
}  // namespace qvx::lex

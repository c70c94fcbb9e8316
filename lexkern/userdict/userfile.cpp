// Target names of saved user dictionaries and their files replaced whole.
#include "userfile.h"

#include <fcntl.h>

#include <cstdio>
#include <cstring>

#include "dict/user/damdict.h"
#include "dict/dict.h"
#include "qvx/lexkern/fileserv.h"
#include "qvx/lexkern/status.h"
#include "qvx/os.h"
#include "qvx/userdict/userdict.h"

namespace qvx::lex::userdict {

// Makes the path a dictionary is saved under and replaces the file there in one step.
// writeModuleFile reads its source whole, sets kind and language in the header in memory and hands
// the new bytes to replaceWhole, so source and target may be the same path.
bool nameWithExtension(const Context& ctx, const char* name, uint8_t kind, char* out, size_t size) {
  const char* base = std::strrchr(name, '/');
  base = base ? base + 1 : name;
  // Only the last part is searched for a dot: "a.d/words" still gets an extension, "words.x" does
  // not.
  const char* extension = std::strchr(base, '.') ? nullptr : dictExtensionOfKind(ctx, kind);
  int n = std::snprintf(out, size, "%s%s%s%s", base == name ? "./" : "", name, extension ? "." : "",
                        extension ? extension : "");
  // snprintf returns the length it needed, so a result equal to `size` was already cut short.
  return n > 0 && static_cast<size_t>(n) < size && *base;
}

uint16_t replaceWhole(const char* target, const std::vector<uint8_t>& bytes) {
  os::Replaced done = os::replaceFile(target, 0666, [&](FILE* file) {
    return os::writeStream(bytes.data(), bytes.size(), file) == bytes.size();
  });
  if (done) return kRcOk;
  return done.failed == os::ReplaceStep::Create ? kRcAccessDenied : kRcFileError;
}

uint16_t writeModuleFile(const char* from, const char* target, uint8_t kind, uint16_t language) {
  std::vector<uint8_t> bytes;
  uint16_t rc = readWholeFile(from, bytes);
  qvx::userdict::Header header;
  qvx::userdict::Entries entries;
  if (rc != kRcOk || !qvx::userdict::read(bytes.data(), bytes.size(), header, entries)) return kRcFileError;
  header.kind = kind;
  header.language = language;
  if (!qvx::userdict::write(header, entries, bytes)) return kRcFileError;
  return replaceWhole(target, bytes);
}

}  // namespace qvx::lex::userdict

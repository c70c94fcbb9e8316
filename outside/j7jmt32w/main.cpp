// The filter helper program: attaches to the shared block a busy filter
// library made, loads that library and carries out its request.
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "helper.h"
#include "qvx/module.h"

namespace qvx::helper {
namespace {

using namespace qvx::handover;

// Checks the arguments, attaches to the block and its two events, loads the library, copies the
// request's texts into a Helper and serves the request by the mode in the block. The Helper lives
// in run's frame and is shared with the serving functions, which use its events, texts and library
// handle.
const char kUsage[] =
    "usage: j7jmt32w LIBRARY BASENAME\n"
    "Started by a document filter library that is busy with a conversion: maps\n"
    "the shared block <TMPDIR>/BASENAME.tmp, loads LIBRARY and carries out the\n"
    "conversion the block asks for, whole or in blocks. Not meant to be run by\n"
    "hand.\n";

void readRequest(Helper& h) {
  SharedBlock block = h.block();
  h.first = block.text(kSourceName, kNameSize);
  h.second = block.text(kTargetName, kNameSize);
  h.version = block.text(kVersion, kVersionSize);
  for (size_t slot = 0; slot < kMaxOptions; ++slot) {
    std::string option = block.option(slot);
    if (option.empty()) break;
    h.options.push_back(option);
  }
  // Pointers are taken only after the last push_back, because a growing vector moves its strings
  // and would leave earlier pointers dangling. Two options give three entries, the last one null.
  for (const std::string& option : h.options) h.optionList.push_back(option.c_str());
  h.optionList.push_back(nullptr);
}

int run(const char* library, const char* baseName) {
  Helper h;
  h.caller = ::getppid();
  if (!h.mapping.open(baseName)) {
    std::fprintf(stderr, "j7jmt32w: no shared block %s\n", baseName);
    return 1;
  }
  SharedBlock block = h.block();
  // The version is tested first, so the event names are not read from a block of another layout.
  if (block.get(kStructVersion) != 1 ||
      !h.primary.open(block.text(kPrimaryEventName, kEventNameSize)) ||
      !h.subordinate.open(block.text(kSubordinateEventName, kEventNameSize))) {
    std::fprintf(stderr, "j7jmt32w: the shared block %s is not usable\n", baseName);
    return 1;
  }
  std::string error;
  h.library = plat::loadModule(library, &error);
  if (!h.library) {
    std::fprintf(stderr, "j7jmt32w: %s\n", error.c_str());
    return 1;
  }
  readRequest(h);
  int exitCode;
  switch (block.get(kMode)) {
    case kFromWhole:
      exitCode = ServeWhole(h, false);
      break;
    case kToWhole:
      exitCode = ServeWhole(h, true);
      break;
    case kFromStart:
      exitCode = ServeBlocks(h, false);
      break;
    case kToStart:
      exitCode = ServeBlocks(h, true);
      break;
    default:
      std::fprintf(stderr, "j7jmt32w: unknown request %d\n", block.get(kMode));
      exitCode = 1;
  }
  // The serving functions call entries inside the library, so it is unloaded only after they have
  // returned.
  plat::freeModule(h.library);
  return exitCode;
}

}  // namespace

// When a parent ends, the system gives its child a new parent, so a changed parent id means the
// caller is gone.
bool Helper::callerAlive() const { return ::getppid() == caller; }

bool Helper::awaitCaller() {
  return subordinate.wait([this] { return callerAlive(); });
}

void* Helper::entry(const char* name) const { return plat::moduleEntry(library, name); }

}  // namespace qvx::helper

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(qvx::helper::kUsage, stdout);
    return 0;
  }
  if (argc != 3) {
    std::fputs(qvx::helper::kUsage, stderr);
    return 2;
  }
  return qvx::helper::run(argv[1], argv[2]);
}

// Test support of the bilevel encoder: fixture pictures, the reference tools
// (netpbm, libtiff) run as programs, TIFF strips and bit strings.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "pnm.h"

namespace qvx::bileveltest {

struct Fixture {
  std::string name;
  pbmfax::Pnm picture;
};

// Made here: seeded noise, all black, a width not a multiple of 8, runs
// longer than 2560 pixels.
std::vector<Fixture> madeFixtures();
// A page of text from pbmtext (needs netpbm).
Fixture textFixture(const std::string& dir);

// The program is on the search path.
bool haveTool(const std::string& program);
// Runs a program (no shell) with standard input and output redirected to
// files (empty: not redirected). Its exit status, -1 when it cannot start.
int runTool(const std::vector<std::string>& argv, const std::string& in, const std::string& out);
// A fresh folder for one test's files.
std::string scratchDir(const std::string& name);

std::vector<uint8_t> readBytes(const std::string& path);
// The bytes of the only strip of a TIFF file (empty when not found).
std::vector<uint8_t> tiffStrip(const std::string& path);
// "0" and "1", first bit first.
std::string bitString(const std::vector<uint8_t>& bytes);
// The bit string up to and including its last 1 bit.
std::string trimmed(const std::string& bits);

}  // namespace qvx::bileveltest

// Skips the test, naming the Debian package, when the tool is missing.
#define REQUIRE_TOOL(program, package)                                                      \
  do {                                                                                      \
    if (!::qvx::bileveltest::haveTool(program))                                             \
      GTEST_SKIP() << program << " is missing: install the Debian package " << package;     \
  } while (0)

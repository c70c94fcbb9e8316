// The set-up the pass-1 tests share.
#include "pass1_fixture.h"

#include "entry/driver.h"
#include "ground/words/unistr.h"
#include "ground/words/vocab.h"

namespace convtest {

using namespace qvx::conv;

// Builds and takes down the state around each pass-1 test, and turns the scratch output back into
// records. The plain fixture has a vocabulary and an output file; the book fixture adds a build
// record and a work folder on top, so its set-up runs after the base one and its tear-down before
// it.
Records recordsOf(FILE* file) {
  std::fflush(file);
  std::rewind(file);
  Records lines;
  std::string line;
  // Reading stops at the end of the file, so a test can write more and call this again. A last
  // line without LF is not returned.
  for (int c; (c = std::getc(file)) != EOF;) {
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
      line.clear();
    } else {
      line += static_cast<char>(c);
    }
  }
  return lines;
}

void Pass1Fixture::SetUp() {
  BuildUniStrings(s);  // leaves the string service closed
  if (s.lToken == 0) Scm_Sopen(200, 437, "ephu*.tab", &s.lToken);
  s.g.sCodePage = 850;
  out = std::tmpfile();
}

void Pass1Fixture::TearDown() {
  std::fclose(out);
  FreeUniStrings(s.uni);
}

void Pass1BookFixture::SetUp() {
  Pass1Fixture::SetUp();
  info.szWorkDir = dir.path().c_str();
  info.szInstanceID = "BW1";
  document = dir.file("doc.bif");
  info.pszInFile = document.c_str();
  info.bIncGraphics = 1;
  s.info = &info;
  initGlobal(s);
  // Set after initGlobal, so that 850 holds whatever that call stores.
  s.g.sCodePage = 850;
  s.stages.initIndex(s, "ENU");
  s.io.fhOutFile = out;
}

void Pass1BookFixture::TearDown() {
  // Footnotes swap the output with their own file: close whichever is not out.
  for (FILE* file : {s.io.fhOutFile, s.io.fhFntFile})
    if (file != nullptr && file != out) std::fclose(file);
  Pass1Fixture::TearDown();
}

}  // namespace convtest

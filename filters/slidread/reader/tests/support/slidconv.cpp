// Whole conversions of the presentation reader for its tests.
#include "slidconv.h"

#include "reader/reader.h"

namespace qvx::slid::test {

// Both entry points end in one path: a presentation is first turned into bytes, the bytes become
// show.ppt in the test's directory, and SlideMain converts that to show.icf beside it, whose
// contents come back with the result code.
Converted ConvertBytes(const filt::test::TempDir& dir, const std::string& bytes,
                       const char* version) {
  const std::string source = dir.file("show.ppt");
  const std::string output = dir.file("show.icf");
  filt::test::writeFile(source, bytes);
  filt::test::Call call;
  call.direction = filt::Direction::From;
  call.first = source;
  call.second = output;
  call.version = version;
  Converted c;
  c.result = filt::test::RunConversion(SlideMain, call);
  c.outputKept = filt::test::fileExists(output);
  // A missing output and an empty one both leave an empty string here; outputKept tells them
  // apart.
  if (c.outputKept) c.output = filt::test::readFile(output);
  return c;
}

Converted ConvertPresentation(const filt::test::TempDir& dir, const Presentation& p, bool compound,
                              const char* version) {
  return ConvertBytes(dir, WritePresentationFile(p, compound), version);
}

}  // namespace qvx::slid::test

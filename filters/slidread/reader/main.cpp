// The presentation filter's converter main: opens the presentation (a
// compound document's stream "PP40", else the plain stream), reads the
// version text, and calls the slide reader until no slide is left.
#include "qvx/filt/kernel.h"
#include "qvx/filt/options.h"
#include "qvx/filt/oslayer.h"
#include "qvx/filt/services.h"
#include "qvx/filt/settings.h"
#include "qvx/j7j.h"
#include "qvx/slid/compound.h"
#include "qvx/slid/pagedfile.h"
#include "qvx/slid/sourceout.h"
#include "reader.h"

namespace qvx::slid {
namespace {

constexpr int kReadPass = 1;
constexpr int32_t kPagedFiles = 4;

struct PageName {
  const char* text;
  int32_t page;
};
constexpr PageName kPages[] = {{"0437", 437},   {"0850", 850},   {"0819", 819},
                               {"9999", 9999}, {"8591", 8591}, {"8592", 8592}};

// A compound reader's failure that says nothing about the document (no
// memory, a full disk) ends the conversion with its own code; damage is
// left to the caller, which may still read the file as a plain stream.
void endOnResourceFailure(int32_t code) {
  if (code == J7J_ERR_MEMORY || code == J7J_ERR_DISK_FULL) FatalExit(code);
}

// A compound document's stream "PP40", else a plain file that opens;
// neither is 9.
void OpenSource(Reader& r) {
  r.document = CompoundOpen(r.source.c_str(), endOnResourceFailure);
  if (r.document >= 0) {
    r.compound = true;
    r.stream = CompoundOpenStreamByName(r.document, "PP40");
    if (r.stream < 0) {
      CompoundClose(r.document);
      FatalExit(J7J_ERR_INVALID_DOC);
    }
    return;
  }
  int32_t probe = filt::J7Jopen(r.source, 1, 0);
  if (probe == -1) FatalExit(J7J_ERR_INVALID_DOC);
  filt::J7Jclose(probe);
  SourceOpen(r.source.c_str());
}

}  // namespace

void ApplyVersion(Reader& r, const std::string& version) {
  if (version.size() >= 2) {
    switch (version[1]) {
      case 'x': case 'X': r.lineEnd = LineEnd::LF; break;
      case 'm': case 'M': r.lineEnd = LineEnd::CR; break;
      default: r.lineEnd = LineEnd::CRLF; break;
    }
  }
  if (version.size() >= 6) {
    const std::string chosen = version.substr(2, 4);
    r.targetPage = 819;
    for (const PageName& p : kPages)
      if (chosen == p.text) r.targetPage = p.page;
  }
}

int32_t SlideMain(int argc, char** argv) {
  filt::options(argc - 2, argv + 2);
  Reader r;
  r.source = argc > 1 && argv[1] ? argv[1] : "";
  filt::dsp_ver(r.source.c_str(), "PowerPoint 4.x");
  filt::dspinit(filt::GETSIZE(r.source), 0, kReadPass);
  PagedFileInit(kPagedFiles, nullptr);
  OpenSource(r);
  OutputOpen(filt::Settings().intermediateName.c_str());
  ApplyVersion(r, filt::Options().version);

  int32_t result;
  while ((result = ReadSlide(r)) == 0)
    if (!r.compound) FileSeekFromStart(SourceHandle(), 0);
  if (r.compound) {
    StreamClose(r.stream);
    CompoundClose(r.document);
  }
  if (result != 1) FatalExit(result);
  FilesClose();
  PagedFileCloseAll();
  filt::dsppad();
  return 0;
}

}  // namespace qvx::slid

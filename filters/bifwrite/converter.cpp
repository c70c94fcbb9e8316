// The converter main: options, rules, the files of the conversion, the
// main pass, and the body appended to the BIF head that the caller wrote.
#include "converter.h"

#include <initializer_list>
#include <string>

#include "state/output.h"
#include "qvx/filt/byteio.h"
#include "qvx/filt/icfread.h"
#include "qvx/filt/kernel.h"
#include "qvx/filt/options.h"
#include "qvx/filt/oslayer.h"
#include "qvx/filt/services.h"
#include "qvx/filt/settings.h"
#include "state/warnings.h"

namespace qvx::bifw {

using namespace qvx::filt;

namespace {

constexpr const char* kDefaultGraphicsCatalog = "GRAPHCAT.TXT";
// The stream and the BIF go through buffers this large: every read or
// write call on a work file costs far more than copying its bytes.
constexpr int32_t kByteIoSize = 64 * 1024;
// The progress of the write filter counts as the pass that writes the
// output: a conversion that fails gives the caller's file back as it was.
constexpr int kOutputPass = 2;

void CloseFile(int32_t& file) {
  if (file != -1) J7Jclose(file);
  file = -1;
}

void CloseConversionFiles(WriterState& w) {
  CloseFile(w.ICF_Handle);
  CloseFile(w.TargetHandle);
  if (w.ExceptionListOpen) exclose();
  w.ExceptionListOpen = false;
  CloseFile(w.GraphicsCatalogHandle);
}

[[noreturn]] void Fail(WriterState& w, int32_t code) {
  CloseConversionFiles(w);
  EndConversion(code);
}

void OpenFiles(WriterState& w) {
  const FilterSettings& settings = Settings();
  if (settings.flags & kFlagExceptionFile) {
    if (int result = exopen(settings.exceptionListName)) Fail(w, result);
    w.ExceptionListOpen = true;
  }
  w.TargetHandle = bf_open(w.p_tgtnm, 4);
  if (w.TargetHandle == -1) Fail(w, J7J_ERR_OPEN_SOURCE);
  w.ICF_Handle = bf_open(settings.intermediateName, 1);
  if (w.ICF_Handle == -1) Fail(w, J7J_ERR_OPEN_ICF);
  if (b_open(w.ICF_Handle, w.TargetHandle, kByteIoSize) != 0) Fail(w, J7J_ERR_MEMORY);
}

// Damage met in the stream does not make the conversion fail, but it is
// never passed over in silence either.
void ReportStreamDamage(const WriterState& w) {
  if (w.MalformedRecords > 0) ReportWarning(w, kMsgMalformedRecords, "%d", w.MalformedRecords);
  if (w.StrayControlBytes > 0) ReportWarning(w, kMsgStrayControlBytes, "%d", w.StrayControlBytes);
}

// True after the message when the stream was cut off inside a record.
bool ReportCutOff(const WriterState& w) {
  if (w.CutOffRecordAt < 0) return false;
  const std::string at = std::to_string(w.CutOffRecordAt);
  const std::string size = std::to_string(GETSIZE(Settings().intermediateName));
  // The user's document when the stream is its copy: the work copy is gone
  // by the time the user reads the message, the offsets are the document's.
  const std::string& document = Options().sourceDocument;
  WriteErrorMsg(w.ErrorMessageThread, -kMsgStreamCutOff, "FIL", "%s %s %s",
                (document.empty() ? Settings().intermediateName : document).c_str(), at.c_str(), size.c_str());
  return true;
}

int32_t Convert(WriterState& w, int argc, char** argv) {
  options(argc - 2, argv + 2);
  LoadRule(w, Options().messageHandle);
  w.ErrorMessageThread = 0;
  const std::string& catalog = Options().graphicsPath;
  w.GraphicsCatalogHandle = J7Jopen(catalog.empty() ? kDefaultGraphicsCatalog : catalog, 2, 1);
  if (!Options().pictureLabel.empty()) w.PictureID = Options().pictureLabel;
  SetCodePage(w);
  w.p_tgtnm = argc > 1 && argv[1] ? argv[1] : "";
  dspinit(GETSIZE(Settings().intermediateName), 1, kOutputPass);
  OpenFiles(w);
  chk_icf();

  int document = kNoBuffer;
  // The read filter's number comes from the three-digit option, wherever
  // it stands among the options.
  ProcessICFFile(w, document, ReadFilterNumber());
  if (w.SYTCount == 0) ReportWarning(w, kMsgNoStyleSheet, "%s", "No style sheet.");
  ReportStreamDamage(w);

  for (int* buffer : {&w.DOCDESCBuffer, &w.LDESCBuffer, &document}) {
    if (*buffer == kNoBuffer) continue;
    FromBufferToFile(*buffer);
    CloseBuffer(*buffer);
  }
  b_close();
  CloseConversionFiles(w);
  dsppad();
  // A cut-off stream would make a book of its first part that replaced the
  // whole one: the conversion fails, and the caller keeps the old book.
  if (ReportCutOff(w)) J7JExitFunction(J7J_ERR_INVALID_DOC);
  // A malformed record was reported above; it is no failure of the conversion.
  J7JExitFunction(last_err == J7J_INVALID_DATA ? 0 : last_err);
}

}  // namespace

// 437 when the version text reads "0437" from its second character, else 850.
void SetCodePage(WriterState& w) {
  const std::string& version = Options().version;
  w.TargetCodePage = version.size() >= 5 && version.compare(1, 4, "0437") == 0 ? 437 : 850;
}

int16_t ReadFilterNumber() { return static_cast<int16_t>(Options().readFilterNumber); }

int32_t J7Jmain(int argc, char** argv) {
  // Every end of a conversion unwinds through here: its state goes with it.
  WriterState state;
  WriterScope scope(state);  // for the filter core's hooks, which take no state
  return Convert(state, argc, argv);
}

}  // namespace qvx::bifw

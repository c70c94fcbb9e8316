// The end of a conversion, and the state every conversion starts from.
#include "internal.h"
#include "qvx/filt/fontwidth.h"
#include "qvx/filt/services.h"
#include "qvx/filt/settings.h"
#include "qvx/filt/spill.h"

namespace qvx::filt {

// A converter may give this hook a body of its own by defining it.
__attribute__((weak)) void LocalShutDown() {}

void GlobalShutDown() {
  LocalShutDown();
  bufcloseall();
  FilterSettings& settings = Settings();
  settings.batchName.clear();
  settings.commandPairs.clear();
}

void ResetServices() {
  ResetProgress();
  ResetExceptionList();
  ResetTempFiles();
  ResetFontWidths();
  J7JFreeAll();
}

}  // namespace qvx::filt

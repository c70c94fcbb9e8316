// The option settings of the running conversion.
#include "qvx/filt/settings.h"

#include "core.h"
#include "qvx/filt/options.h"

namespace qvx::filt {

FilterSettings& Settings() { return Core().utils.settings; }

void ResetSettings() {
  Settings() = FilterSettings{};
  ResetOptionSettings();
}

}  // namespace qvx::filt

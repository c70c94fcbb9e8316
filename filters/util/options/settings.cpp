// The option settings of the running conversion.
#include "qvx/filt/settings.h"

#include "qvx/filt/options.h"

namespace qvx::filt {

FilterSettings& Settings() {
  static FilterSettings settings;
  return settings;
}

void ResetSettings() {
  Settings() = FilterSettings{};
  ResetOptionSettings();
}

}  // namespace qvx::filt

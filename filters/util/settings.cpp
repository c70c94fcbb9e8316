/*
 * Holds one settings object for the whole process, built on first use.
 */
#include "qvx/filt/settings.h"

namespace qvx::filt {

FilterSettings& Settings() {
  static FilterSettings settings;
  return settings;
}

void ResetSettings() { Settings() = FilterSettings{}; }

}  // namespace qvx::filt

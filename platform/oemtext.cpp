// The local clock's time of day.
#include "qvx/oemtext.h"

#include <ctime>

namespace qvx::plat {

TimeOfDay timeOfDay() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_hour, local.tm_min, local.tm_sec};
}

}  // namespace qvx::plat

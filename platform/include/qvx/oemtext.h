// The local clock's time of day (the build's message lines show it).
#pragma once

namespace qvx::plat {

// Time of day of the local clock.
struct TimeOfDay { int hours, minutes, seconds; };
TimeOfDay timeOfDay();

}  // namespace qvx::plat

// Readers of the intermediate stream used by the services of this library.
#pragma once

namespace qvx::filt {

// Skips the rest of the current record, nested records included, up to and
// including the record end that closes it (or to the end of input).
void x_icf();

}  // namespace qvx::filt

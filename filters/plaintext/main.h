// The converter main of the plain-text read filter.
#pragma once
#include <cstdint>

namespace qvx::plaintext {

// argv[1] is the text document; the stream goes to the kernel's
// intermediate file (option "/T=").
int32_t PlainTextMain(int argc, char** argv);

}  // namespace qvx::plaintext

// The type sniffer: the picture type a file's first bytes show.
#pragma once
#include <string>

namespace qvx::artconv {

// The type name ("TIF", "GIF", ...) of the picture at path, or "UID" when
// its head matches no known type or it cannot be read.
std::string qvxCheckUnknownID(const char* path);

}  // namespace qvx::artconv

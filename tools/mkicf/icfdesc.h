// The readable description of an intermediate-stream document that mkicf
// turns into a stream (the format is in kDescriptionFormat).
#pragma once
#include <string>
#include <string_view>

#include "qvx/icf/writer.h"

namespace qvx::icf {

extern const char kDescriptionFormat[];

// Writes the document described by `description` to `out`. On a fault
// answers false with "line N: what" in `error`.
bool writeDescription(std::string_view description, Writer& out, std::string& error);

}  // namespace qvx::icf

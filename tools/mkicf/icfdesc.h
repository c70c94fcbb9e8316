// The readable description of an intermediate-stream document that mkicf
// turns into a stream (the format is in kDescriptionFormat).
#pragma once
#include <string>
#include <string_view>

#include "qvx/icf/writer.h"

namespace qvx::icf {

extern const char kDescriptionFormat[];

// Writes the document described by `description` to `out`. On a fault
// answers false with "line N: what" in `error`. A relative picture name is
// taken in `pictureFolder` when one is given: the build reads pictures from
// its own folders, so the stream should name them by a full path.
bool writeDescription(std::string_view description, Writer& out, std::string& error,
                      const std::string& pictureFolder = {});

}  // namespace qvx::icf

// The picture list: one line per picture of the book, in order, for the
// picture converter.
#pragma once
#include <cstdint>
#include <string>

#include "ground/context/convstate.h"

namespace qvx::conv {

// Picture numbers stop here (the list's eight digits).
inline constexpr uint32_t kMaxPictureNumber = 99999999;

// The file a picture name stands for: a relative name lies in the folder of
// the document (the BIF file), an absolute one stays.
std::string pictureFile(const ConverterState& state, const std::string& name);

// Counts a picture and writes its line to the picture list (created at the
// first picture). When pictures are included its file is sized: a file that
// cannot be opened writes 5098 and ends the conversion unless missing
// pictures may be skipped; its line then says "NUL". Returns its number.
uint32_t addPicture(ConverterState& state, const std::string& name, const std::string& type);

}  // namespace qvx::conv

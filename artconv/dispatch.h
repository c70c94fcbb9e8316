// Conversion of one picture into the book's forms.
#pragma once
#include <string>

#include "piclist.h"

namespace qvx::artconv {

// Result letters of a picture form.
inline constexpr char kLetterGraphics = 'G';
inline constexpr char kLetterImage = 'I';
inline constexpr char kLetterObject = 'O';
inline constexpr char kLetterNone = '?';

// Converts the picture of one list line. Sets low and high to the result
// letters of the low- and high-resolution forms and memberName to the name
// of its members in the picture folder. 0 when converted (a form may still
// carry '?'), a positive message number when the picture is not converted,
// a negative one when the whole loop must end.
int qvxConvertGraphicToMetafile(const bldginit& block, const ListFields& fields, char& low,
                                char& high, std::string& memberName);

// The import module of a picture type ("BMP" -> "ibbmp2.flt"), or null for
// a type that is not converted.
const char* importModuleFor(const std::string& type);

// Converts the picture file with the import module into the members
// memberBase + ".met", ".cdp" or ".gdf", ".obd" and ".ode", setting the
// letters. 0, or the result of the first failure (5766 for a form that was
// not made); objectType gets the object's type.
int qvxGenerateMetafile(const bldginit& block, const char* module, const std::string& type,
                        const std::string& picture, const std::string& memberBase, char& low,
                        char& high, std::string& objectType);

}  // namespace qvx::artconv

// Choosing the conversion of one picture by its type.
#include "dispatch.h"

namespace qvx::artconv {

int qvxConvertGraphicToMetafile(const bldginit&, const ListFields& fields, char& low, char& high,
                                std::string& memberName) {
  low = 'l';
  high = 'h';
  memberName = fields.ordinal();
  // No picture type has a conversion yet: every picture is left out of the
  // book with its message.
  return kMsgNotConverted;
}

}  // namespace qvx::artconv

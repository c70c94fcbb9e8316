// Records that no handler of the converter knows: dropped silently when they
// are on the ignore list, else listed in the exception list file or marked
// inline in the output, as the options ask.
#include <cstring>
#include <string_view>

#include "internal.h"
#include "qvx/filt/icfread.h"
#include "qvx/filt/services.h"
#include "qvx/filt/settings.h"

namespace qvx::filt {
namespace {

constexpr char kRecordEnd = 0x1E;
constexpr std::string_view kIgnored[] = {
    "SOD", "HFD", "EOD", "MMH", "PWV", "PDV", "IWV", "IDV", "HFX", "RUL", "VWH", "VWI",
    "OFH", "DCA", "RFT", "BTO", "MAS", "MSD", "WPH", "XYW", "WS4", "WS5", "DIF", "IPS",
    "STB", "NTB", "QAH", "WP5", "SSI", "FOR", "MMW", "TWP", "PIC", "MCS", "MWD", "WPI",
    "WPG", "DID", "MP2", "SYT", "SEP", "RTF", "WS2", "EOP"};

bool isIgnored(std::string_view code) {
  for (std::string_view ignored : kIgnored)
    if (ignored == code) return true;
  return false;
}

}  // namespace

int except(int, int, char* code) {
  if (!code || std::strlen(code) < 3) {
    x_icf();
    return 0;
  }
  std::string_view packed(code, 3);
  int result = 0;
  if (isIgnored(packed)) {
    x_icf();
  } else if (Settings().flags & kFlagExceptionInline) {
    ex_put('<');
    for (char c : packed) ex_put(static_cast<unsigned char>(c));
    x_icf();
    ex_put('>');
    ex_put(' ');
  } else if (ExceptionFileMode()) {
    x_icf();
    result = ListException(packed);
  } else {
    x_icf();
  }
  code[0] = kRecordEnd;  // the record is gone
  return result;
}

}  // namespace qvx::filt

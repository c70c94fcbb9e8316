// Names of document types and texts of filter results, for the BIF step's
// messages.
#include <iterator>

#include "bm.h"

namespace qvx::bm {
namespace {

// Indexed by the recogniser's type number.
constexpr const char* kTypeNames[64] = {
    " ",                   "ASCII",             "EBCDIC",           "COM.FORMAT",
    "WordStar",            "Microsoft Word",    "WordPerfect",      "WordPerfect",
    "PFS:WRITE",           "WordStar",          "MultiMate",        "Volkswriter",
    " ",                   "ZEV Penmate",       "Volkswriter",      "Quillpro",
    "OfficeWriter",        "XyWrite",           "Navy DIF",         "Microsoft RTF",
    "Lotus 123",           "Excel",             "Samna Word",       "Q&A Write",
    "Lotus Manuscript",    "Rapid File",        "Wang PC",          "PeachText",
    "Enable",              "Framework",         "Digtal DX",        "MASS",
    "Final Form Text",     "Ami Professional",  " ",                "Interleaf Publisher",
    " ",                   "WordStar",          " ",                " ",
    "HP PCL",              " ",                 "FrameMaker",       "Windows Write",
    "Word for Windows",    "Digital WPS-PLUS",  "Interleaf Publisher", " ",
    "WordPerfect",         "WinWord",           " ",                "MacWrite",
    "MacWrite II",         " ",                 "Word Mac",         "FullWrite",
    " ",                   " ",                 " ",                "WordPerfect Mac",
    "WordPerfect Mac",     " ",                 "WriteNow",         " ",
};

// Indexed by result - 1.
constexpr const char* kResultTexts[17] = {
    "Error opening source file",
    "Error reading source file",
    "Error opening ICF file",
    "Error writing ICF file",
    "Invalid data in conversion process",
    "Error opening exception file",
    "Error writing exception file",
    "Error obtaining memory",
    "Error invalid document",
    "Error out of disk space on output",
    "Conversion document too large for target",
    "Error in conversion",
    "Conversion canceled by user",
    "Incorrect option format",
    "Encrypted source file",
    "Fatal internal error",
    "Error during seek operation.",
};

}  // namespace

// The recogniser's number is the index itself, so 19 gives "Microsoft RTF" and 44 gives "Word for
// Windows". A number outside 0 to 63 gives nullptr, and the lower bound is tested first so that a
// negative answer never reaches the table. A number inside the range that has no name gives " ",
// not nullptr, so a null test alone does not catch it.
const char* documentTypeName(int type) {
  return type >= 0 && type < static_cast<int>(std::size(kTypeNames)) ? kTypeNames[type] : nullptr;
}

// Results count from 1 and the table from 0: result 5 reads element 4, "Invalid data in conversion
// process". Result 0 and anything above 17 give nullptr, and the caller then has to show the
// number itself, for example 99.
const char* filterResultText(int result) {
  return result >= 1 && result <= static_cast<int>(std::size(kResultTexts))
             ? kResultTexts[result - 1]
             : nullptr;
}

// The numbers are those of filterResultText, so a change to the order of its table has to be
// followed here. Read errors such as 2 are not included.
bool isWriteResult(int result) {
  // Writing the stream, writing the exception file, a full disk.
  return result == 4 || result == 7 || result == 10;
}

}  // namespace qvx::bm

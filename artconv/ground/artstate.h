// What every part of the picture converter shares: its messages, the cancel
// test and the names of its work lists and picture members.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>

#include "qvx/bldginit.h"
#include "qvx/msgnumbers.h"

namespace qvx::artconv {

// Message numbers; a negative number is an error, a positive one information.
enum : int {
  kMsgCancelled = msgno::kConversionOfPicturesWasCancelled,
  kMsgBadBlock = -msgno::kPictureConverterWasCalledWithoutBookFileCancel,
  kMsgListLine = msgno::kPictureListLine,
  kMsgCannotOpen = -msgno::kFileCannotBeOpened,
  kMsgBadListLine = -msgno::kPictureListLineIsIncompleteOrTooLong,
  kMsgNoModule = -msgno::kPictureFilterModuleCannotBeLoadedModuleAnd,
  kMsgFailed = -msgno::kConversionOfPicturesFailed,
  kMsgNotConverted = msgno::kPictureWasNotConverted,
  kMsgTypeNotConverted = msgno::kPictureIsOfTypeBuildDoesNotConvert,  // the reason: no import for the picture's type
  kMsgMemberTooLarge = msgno::kPictureIsTooLargeForPicturePartOf,   // the reason: too large for the book's picture part
  // The reasons a picture gets no low-resolution image or no object data.
  kMsgImageTooWide = msgno::kPictureGetsNoLowResolutionImageItIs,
  kMsgImageTooSmall = msgno::kPictureGetsNoLowResolutionImageItIs5774,
  kMsgImageBitmapDamaged = msgno::kPictureGetsNoLowResolutionImageBitmapOf,
  kMsgImageNotWritten = msgno::kPictureGetsNoLowResolutionImageImageFile,
  kMsgObjectNotMade = msgno::kPictureGetsNoObjectDataFileCannotBe,
  // The reasons a filter module cannot do its step.
  kMsgModuleOfWrongKind = msgno::kPictureFilterModuleIsOfWrongKindFor,
  kMsgModuleWithoutEntry = msgno::kPictureFilterModuleHasNoEntryPointFor,
  kMsgFilterFatal = -msgno::kPictureFilterFailedOnAndConversionOfPictures,
  kMsgFilterMemory = -msgno::kPictureFilterRanOutOfStorageOn,
};

// Writes a message with the component "BLG" through the caller's handle.
void message(uint32_t handle, int number, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// The caller's cancel word is set.
bool cancelled(const bldginit& block);

// The two work lists of one call: the low-resolution form (FBL) and the
// high-resolution form (FBG).
struct WorkLists {
  FILE* fbl = nullptr;
  FILE* fbg = nullptr;
};

// The folder of the converted members of this build.
std::string pictureDir(const bldginit& block);

// Picture members: each picture's files in the picture folder are named by
// its ordinal as the picture list gives it, with one of these extensions.
namespace member {
inline constexpr char kMetafile[] = ".met";
inline constexpr char kGraphics[] = ".gdf";     // 'G': vector graphics data
inline constexpr char kImage[] = ".cdp";        // 'I': IM image
inline constexpr char kObject[] = ".obd";       // 'O': object data
inline constexpr char kDescription[] = ".ode";  // 'O': object description
inline constexpr char kBitmap[] = ".bmp";
inline constexpr char kMarker[] = ".nul";       // a picture that was not converted
}  // namespace member

// picture folder / member + extension.
std::string memberPath(const std::string& dir, std::string_view memberName,
                       std::string_view extension);

// Reads one line of any length without its line end (LF, or CR LF), as the
// picture list's lines are read. False at the end of the file.
bool readLine(FILE* file, std::string& line);

}  // namespace qvx::artconv

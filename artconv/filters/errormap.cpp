// The filter-code table of the picture filter modules and its groups.
#include "errormap.h"

#include <array>
#include "qvx/msgnumbers.h"

namespace qvx::artconv {
namespace {

// Turns a filter's return code into a message number in two steps: a table indexed by the code
// minus 5300 gives a detailed number, and group() folds that into a broader one unless debug is 1.
// The sign passes through both steps unchanged, so debug mode alters which message is shown but
// not whether the picture loop goes on. A non-zero code that the range test or the table does not
// cover ends as kUnknown, which is negative and so stops the loop.
constexpr int kUnknown = -msgno::kPictureFilterReportedUnknownErrorOn;

// Index: code - 5300. Entries not set hold kUnknown: a non-zero filter code
// never becomes success.
constexpr std::array<int16_t, 100> detailTable() {
  // The braces set the entries to 0, which callers take as success, so the fill must come before
  // the listed entries are written.
  std::array<int16_t, 100> t{};
  for (auto& v : t) v = kUnknown;
  // Each pair is the offset from 5300 and the signed message. The sign chosen here decides whether
  // one picture is left out or the loop ends. A new entry also needs a case in group(), or it is
  // reported as kUnknown outside debug mode.
  const std::pair<int, int16_t> set[] = {{1, msgno::kPictureFilterCannotOpenOrReadPicture},
                                         {2, msgno::kPictureIsDamaged},
                                         {3, msgno::kPictureFilterDoesNotKnowFormatOfPicture5826},
                                         {4, msgno::kPictureFilterCannotCreateFile},
                                         {5, msgno::kPictureFilterCannotWriteFile5830},
                                         {6, -msgno::kPictureFilterMetUnexpectedRecordIn},
                                         {7, msgno::kPictureEndsTooEarly},
                                         {8, msgno::kPictureFilterCannotPositionInPicture},
                                         {9, msgno::kPictureFilterCannotCloseFile},
                                         {10, -msgno::kPictureFilterWasCalledWronglyFor},
                                         {11, -msgno::kPictureFilterFailedOnAndCannotGoOn},
                                         {12, msgno::kPictureFilterDoesNotSupportPicture5844},
                                         {13, msgno::kPictureHoldsValuesOutOfRange},
                                         {14, -msgno::kPictureFilterLostItsMetafileFor},
                                         {15, -msgno::kPictureFilterStoppedOnFatalErrorIn},
                                         {16, -msgno::kPictureFiltersDeviceContextFailedFor},
                                         {17, msgno::kDiskIsFullWhileWriting},
                                         {18, -msgno::kPictureFilterRanOutOfStorageOn5856},
                                         {19, msgno::kPictureWasNotConvertedItDeclaresMorePixels},
                                         {41, msgno::kPictureUsesCompressionPictureFilterDoesNotSupport},
                                         {42, msgno::kPictureUsesColourDepthPictureFilterDoesNot},
                                         {43, msgno::kPictureUsesColourModelPictureFilterDoesNot},
                                         {44, msgno::kPictureHoldsSeveralPicturesWhichPictureFilterDoes},
                                         {50, -msgno::kPictureFiltersFontHandlingFailedOn},
                                         {51, -msgno::kPictureFiltersTextHandlingFailedOn},
                                         {52, -msgno::kPictureFiltersClippingFailedOn},
                                         {53, -msgno::kPictureFilterRanOutOfStorageForIts},
                                         {54, -msgno::kPictureFilterMetInternalInconsistencyIn},
                                         {80, -msgno::kPictureFiltersExportFailedOn},
                                         {81, -msgno::kPictureFiltersImportFailedOn},
                                         {82, -msgno::kPictureFiltersConversionFailedOn}};
  for (auto [index, value] : set) t[static_cast<size_t>(index)] = value;
  return t;
}
// Evaluated at compile time, so an index of 100 or more in the list fails to compile instead of
// writing past the array.
constexpr auto kDetail = detailTable();

// Expects a number from kDetail with its sign, which is why the labels of the ending errors are
// negated too. Every number set in the table has a case here, and each case answers with the sign
// it was given.
int group(int detail) {
  switch (detail) {
    case msgno::kPictureFilterCannotOpenOrReadPicture:
    case msgno::kPictureEndsTooEarly:
    case msgno::kPictureFilterCannotPositionInPicture: return msgno::kPictureFilterCannotReadPicture;
    case msgno::kPictureIsDamaged:
    case msgno::kPictureHoldsValuesOutOfRange: return msgno::kPictureIsDamagedOrIncomplete;
    case msgno::kPictureFilterDoesNotKnowFormatOfPicture5826: return msgno::kPictureFilterDoesNotKnowFormatOfPicture;
    case msgno::kPictureFilterCannotCreateFile:
    case msgno::kPictureFilterCannotWriteFile5830:
    case msgno::kPictureFilterCannotCloseFile:
    case msgno::kDiskIsFullWhileWriting: return msgno::kPictureFilterCannotWriteFile;
    case msgno::kPictureFilterDoesNotSupportPicture5844: return msgno::kPictureFilterDoesNotSupportPicture;
    // This number is its own group, so the reader learns about the pixel count with debug on or
    // off.
    case msgno::kPictureWasNotConvertedItDeclaresMorePixels: return msgno::kPictureWasNotConvertedItDeclaresMorePixels;
    case msgno::kPictureUsesCompressionPictureFilterDoesNotSupport:
    case msgno::kPictureUsesColourDepthPictureFilterDoesNot:
    case msgno::kPictureUsesColourModelPictureFilterDoesNot:
    case msgno::kPictureHoldsSeveralPicturesWhichPictureFilterDoes:
      return msgno::kPictureUsesFeatureThatPictureFilterDoesNot;
    case -msgno::kPictureFilterMetUnexpectedRecordIn:
    case -msgno::kPictureFilterWasCalledWronglyFor:
    case -msgno::kPictureFilterLostItsMetafileFor:
    case -msgno::kPictureFiltersDeviceContextFailedFor:
    case -msgno::kPictureFilterMetInternalInconsistencyIn:
    case -msgno::kPictureFiltersFontHandlingFailedOn:
    case -msgno::kPictureFiltersTextHandlingFailedOn:
    case -msgno::kPictureFiltersClippingFailedOn:
    case -msgno::kPictureFiltersExportFailedOn:
    case -msgno::kPictureFiltersImportFailedOn:
    case -msgno::kPictureFiltersConversionFailedOn: return -msgno::kPictureFilterEndedWithInternalErrorOn;
    case -msgno::kPictureFilterRanOutOfStorageOn5856:
    // Code 5353 arrives here through index 53 and shares the answer of code 5318.
    case -msgno::kPictureFilterRanOutOfStorageForIts: return -msgno::kPictureFilterRanOutOfStorageOn;
    case -msgno::kPictureFilterFailedOnAndCannotGoOn:
    case -msgno::kPictureFilterStoppedOnFatalErrorIn: return -msgno::kPictureFilterFailedOnAndConversionOfPictures;
    // Reached for table entries that were not set; they hold kUnknown already and keep it.
    default: return kUnknown;
  }
}

}  // namespace

// Code 5307 gives index 7, kPictureEndsTooEarly, and outside debug mode its group,
// kPictureFilterCannotReadPicture. Code 5320 has no entry and gives kUnknown in both modes.
int qvxIMKerrorToBuildGerror(const bldginit& block, int32_t code) {
  if (code == 0) return 0;
  // Must stand before the lookup: a code outside this range would give an index below 0 or above
  // 99.
  if (code < 5300 || code > 5399) return kUnknown;
  const int detail = kDetail[static_cast<size_t>(code - 5300)];
  return block.debug == 1 ? detail : group(detail);
}

}  // namespace qvx::artconv

// The presentation filter plug-in (document type 109): the presentation
// reader with its filter information strings.
#include "qvx/filt/kernel.h"
#include "reader/reader.h"

namespace {

const qvx::filt::FilterString kStrings[] = {
    {20, "PowerPoint Tumbler"},
    {21, "0"},
    {98, "0"},
};

}  // namespace

const qvx::filt::FilterDefinition qvx::filt::kThisFilter = {qvx::slid::SlideMain, kStrings,
                                                            sizeof kStrings / sizeof kStrings[0]};

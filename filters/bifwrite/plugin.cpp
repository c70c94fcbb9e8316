// The write filter plug-in: the kernel calls its converter main once per
// conversion.
#include "converter.h"
#include "qvx/filt/kernel.h"

const qvx::filt::FilterDefinition qvx::filt::kThisFilter = {qvx::bifw::J7Jmain, nullptr, 0};

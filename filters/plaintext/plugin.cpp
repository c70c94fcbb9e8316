// The plain-text read filter plug-in (document type 1, 8-bit text).
#include "main.h"
#include "qvx/filt/kernel.h"

const qvx::filt::FilterDefinition qvx::filt::kThisFilter = {qvx::plaintext::PlainTextMain,
                                                            nullptr, 0};

// Addresses handed from one filter to another inside option texts ("/GEX",
// "/subdisp=") are only used when this process registered them: a filter
// registers an address before it passes it on and releases it afterwards; a
// receiving filter writes through it or calls it only while it is
// registered. The register is process-wide, so it lives in this one shared
// library, which every filter plug-in links.
#pragma once
#include <stdint.h>

#include "qvx/export.h"

enum J7JAddressKind {
  J7J_ADDR_EXTENTS = 1,  // a J7JGraphicExtents record ("/GEX")
  J7J_ADDR_STATUS = 2,   // a status callback ("/subdisp=")
  J7J_ADDR_RULES = 3     // a rules record ("/errormsghandle=")
};

// Registrations are counted: an address stays registered until it has been
// released as often as it was registered.
QVX_API void J7JRegisterAddress(uint64_t address, int32_t kind);
QVX_API void J7JReleaseAddress(uint64_t address, int32_t kind);
QVX_API int32_t J7JAddressRegistered(uint64_t address, int32_t kind);  // 1 or 0

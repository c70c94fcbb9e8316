// What the picture converter and the picture filter modules agree on: the entries, their records, the answers, and the structured-field metafile the modules write.
//
// An import module ("ib*2", "im*2") reads a picture into a metafile record
// that it owns until its next import or until it is unloaded; an export
// module ("em*2", "eb*2") writes such a record to a file. Every module is
// loaded by name from the install folder ("ibbmp2.flt" is ibbmp2.so).
#pragma once
#include <cstddef>
#include <cstdint>

#include "qvx/export.h"

// ---- answers ------------------------------------------------------------------------
// What "GetFilterInfo" answers: the kind of module.
inline constexpr int32_t kQvxPicImportModule = 2;
inline constexpr int32_t kQvxPicExportModule = 4;

// Filter codes of "ImportGR" and "ExportGR": 0 success, 5300 to 5399 a
// failure. The stand-in modules answer these five.
inline constexpr int32_t kQvxPicOk = 0;
inline constexpr int32_t kQvxPicBadInput = 5301;     // the file is not a picture it can read
inline constexpr int32_t kQvxPicCannotWrite = 5305;  // the output cannot be written
inline constexpr int32_t kQvxPicUnsupported = 5312;  // no conversion of this kind
inline constexpr int32_t kQvxPicNoMemory = 5318;     // storage ran out
// The picture declares more pixels than its file can hold, or than the
// converter takes: refused before any storage is taken for them.
inline constexpr int32_t kQvxPicTooLarge = 5319;

// ---- records --------------------------------------------------------------------------
// The call block, zeroed before each call. fullName is the file the module
// reads (import) or writes (export), NUL-terminated.
struct QvxPicCallBlock {
  uint32_t flags;  // slippery 1, write 2, unnamed 4, linked 8, mark 16
  uint32_t fType;
  uint32_t handle;
  char fullName[260];
  int32_t filePos;
};
static_assert(sizeof(QvxPicCallBlock) == 276);

// The record behind a metafile handle: one bitmap. Rows are stored bottom
// row first, each ((width x bitCount + 31) / 32) x 4 bytes.
struct QvxPicBitmap {
  uint32_t width;
  uint32_t height;
  uint32_t bitCount;  // 1, 4, 8 or 24
  uint32_t colours;   // colour-table entries (0 for 24 bits)
  uint8_t palette[256][3];  // red, green, blue
  const uint8_t* rows;
  uint64_t rowsSize;
};

// What "ImportGR" fills and "ExportGR" reads.
struct QvxPicMetafile {
  QvxPicBitmap* hMF;
  int32_t left, top, right, bottom;  // bounding box
  int32_t Inch;                      // units per inch
};

// What "GetFilterInfo" fills: the module's own name.
struct QvxPicFilterData {
  char name[16];
};

// ---- entries --------------------------------------------------------------------------
// GetFilterInfo(2, 0, &data, 0): the module's kind.
typedef int32_t (*QvxPicGetFilterInfoFn)(int16_t request, int16_t reserved,
                                         QvxPicFilterData* data, int32_t flags);
// ImportGR(device context, block, metafile out, filter data): a filter code.
typedef int32_t (*QvxPicImportFn)(void* deviceContext, QvxPicCallBlock* block,
                                  QvxPicMetafile* metafile, QvxPicFilterData* data);
// ExportGR(block, metafile, filter data): a filter code.
typedef int32_t (*QvxPicExportFn)(QvxPicCallBlock* block, QvxPicMetafile* metafile,
                                  QvxPicFilterData* data);
#define QVX_PIC_INFO_ENTRY "GetFilterInfo"
#define QVX_PIC_IMPORT_ENTRY "ImportGR"
#define QVX_PIC_EXPORT_ENTRY "ExportGR"

// ---- the structured-field metafile (docs/picture-metafile.md) ------------------------------
namespace qvx::picmeta {

// Field introducer: length (2 bytes, big-endian, introducer included), the
// field's three-byte identifier, a flag byte and two reserved bytes.
inline constexpr size_t kIntroducer = 8;
inline constexpr size_t kMaxField = 0xFFFF;

inline constexpr uint32_t kBeginDocument = 0xD3A8A8;
inline constexpr uint32_t kEndDocument = 0xD3A9A8;
inline constexpr uint32_t kBeginImage = 0xD3A8FB;
inline constexpr uint32_t kEndImage = 0xD3A9FB;
inline constexpr uint32_t kImageDescriptor = 0xD3A6BB;  // size, depth, colour table
inline constexpr uint32_t kGraphicsData = 0xD3EEBB;     // the drawing orders
inline constexpr uint32_t kImageData = 0xD3EEFB;        // one part of the pixel rows

// The image order in the graphics data: D6, its length, then width, height,
// bit count and a reserved word (16-bit big-endian each).
inline constexpr uint8_t kImageOrder = 0xD6;
inline constexpr uint8_t kImageOrderLength = 8;
// Each image-data part begins with this mark (big-endian).
inline constexpr uint16_t kImagePartMark = 0x92FE;
// The names the begin and end fields carry (8 bytes).
inline constexpr char kName[] = "QVXPICT1";
// Descriptor data: width, height, bit count, colours (16-bit big-endian
// each), then colours x (red, green, blue).
inline constexpr size_t kDescriptorHead = 8;

}  // namespace qvx::picmeta

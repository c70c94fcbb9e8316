// Choosing the picture filter module of one picture by its type, and the
// conversion of the picture into the book's forms through the modules.
#include "dispatch.h"

#include <array>
#include <cctype>
#include <memory>
#include <utility>
#include <vector>

#include "bmpobject.h"
#include "filters/description.h"
#include "filters/errormap.h"
#include "filters/filtermodule.h"
#include "filters/metbitmap.h"
#include "filters/metexamine.h"
#include "probes/epspreview.h"
#include "probes/extent.h"
#include "probes/sniff.h"
#include "probes/tifgif.h"
#include "ground/stream.h"
#include "qvx/os.h"
#include "qvx/piclist/piclist.h"
#include "qvx/buildcmn/oswrap.h"

namespace qvx::artconv {
namespace {

constexpr std::array<std::pair<const char*, const char*>, 16> kImportModules = {{
    {"MET", "immet2.flt"}, {"WPG", "imwpg2.flt"}, {"WMF", "imwmf2.flt"}, {"BMP", "ibbmp2.flt"},
    {"DIB", "ibbmp2.flt"}, {"PCT", "impct2.flt"}, {"CGM", "imcgm2.flt"}, {"AIP", "imps_2.flt"},
    {"TIF", "ibtif2.flt"}, {"GIF", "ibgif2.flt"}, {"XBM", "ibxbm2.flt"}, {"XPM", "ibxpm2.flt"},
    {"XWD", "ibxwd2.flt"}, {"JPG", "ibjpg2.flt"}, {"FMV", "imfmv2.flt"}, {"PNG", "ibpng2.flt"},
}};
constexpr char kMetafileExport[] = "emmet2.flt";
constexpr char kGraphicsExport[] = "emgdf2.flt";
constexpr char kGifExport[] = "ebgif2.flt";

// Types whose own file is already object data the book can hold.
bool keptAsItStands(const std::string& type) {
  for (const char* t : {"GIF", "PNG", "TIF", "JPG", "CGM"})
    if (type == t) return true;
  return false;
}

// Copies the picture file (opened for reading only) to the object file.
bool copyFile(const std::string& from, const std::string& to) {
  Stream in(qvx::os::openStream(from.c_str(), "rb"));
  if (!in) return false;
  FILE* out = qvx::os::openStream(to.c_str(), "wb");
  if (out == nullptr) return false;
  char buffer[16384];
  bool ok = true;
  size_t got;
  while (ok && (got = qvx::os::readStream(buffer, sizeof buffer, in.get())) > 0)
    ok = qvx::os::writeStream(buffer, got, out) == got;
  // Only the end of the picture ends the copy; a failed read leaves it short.
  ok = ok && std::feof(in.get()) != 0 && std::ferror(in.get()) == 0;
  return qvx::os::closeStream(out) == 0 && ok;
}

// The bitmap as a BMP file, then as GIF or JPEG object data: the object's
// type, or empty.
std::string bitmapObject(const bldginit& block, const MetBitmap& bitmap,
                         const std::string& picture, const std::string& base) {
  const std::string bmpPath = base + member::kBitmap;
  FILE* bmp = qvx::os::openStream(bmpPath.c_str(), "wb+");
  if (bmp == nullptr) return {};
  const char* type = nullptr;
  if (qvxlLoadBMPfile(bitmap.image, bmp) == 0) {
    std::string objectBase = base;
    type = qvxlProcessBMPdata(bmp, picture.c_str(), objectBase);
  }
  qvx::os::closeStream(bmp);
  if (block.debug != 1) qvx::os::removeFile(bmpPath.c_str());
  return type != nullptr ? type : "";
}

// The object data of the picture: its type, or empty when none was made
// (and no object file is left).
std::string makeObject(const bldginit& block, const std::string& type, const std::string& picture,
                       const std::string& base, const MetBitmap& bitmap,
                       QvxPicMetafile& metafile) {
  const std::string objectPath = base + member::kObject;
  std::string objectType;
  if (keptAsItStands(type)) {
    if (copyFile(picture, objectPath)) objectType = type;
  } else if (bitmap.complete) {
    objectType = bitmapObject(block, bitmap, picture, base);
  } else if (qvxExportMetafile(block, kGifExport, objectPath, metafile) == 0) {
    objectType = "GIF";
  }
  if (objectType.empty()) qvx::os::removeFile(objectPath.c_str());
  return objectType;
}

// The description of the object, with the picture's size when its probe
// finds one. False when it cannot be written (none is left).
bool describeObject(const std::string& base, const std::string& objectType) {
  const std::string objectPath = base + member::kObject;
  const std::string descriptionPath = base + member::kDescription;
  Stream object(qvx::os::openStream(objectPath.c_str(), "rb"));
  if (!object) return false;
  FILE* out = qvx::os::openStream(descriptionPath.c_str(), "wb");
  if (out == nullptr) return false;
  ObjectExtent extent;
  bool readFault = false;
  qvxlGetObjectExtent(object.get(), objectType.c_str(), extent, &readFault);
  // A size lost to a failed read would make a description unlike the
  // picture's; none is better than a wrong one.
  const bool ok = !readFault && qvxlObjectDescription(out, objectType.c_str(), extent) == 0;
  if (qvx::os::closeStream(out) == 0 && ok) return true;
  qvx::os::removeFile(descriptionPath.c_str());
  return false;
}

// Says why the metafile's bitmap gave no IM image (qvxMetToCDPS's answer
// rc), with the figures of the limit it passed.
void reportNoImage(const bldginit& block, const std::string& picture, const std::string& met,
                   const std::string& image, const MetBitmap& bitmap, int rc) {
  const bldgimage& size = bitmap.image;
  if (rc == kMonoTooWide) {
    message(block.hfMessagePipe, kMsgImageTooWide, "%s %u %u", picture.c_str(),
            unsigned{size.usWidth}, unsigned{kMonoMaxWidth});
  } else if (!bitmap.complete) {
    message(block.hfMessagePipe, kMsgImageBitmapDamaged, "%s %s", picture.c_str(), met.c_str());
  } else if (size.usWidth < kSmallestImageSide && size.usHeight < kSmallestImageSide) {
    message(block.hfMessagePipe, kMsgImageTooSmall, "%s %u %u %u", picture.c_str(),
            unsigned{size.usWidth}, unsigned{size.usHeight}, kSmallestImageSide - 1u);
  } else {
    message(block.hfMessagePipe, kMsgImageNotWritten, "%s %s", picture.c_str(), image.c_str());
  }
}

// The low-resolution form of an exported metafile: the IM image of its
// bitmap, or vector graphics data (whose export says its own failure).
int lowForm(const bldginit& block, const std::string& picture, const std::string& base,
            QvxPicMetafile& metafile, MetBitmap& bitmap, char& low) {
  const std::string met = base + member::kMetafile;
  if (qvxlExamineMet(met.c_str()) == kMetOneBitmap) {
    const std::string image = base + member::kImage;
    const int rc = qvxMetToCDPS(block, met.c_str(), image.c_str(), bitmap);
    low = rc == kImageWritten ? kLetterImage : kLetterNone;
    if (rc != kImageWritten) reportNoImage(block, picture, met, image, bitmap, rc);
  } else {
    low = qvxExportMetafile(block, kGraphicsExport, base + member::kGraphics, metafile) == 0
              ? kLetterGraphics
              : kLetterNone;
  }
  return low == kLetterNone ? kMsgNotConverted : 0;
}

// The import itself: 0 with metafile filled, or the result that ends the
// picture (-5730, -5732, or the mapped filter code with its message).
int importPicture(const bldginit& block, FilterModule& module, const std::string& picture,
                  QvxPicMetafile& metafile) {
  auto importGR = reinterpret_cast<QvxPicImportFn>(
      module.entryOfKind(block, kQvxPicImportModule, QVX_PIC_IMPORT_ENTRY, picture));
  if (importGR == nullptr) return kMsgFailed;
  QvxPicCallBlock call = callBlockFor(picture);
  const int32_t code = importGR(QvxGetDeviceContextHandle(), &call, &metafile, &module.data());
  const int mapped = qvxIMKerrorToBuildGerror(block, code);
  if (mapped != 0) message(block.hfMessagePipe, mapped, "%s", picture.c_str());
  return mapped;
}

// The type the probes give a picture, and the work file it is then read
// from: an unknown type by its content, an EPS by its preview, a TIFF as a
// GIF. Every work file made on the way is listed in workFiles.
std::string probedType(const bldginit& block, std::string type, std::string& path,
                       std::vector<std::string>& workFiles) {
  const std::string given = path;
  if (type == "UID") type = qvxCheckUnknownID(path.c_str());
  if (type == "EPS") {
    type = qvxExtractEPSheader(block, path, type);
    if (path != given) workFiles.push_back(path);
  }
  if (type == "TIF") {
    const std::string before = path;
    type = qvxTIFtoGIF(block, path, type);
    if (path != before) workFiles.push_back(path);
  }
  return type;
}

}  // namespace

const char* importModuleFor(const std::string& type) {
  for (const auto& [name, module] : kImportModules)
    if (type == name) return module;
  return nullptr;
}

int qvxGenerateMetafile(const bldginit& block, const char* moduleName, const std::string& type,
                        const std::string& picture, const std::string& base, char& low,
                        char& high, std::string& objectType) {
  FilterModule module;
  if (const int rc = module.load(block, moduleName); rc != 0) return rc;
  QvxPicMetafile metafile{};
  if (const int rc = importPicture(block, module, picture, metafile); rc != 0) return rc;

  int result = 0;
  MetBitmap bitmap;
  if (qvxExportMetafile(block, kMetafileExport, base + member::kMetafile, metafile) == 0) {
    high = kLetterObject;
    result = lowForm(block, picture, base, metafile, bitmap, low);
  } else {
    high = kLetterNone;
    result = kMsgNotConverted;
  }

  objectType = makeObject(block, type, picture, base, bitmap, metafile);
  const bool made = !objectType.empty();
  if (!made || !describeObject(base, objectType)) {
    // Without its object data the picture has no high-resolution form.
    const std::string file = base + (made ? member::kDescription : member::kObject);
    message(block.hfMessagePipe, kMsgObjectNotMade, "%s %s", picture.c_str(), file.c_str());
    high = kLetterNone;
    if (result == 0) result = kMsgNotConverted;
  }
  return result;
}

int qvxConvertGraphicToMetafile(const bldginit& block, const ListFields& fields, char& low,
                                char& high, std::string& memberName) {
  low = 'l';
  high = 'h';
  memberName = fields.ordinal();
  std::string type = fields.type();
  for (char& c : type) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::string picture = fields.fileName();
  std::vector<std::string> workFiles;
  type = probedType(block, type, picture, workFiles);
  const char* module = importModuleFor(type);
  std::string objectType;
  int rc = kMsgNotConverted;
  const std::string base = memberPath(pictureDir(block), memberName, "");
  if (module != nullptr)
    rc = qvxGenerateMetafile(block, module, type, picture, base, low, high, objectType);
  // The probes' work files go with the picture; the book's own files stay.
  if (block.debug != 1)
    for (const std::string& file : workFiles) qvx::os::removeFile(file.c_str());
  if (module == nullptr) {
    // A picture the book converter left out has no type to blame: the
    // converter has said why (a setting, a missing file, a refused name).
    if (type != piclist::kNotIncluded)
      message(block.hfMessagePipe, kMsgTypeNotConverted, "%s %s", fields.fileName().c_str(),
              type.c_str());
    return rc;
  }
  if (rc != 0) {
    // What became of each form, for whoever looks into the picture folder.
    const std::string text = fields.fileName() + ' ' + low + ' ' + high + '\n';
    FILE* marker = qvx::os::openStream((base + member::kMarker).c_str(), "w");
    if (marker != nullptr) {
      qvx::os::writeStream(text.data(), text.size(), marker);
      qvx::os::closeStream(marker);
    }
  }
  return rc;
}

}  // namespace qvx::artconv

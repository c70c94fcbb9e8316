// Pictures: each becomes a figure with an artwork reference in the text and
// one line of the graphics catalog.
#include <cstdio>
#include <string>

#include "state/output.h"
#include "state/warnings.h"
#include "qvx/filt/byteio.h"
#include "qvx/filt/icfread.h"
#include "qvx/filt/oslayer.h"
#include "qvx/filt/services.h"
#include "qvx/filt/settings.h"
#include "stream/input/handlers.h"
#include "tags/tags.h"

namespace qvx::bifw {

using namespace qvx::filt;

namespace {

constexpr int32_t kTypeNotGiven = -2;
constexpr int32_t kNoType = -1;
constexpr int32_t kNativeFrameGraphic = 626;
constexpr int32_t kMetafileType = 610;
constexpr size_t kMaxPictureName = 301;
constexpr int32_t kFigureLineDepth = 144;

struct PictureTypeRow {
  int32_t type;
  const char* extension;
};

// Searched from the top; the last row ends the table and serves every type
// that no other row names.
constexpr PictureTypeRow kPictureTypes[] = {
    {1, "WMF"},   {610, "WMF"}, {513, "BMP"}, {512, "GIF"}, {524, "XPM"}, {603, "CGM"},
    {503, "EPS"}, {623, "MET"}, {2, "PCT"},   {602, "PCT"}, {606, "WPG"}, {615, "WPG"},
    {502, "TIF"}, {501, "PCX"}, {505, "PNT"}, {507, "MSP"}, {508, "MPN"}, {509, "FAX"},
    {515, "CLP"}, {517, "ICO"}, {520, "CDR"}, {521, "JPG"}, {522, "RAS"}, {601, "PIC"},
    {604, "PGL"}, {607, "IGS"}, {608, "DXF"}, {609, "MGX"}, {611, "ILG"}, {613, "RGP"},
    {614, "SDW"}, {616, "XIF"}, {617, "DRW"}, {618, "PRE"}, {619, "PPT"}, {620, "HVG"},
    {621, "XMF"}, {622, "WRD"}, {624, "FRP"}, {625, "LTM"}, {-1, "UID"},
};

// A string field of at most `limit` characters; the rest of a longer one is
// read and dropped. The field's US is consumed, its RS left in the input.
std::string ReadNameField(size_t limit) {
  std::string name;
  for (int c = b_getc(); c != -1; c = b_getc()) {
    if (c == ICF_US) break;
    if (c == ICF_RS) {
      b_unget(c);
      break;
    }
    if (c == ICF_ESC) {
      b_unget(c);
      break;  // a nested record ends the name; the record's skip takes it
    }
    if (c >= 32 && name.size() < limit) name.push_back(static_cast<char>(c));
  }
  return name;
}

// The type given by the record's own fields: the fourth decimal field when
// three come before it.
int32_t TypeFromFields() {
  for (int i = 0; i < 3; ++i) {
    int next = b_getc();
    b_unget(next);
    if (next == ICF_RS || next == -1) return kNoType;
    get_dec();
  }
  int next = b_getc();
  b_unget(next);
  if (next == ICF_RS || next == -1) return kNoType;
  int32_t type = get_dec();
  return type > 0 ? type : kNoType;
}

std::string TempName() {
  std::string name;
  if (gen_fnam(Settings().intermediateName, name) != 0) return {};
  return name;
}

// Converts the picture to the family's metafile when its filters can. The
// picture file named by the document is never removed: it may be the
// user's own; only the temporary files made here are.
void ConvertToMetafile(int32_t type, std::string& file, std::string& extension) {
  std::string first = TempName();
  if (first.empty()) return;
  if (ConvertGraphicFile(type, 0, file.c_str(), first.c_str(), "0") == 0) {
    std::string second = TempName();
    if (!second.empty()) {
      if (ConvertGraphicFile(kMetafileType, 1, first.c_str(), second.c_str(), "0") == 0) {
        file = second;
        extension = "WMF";
      } else {
        J7Junlink(second);
      }
    }
  }
  J7Junlink(first);
}

void WriteFigure(WriterState& w, StateType& state, int32_t number, const std::string& file,
                 const std::string& extension) {
  if (InsideTable(w, state)) {
    WriteTag_ARTWORK(w, number, file, extension);
    return;
  }
  int32_t depth = state.HasContent() ? kFigureLineDepth
                                     : kFigureLineDepth * state.EmptyParagraphCount +
                                           state.SpaceBefore + state.SpaceAfter;
  state.EmptyParagraphCount = state.SpaceBefore = state.SpaceAfter = 0;
  WriteTag_FIG(w, depth);
  BeginTag(w, TAG_P, 1);
  EndTag(w, 1);
  WriteTag_ARTWORK(w, number, file, extension);
  WriteTag_FIG_EndInline(w);
}

}  // namespace

const char* PictureExtension(int32_t type) {
  for (const PictureTypeRow& row : kPictureTypes)
    if (row.type == type || row.type == -1) return row.extension;
  return "UID";
}

std::string GraphicsCatalogLine(int32_t number, std::string_view file,
                                std::string_view extension, int64_t size) {
  char digits[32];
  std::snprintf(digits, sizeof digits, "%08d", number);
  std::string line = digits;
  line.append(".").append(extension).append(",").append(file).append(",0,");
  line.append(std::to_string(size)).append("\r\n");
  return line;
}

void MakeEntryIntoGraphicsCatalog(WriterState& w, int32_t number, std::string_view file,
                                  std::string_view extension) {
  if (w.GraphicsCatalogHandle == -1) return;
  int64_t size = GETSIZE(file);
  std::string line = GraphicsCatalogLine(number, file, extension, size < 0 ? 0 : size);
  J7Jwrite(w.GraphicsCatalogHandle, line.data(), static_cast<int32_t>(line.size()));
}

int tt_PDS(WriterState& w) {
  w.PictureSourceType = get_dec();
  if (w.PictureSourceType == kNativeFrameGraphic) {
    ReportWarning(w, kMsgNativeFrameGraphic, "%s", "Native Frame Graphic not Supported");
    w.PictureSourceType = kTypeNotGiven;
  }
  x_icf();
  return 0;
}

int tt_IGR(WriterState& w) {
  StateType* state = CurrentState(w);
  std::string file = ReadNameField(kMaxPictureName);
  int32_t type = w.PictureSourceType;
  w.PictureSourceType = kTypeNotGiven;
  if (!state) {
    x_icf();
    return 0;
  }
  if (type == kTypeNotGiven || type == 0) type = TypeFromFields();
  std::string extension = PictureExtension(type);
  if (file.find(',') != std::string::npos) {
    // The catalog's fields are parted by commas: such a name would shift
    // them, so the picture is left out.
    ReportWarning(w, kMsgPictureNameComma, "%s", file.c_str());
    x_icf();
    return 0;
  }
  int32_t number = ++w.PictureNumber;
  if (type != kNoType) ConvertToMetafile(type, file, extension);
  WriteFigure(w, *state, number, file, extension);
  MakeEntryIntoGraphicsCatalog(w, number, file, extension);
  state->AnyParagraphText = 1;
  state->ForcedICFCall = 1;
  state->DontAssertCharacterAttributes = 1;
  tt_HNL(w);
  state->DontAssertCharacterAttributes = 0;
  x_icf();
  return 0;
}

}  // namespace qvx::bifw

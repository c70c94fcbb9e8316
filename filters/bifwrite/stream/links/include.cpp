// Included documents: a field that includes another document has it
// converted to a stream by the read filter of its type, and the input is
// redirected to that stream until it ends.
#include <string>

#include "state/output.h"
#include "state/warnings.h"
#include "qvx/filt/byteio.h"
#include "qvx/filt/icfread.h"
#include "qvx/filt/oslayer.h"
#include "qvx/filt/services.h"
#include "qvx/filt/settings.h"
#include "stream/input/handlers.h"
#include "stream/input/input.h"
#include "tags/tags.h"

namespace qvx::bifw {

using namespace qvx::filt;

namespace {

constexpr size_t kMaxIncludeName = 301;
constexpr int32_t kIncludeBlock = 2000;

bool IsPictureType(int32_t type) { return type >= 500 && type <= 699; }

std::string ReadIncludeName() {
  std::string name;
  for (int c = b_getc(); c != -1; c = b_getc()) {
    if (c == ICF_US) break;
    if (c == ICF_RS || c == ICF_ESC) {
      b_unget(c);
      break;
    }
    if (c >= 32 && name.size() < kMaxIncludeName) name.push_back(static_cast<char>(c));
  }
  return name;
}

bool LoadBlock(WriterState::IncludedDocument& doc) {
  doc.ReadCount = J7Jread(doc.File, doc.Block.data(), kIncludeBlock);
  doc.BufferPosition = 0;
  if (doc.ReadCount <= 0) {
    doc.ReadCount = 0;
    doc.EndOfBufferSeen = true;
    return false;
  }
  return true;
}

}  // namespace

// The input function of an included stream: its bytes one by one, -1 at
// its end.
int GetFICCharacter() {
  WriterState& w = Writer();  // an input function of the filter core takes no argument
  if (w.Includes.empty()) return -1;
  WriterState::IncludedDocument& doc = w.Includes.back();
  if (doc.EndOfBufferSeen) return -1;
  if (doc.BufferPosition >= doc.ReadCount) {
    if (doc.ReadCount < kIncludeBlock || !LoadBlock(doc)) {
      doc.EndOfBufferSeen = true;
      return -1;
    }
  }
  return doc.Block[doc.BufferPosition++];
}

// The including level's font table and character attributes come back; the temporary
// stream is closed and removed. Highlights the included stream left open
// are closed first, so that the tags written stay balanced.
void CloseFICBuffer(WriterState& w) {
  WriterState::IncludedDocument& doc = w.Includes.back();
  if (StateType* state = CurrentState(w)) {
    int32_t written = state->CharacterAttribute.HighlightFlags;
    int32_t before = doc.CharacterAttribute.HighlightFlags;
    if (written != before) AssertPendingCharacterAttributes(w, before, written);
    state->HavePendingCharacterAttribute = doc.HavePendingCharacterAttribute;
    state->PendingCharacterAttribute = doc.PendingCharacterAttribute;
    state->CharacterAttribute = doc.CharacterAttribute;
  }
  w.FontTable = std::move(doc.SavedFontTable);
  w.FontCount = doc.SavedFontCount;
  if (doc.File != -1) J7Jclose(doc.File);
  J7Junlink(doc.FileName);
  w.Includes.pop_back();
}

namespace {

bool AlreadyIncluded(const WriterState& w, const std::string& source) {
  for (const WriterState::IncludedDocument& doc : w.Includes)
    if (doc.SourceName == source) return true;
  return false;
}

// Opens the converted stream and makes it the input. False when it can't
// be opened or read (nothing is left open then).
bool AbleToInitializeFICBuffer(WriterState& w, const std::string& file, const std::string& source) {
  WriterState::IncludedDocument doc;
  doc.FileName = file;
  doc.SourceName = source;
  doc.Block.resize(kIncludeBlock);
  doc.File = J7Jopen(file, 3, 0);
  if (doc.File == -1) return false;
  if (!LoadBlock(doc)) {
    J7Jclose(doc.File);
    return false;
  }
  if (StateType* state = CurrentState(w)) {
    doc.HavePendingCharacterAttribute = state->HavePendingCharacterAttribute;
    doc.PendingCharacterAttribute = state->PendingCharacterAttribute;
    doc.CharacterAttribute = state->CharacterAttribute;
    // The included stream starts with its own fonts; the highlights that
    // are written stay as they are.
    state->CharacterAttribute.FontId = state->PendingCharacterAttribute.FontId = -1;
  }
  doc.SavedFontTable = std::move(w.FontTable);
  doc.SavedFontCount = w.FontCount;
  w.FontTable.clear();
  w.FontCount = 0;
  w.Includes.push_back(std::move(doc));
  PushRedirectInput(w, GetFICCharacter);  // room was made sure of before
  static const int32_t kDocumentRecord = StrToIcfCode("DID");
  throwawy(kDocumentRecord);  // the included stream's own start record
  return true;
}

void Refuse(WriterState& w, const std::string& source, const char* why) {
  ReportWarning(w, kMsgIncludeRefused, "%s %s", source.c_str(), why);
}

}  // namespace

int tt_FIC(WriterState& w) {
  std::string source = ReadIncludeName();
  int32_t given = get_dec();
  x_icf();
  if ((given != 0 && given != -1) || source.empty()) return 0;
  int32_t subtype = 0;
  int32_t type = J7JGetFileFormat(source, &subtype);
  if (type == 0 || IsPictureType(type)) return 0;
  if (static_cast<int>(w.Includes.size()) >= kMaxIncludeDepth || RedirectStackFull(w)) {
    Refuse(w, source, "too many documents are included one in another");
    return 0;
  }
  if (AlreadyIncluded(w, source)) {
    Refuse(w, source, "it includes itself");
    return 0;
  }
  std::string temp;
  if (gen_fnam(Settings().intermediateName, temp) != 0) return 0;
  AddTempFileName(temp);  // removed at the end even when the conversion stops early
  std::string version = std::to_string(subtype);
  if (ConvertGraphicFile(type, 0, source.c_str(), temp.c_str(), version.c_str()) != 0 ||
      !AbleToInitializeFICBuffer(w, temp, source))
    J7Junlink(temp);
  return 0;
}

}  // namespace qvx::bifw

// Notebook files: header "BB" "BO" and the level, the files, title-page and
// options records, one record per message, the end record. Every member is
// stored field by field, little-endian, in the order of its structure.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "messages/cmnreport.h"
#include "notebookio.h"
#include "qvx/buildcmn/framing.h"
#include "qvx/buildcmn/messages.h"
#include "qvx/buildcmn/notebook.h"
#include "qvx/os.h"
#include "qvx/buildcmn/oswrap.h"
#include "qvx/msgnumbers.h"

namespace qvx::cmn {
namespace {

// Converts a notebook between its BBOINFO blocks and a file of typed, length-checked records. One
// field list per block drives both directions, with In or Out deciding whether a field is read or
// written, so the two cannot drift apart. Reading accepts older levels through a layout chosen
// from the header, while writing produces the current level only. Records must come in the fixed
// order files, title page, options, messages, end. SaveBBOFile and ReadBBOFile wrap this with
// opening, closing and the user's messages.
constexpr uint16_t kFilesRecord = 0x110;
constexpr uint16_t kTitleRecord = 0x120;
constexpr uint16_t kOptionsRecord = 0x130;
constexpr uint16_t kMessageRecord = 0x140;

// These sizes are checked in both directions: a record of another length is refused on reading,
// and a field list that does not fill its size exactly fails on writing.
constexpr uint16_t kFilesSize = 1160;
constexpr uint16_t kTitleSize = 1460;
constexpr uint16_t kOptionsSize = 40;
// Four bytes longer than the current record; the field list ends before them and they stay unread.
constexpr uint16_t kOldFilesSize = 1164;    // levels "10" and "03"
// 12 bytes less than the current 40: the three reflow and verbatim fields are absent.
constexpr uint16_t kLevel10OptionsSize = 28;  // options up to fSaveBIF
constexpr uint16_t kLevel03OptionsSize = 52;
// The length field has 16 bits, so 65535 less 2 bytes for the number leaves 65533 for the list.
constexpr size_t kMaxInsertList = 0xFFFF - 2;  // a message record's data holds the number too

constexpr uint16_t kMagicType = le::twoChars("BB");
constexpr uint16_t kMagicSubType = le::twoChars("BO");
constexpr uint16_t kLevelCurrent = le::twoChars("02");
constexpr uint16_t kLevel10 = le::twoChars("10");
constexpr uint16_t kLevel03 = le::twoChars("03");

// One list of fields serves both directions: In reads them from a record,
// Out writes them into one.
struct In {
  le::ByteReader r;
  template <size_t N>
  void text(char (&f)[N]) { r.field(f); }
  // The member's type picks the overload and so the width in the file. Changing a member's type
  // changes the format.
  void num(uint16_t& v) { v = r.u16(); }
  void num(uint32_t& v) { v = r.u32(); }
  void num(int32_t& v) { v = r.i32(); }
};
struct Out {
  le::ByteWriter w;
  template <size_t N>
  void text(const char (&f)[N]) { w.field(f); }
  void num(uint16_t v) { w.u16(v); }
  void num(uint32_t v) { w.u32(v); }
  void num(int32_t v) { w.i32(v); }
};

// The order of these calls is the file format: moving, adding or dropping one shifts every field
// after it for both reading and writing.
template <class IO, class G>
void filesFields(IO& io, G& g) {
  io.text(g.szBBOFName);
  io.text(g.szBBODesc);
  io.text(g.szDocFName);
  io.num(g.usDocType);
  io.text(g.szRulesFName);
  io.text(g.szBookFName);
}

template <class IO, class C>
void titleFields(IO& io, C& c) {
  io.num(c.fTitlePage);
  io.text(c.szTitlePage);
  io.text(c.szTitle);
  io.text(c.szAuthor);
  io.text(c.szDocNum);
  io.text(c.szDate);
  io.text(c.szComments);
  io.num(c.fTableOfCont);
  io.text(c.szTableOfCont);
  io.num(c.fListOfFig);
  io.text(c.szListOfFig);
  io.num(c.fListOfTab);
  io.text(c.szListOfTab);
  io.num(c.fCopyright);
  io.text(c.szCopyright);
  io.num(c.fSecurity);
  io.text(c.szSecurity);
}

// withReflow false: the options of level "10", which end after fSaveBIF.
template <class IO, class A>
void optionsFields(IO& io, A& a, bool withReflow = true) {
  io.text(a.szDictionary);
  io.num(a.ulCodePage);
  io.num(a.fInclGraphics);
  io.num(a.fContIfMissing);
  io.num(a.fSkim4);
  io.num(a.fContinue);
  io.num(a.fSaveBIF);
  if (!withReflow) return;
  io.num(a.fReflowText);
  io.num(a.fReflowTable);
  io.num(a.fVerbatim);
}

// ---- reading ----------------------------------------------------------------
struct Layout {
  uint16_t files, options;
};

// Any level other than "10" and "03" is read with the current layout; if its records differ, the
// length checks in readRecord refuse them.
Layout layoutOf(uint16_t level) {
  if (level == kLevel10) return {kOldFilesSize, kLevel10OptionsSize};
  if (level == kLevel03) return {kOldFilesSize, kLevel03OptionsSize};
  return {kFilesSize, kOptionsSize};
}

// A record of the given type and exactly the given length; false when the
// file is short, or the record is of another type or length.
bool readRecord(FILE* f, uint16_t type, uint16_t length, std::vector<unsigned char>& data) {
  Q7FILEDATA head{};
  if (Q7ReadRecordHead(f, &head) != Q7_RECORD_OK || head.usDescription != type ||
      head.usDataLength != length)
    return false;
  data.assign(length, 0);
  // An empty record is complete without a read.
  return length == 0 || qvx::os::readStream(data.data(), length, f) == length;
}

// One message record; its insert list always ends with an empty insert,
// whatever the file held.
bool readMessage(FILE* f, ERRORDATA*& record) {
  // On success the caller owns the record. On failure nothing stays allocated, and record is null
  // if the caller started it as null.
  Q7FILEDATA head{};
  if (Q7ReadRecordHead(f, &head) != Q7_RECORD_OK || head.usDescription != kMessageRecord ||
      head.usDataLength < 2)
    return false;
  std::vector<unsigned char> data(head.usDataLength);
  if (qvx::os::readStream(data.data(), data.size(), f) != data.size()) return false;
  record = static_cast<ERRORDATA*>(_Q7Calloc(1, sizeof(ERRORDATA)));
  if (record == nullptr) return false;
  record->usErrorID = le::getU16(data.data());
  // The data is the 2-byte number followed by the list: a length of 12 means 10 bytes of list.
  // With a length of 2, ErrorMsgData stays null.
  size_t listSize = data.size() - 2;
  if (listSize > 0) {
    // The two extra zero bytes close a list that lacks its ending: the first can end the last
    // text, the second is the empty insert.
    record->ErrorMsgData = static_cast<char*>(_Q7Calloc(listSize + 2, 1));
    if (record->ErrorMsgData == nullptr) {
      _Q7Free(record);
      record = nullptr;
      return false;
    }
    std::memcpy(record->ErrorMsgData, data.data() + 2, listSize);
  }
  return true;
}

// Takes over the record. pCurError is the tail, used only when the chain is not empty, so
// appending needs no walk.
void appendMessage(BBOMSGINFO& messages, ERRORDATA* record) {
  record->pNextError = nullptr;
  if (messages.pFirstError == nullptr)
    messages.pFirstError = record;
  else
    messages.pCurError->pNextError = record;
  messages.pCurError = record;
}

// The level-change notice, shown once per file read.
void showOlderLevel(BUILDINFO* build, const char* path) {
  std::vector<char> inserts(path, path + std::strlen(path));
  // The first NUL ends the path, the second is the empty insert that closes the list.
  inserts.insert(inserts.end(), {'\0', '\0'});
  // The notice and its text live only in this function and are never linked into the notebook's
  // chain.
  ERRORDATA notice{msgno::kNotebookFileIsOfOlderLevelItIs, inserts.data(), nullptr};
  PopUpErrorData(build, &notice);
}

// 0, or the message number of the damage found.
int readNotebook(FILE* f, BUILDINFO* build, BBOINFO& nb, const char* path) {
  Q7FILEHEADER header{};
  if (Q7ReadFileHeader(f, &header) != 0) return msgno::kNotebookFileCannotBeReadOrIsDamaged;
  if (header.usFileType != kMagicType || header.usFileSubType != kMagicSubType) return msgno::kFileIsNotNotebookFile;
  const uint16_t level = header.usFileLevel;
  if (level != kLevelCurrent) {
    showOlderLevel(build, path);
    // The contents now differ in level from the file, since a save writes level "02".
    nb.fChanged = 1;
  }
  const Layout layout = layoutOf(level);
  std::vector<unsigned char> data;

  if (!readRecord(f, kFilesRecord, layout.files, data)) return msgno::kNotebookFileCannotBeReadOrIsDamaged;
  In files{le::ByteReader(data.data(), data.size())};
  filesFields(files, *nb.pBBOGenInfo);  // further bytes of an older level are skipped

  if (!readRecord(f, kTitleRecord, kTitleSize, data)) return msgno::kNotebookFileCannotBeReadOrIsDamaged;
  In title{le::ByteReader(data.data(), data.size())};
  titleFields(title, *nb.pBBOConInfo);

  if (!readRecord(f, kOptionsRecord, layout.options, data)) return msgno::kNotebookFileCannotBeReadOrIsDamaged;
  In options{le::ByteReader(data.data(), data.size())};
  // True for lengths 40 and 52, false for the 28 of level "10".
  const bool withReflow = layout.options >= kOptionsSize;
  optionsFields(options, *nb.pBBOAdvInfo, withReflow);
  if (!withReflow) {
    BBOADVINFO& adv = *nb.pBBOAdvInfo;
    // The file has no values for these, so they get the same 1 that InitNewBBOStruct gives.
    adv.fReflowText = adv.fReflowTable = adv.fVerbatim = 1;
  }

  while (Q7PeekEndRecord(f) == 0) {
    ERRORDATA* record = nullptr;
    if (!readMessage(f, record)) return msgno::kNotebookFileCannotBeReadOrIsDamaged;
    // Records are added behind those already in the chain, which is not emptied here.
    appendMessage(*nb.pBBOMsgInfo, record);
  }
  return 0;
}

// ---- writing ------------------------------------------------------------------
template <class Part, class Fields>
int writePart(FILE* f, uint16_t type, uint16_t size, const Part& part, Fields fields) {
  std::vector<unsigned char> data(size);
  Out out{le::ByteWriter(data.data(), data.size())};
  fields(out, part);
  // Catches a field list that was changed without its size constant: the save fails instead of
  // writing a record that readRecord would refuse.
  if (!out.w.ok() || out.w.size() != size) return 1;
  return Q7WriteRecord(f, type, data.data(), size);
}

// Length of an insert list with its closing empty insert; 0 for a message
// without inserts, whether it has no list or an empty one.
size_t insertListLength(const char* list) {
  if (list == nullptr || list[0] == '\0') return 0;
  // Steps from text to text until an empty one. For "ab" and "c" n goes 0, 3, 5, and the closing
  // NUL makes the result 6. The bound stops the walk on an oversized list, whose result then
  // exceeds kMaxInsertList.
  size_t n = 0;
  while (list[n] != '\0' && n < kMaxInsertList) n += std::strlen(list + n) + 1;
  return n + 1;
}

int writeMessage(FILE* f, const ERRORDATA& record) {
  size_t listLength = insertListLength(record.ErrorMsgData);
  // Refused rather than cut; otherwise the cast to 16 bits below would wrap the length.
  if (listLength > kMaxInsertList) return 1;
  std::vector<unsigned char> data(2 + listLength);
  le::putU16(data.data(), record.usErrorID);
  if (listLength > 0) std::memcpy(data.data() + 2, record.ErrorMsgData, listLength);
  return Q7WriteRecord(f, kMessageRecord, data.data(), static_cast<uint16_t>(data.size()));
}

}  // namespace

// Runs SaveBBOINFOData inside replaceFile and turns the step that failed into a SaveResult,
// showing no message, so each caller can report in its own way.
SaveResult saveNotebookFile(const char* path, BBOINFO& notebook) {
  struct stat st {};
  // The empty path is tested first. A path that cannot be examined, such as a file not there yet,
  // passes on to replaceFile.
  if (*path == '\0' || (qvx::os::fileStatus(path, &st) == 0 && S_ISDIR(st.st_mode)))
    return SaveResult::CannotCreate;  // a folder, not a notebook file
  // A new notebook file gets the usual mode under the process's umask.
  const qvx::os::Replaced done = qvx::os::replaceFile(path, 0666, [&](FILE* file) {
    return SaveBBOINFOData(file, &notebook) == 0;
  });
  switch (done.failed) {
    case qvx::os::ReplaceStep::None: return SaveResult::Ok;
    case qvx::os::ReplaceStep::Create: return SaveResult::CannotCreate;
    case qvx::os::ReplaceStep::Close: return SaveResult::CloseFailed;
    case qvx::os::ReplaceStep::Write:
    // A failed rename counts as a failed write: the data did not reach path.
    case qvx::os::ReplaceStep::Rename: return SaveResult::WriteFailed;
  }
  return SaveResult::WriteFailed;
}

}  // namespace qvx::cmn

using namespace qvx::cmn;

// Writes to an open stream, which the caller still has to close, and stops at the first failure
// with its code. What was written until then remains in the stream, so replacing a file goes
// through saveNotebookFile.
QVX_API uint16_t SaveBBOINFOData(FILE* file, BBOINFO* notebook) {
  if (file == nullptr || notebook == nullptr || notebook->pBBOGenInfo == nullptr ||
      notebook->pBBOConInfo == nullptr || notebook->pBBOAdvInfo == nullptr)
    return 1;
  const Q7FILEHEADER header{kMagicType, kMagicSubType, kLevelCurrent, 0};
  if (int rc = Q7WriteFileHeader(file, &header)) return static_cast<uint16_t>(rc);
  if (int rc = writePart(file, kFilesRecord, kFilesSize, *notebook->pBBOGenInfo,
                         [](Out& o, const BBOGENINFO& p) { filesFields(o, p); }))
    return static_cast<uint16_t>(rc);
  if (int rc = writePart(file, kTitleRecord, kTitleSize, *notebook->pBBOConInfo,
                         [](Out& o, const BBOCONINFO& p) { titleFields(o, p); }))
    return static_cast<uint16_t>(rc);
  if (int rc = writePart(file, kOptionsRecord, kOptionsSize, *notebook->pBBOAdvInfo,
                         [](Out& o, const BBOADVINFO& p) { optionsFields(o, p); }))
    return static_cast<uint16_t>(rc);
  // The message block is optional here, unlike the other three; without it the end record follows
  // the options.
  if (notebook->pBBOMsgInfo != nullptr) {
    for (const ERRORDATA* r = notebook->pBBOMsgInfo->pFirstError; r != nullptr; r = r->pNextError)
      if (int rc = writeMessage(file, *r)) return static_cast<uint16_t>(rc);
  }
  return static_cast<uint16_t>(WriteEOFData(file));
}

QVX_API uint16_t SaveBBOFile(void* /*ignored*/, BBOINFO* notebook) {
  if (notebook == nullptr || notebook->pBBOGenInfo == nullptr) return 1;
  // The last byte stays zero, so the path is terminated even when the field is not.
  char path[sizeof notebook->pBBOGenInfo->szBBOFName] = {};
  std::memcpy(path, notebook->pBBOGenInfo->szBBOFName, sizeof path - 1);
  switch (saveNotebookFile(path, *notebook)) {
    case SaveResult::Ok: return 0;
    case SaveResult::CannotCreate: report(qvx::msgno::kNotebookFileCannotBeOpened, path); return 1;
    case SaveResult::WriteFailed: report(qvx::msgno::kNotebookFileCannotBeWritten, path); return 1;
    case SaveResult::CloseFailed: report(qvx::msgno::kNotebookFileCannotBeClosed, path); return 1;
  }
  return 1;
}

QVX_API uint16_t ReadBBOFile(BUILDINFO* build, const char* path) {
  // A null path becomes an empty one, so the reports below have a text to show.
  if (path == nullptr) path = "";
  BBOINFO* nb = build != nullptr ? build->pBBOInfo : nullptr;
  // All four blocks must exist beforehand, because readNotebook fills them and allocates only
  // message records.
  if (nb == nullptr || nb->pBBOGenInfo == nullptr || nb->pBBOConInfo == nullptr ||
      nb->pBBOAdvInfo == nullptr || nb->pBBOMsgInfo == nullptr) {
    report(qvx::msgno::kNotebookFileCannotBeOpened, path, build);
    return 1;
  }
  FILE* f = qvx::os::openStream(path, "rb");  // read-only: a read-only notebook can be read
  if (f == nullptr) {
    report(qvx::msgno::kNotebookFileCannotBeOpened, path, build);
    return 1;
  }
  int damage = readNotebook(f, build, *nb, path);
  // Closed before any result is looked at, so the stream is released on damage too. Damage is
  // reported ahead of a failed close, giving one message from here.
  bool closed = qvx::os::closeStream(f) == 0;
  if (damage != 0) {
    report(damage, path, build);
    return 1;
  }
  if (!closed) {
    report(qvx::msgno::kNotebookFileCannotBeClosed, path, build);
    return 1;
  }
  return 0;
}

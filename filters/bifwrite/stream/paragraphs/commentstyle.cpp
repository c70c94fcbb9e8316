// Comment-style paragraphs: their text is taken out of the input up to the
// style's end record, while their formatting records are fed back so that a
// highlight switched inside the comment still applies after it.
#include <algorithm>
#include <string>

#include "state/warnings.h"
#include "qvx/filt/byteio.h"
#include "qvx/filt/icfread.h"
#include "qvx/filt/spill.h"
#include "state/output.h"
#include "stream/input/handlers.h"
#include "stream/input/input.h"

namespace qvx::bifw {

using namespace qvx::filt;

namespace {

struct RecordBytes {
  std::string code;   // three code characters; empty for text
  std::string bytes;  // the whole record as read
  std::string firstField;
  std::string styleName;  // of a style end record, read as the style records read it
};

constexpr int32_t kStyleNameCopySize = 256;

// Reads the rest of a record whose head and code were read; nested records
// are part of it. Appends to `all` what was read.
void ReadRecordRest(RecordBytes& record, std::string& all) {
  int depth = 0;
  bool inFirstField = true;
  for (;;) {
    int c = b_getc();
    if (c == -1) return;
    record.bytes.push_back(static_cast<char>(c));
    all.push_back(static_cast<char>(c));
    if (c == ICF_GS && record.bytes.size() >= 2 &&
        static_cast<unsigned char>(record.bytes[record.bytes.size() - 2]) < 32)
      ++depth;
    if (c == ICF_RS) {
      if (depth == 0) return;
      --depth;
    }
    if (depth == 0 && (c == ICF_US || c == ICF_RS)) inFirstField = false;
    if (depth == 0 && inFirstField && c >= 32) record.firstField.push_back(static_cast<char>(c));
  }
}

// Reads the style name of a style end record (its code read), keeping the
// bytes read in the record. With no copy of the input to be had, the name
// stays empty, which no style has, and the record is read as any other.
void ReadStyleEndName(WriterState& w, RecordBytes& item, std::string& all) {
  int copy = OpenBuffer(kStyleNameCopySize);
  if (!PushCopyInput(w, copy)) {
    CloseBuffer(copy);
    return;
  }
  item.styleName = ReadStyleName(w);
  PopCopyInput(w);
  for (int c = bufget(copy); c != -1; c = bufget(copy)) {
    item.bytes.push_back(static_cast<char>(c));
    all.push_back(static_cast<char>(c));
  }
  CloseBuffer(copy);
}

// The next item of the input: a record (code set) or one text byte. False at
// the end of input.
bool ReadItem(WriterState& w, RecordBytes& item, std::string& all) {
  item = RecordBytes{};
  int c = b_getc();
  if (c == -1) return false;
  item.bytes.push_back(static_cast<char>(c));
  all.push_back(static_cast<char>(c));
  if (c >= 32 || c == ICF_US || c == ICF_RS) return true;
  int next = b_getc();
  if (next != ICF_GS) {
    b_unget(next);
    return true;
  }
  item.bytes.push_back(static_cast<char>(next));
  all.push_back(static_cast<char>(next));
  for (int i = 0; i < 3; ++i) {
    int part = b_getc();
    if (part == -1) return true;
    item.bytes.push_back(static_cast<char>(part));
    all.push_back(static_cast<char>(part));
    if (part < 32) return true;  // cut short: dropped as text
    item.code.push_back(static_cast<char>(part));
  }
  if (item.code == "STF") ReadStyleEndName(w, item, all);
  ReadRecordRest(item, all);
  return true;
}

bool IsOneOf(const std::string& code, std::initializer_list<const char*> codes) {
  return std::any_of(codes.begin(), codes.end(), [&](const char* c) { return code == c; });
}

// The record that ends a sub-document started by `code`, or null.
const char* SubDocumentEnd(const std::string& code) {
  if (code == "HF1" || code == "HF2") return "HFX";
  if (code == "APO") return "APF";
  if (code == "BCM") return "ECM";
  if (code == "FNT") return "EFN";
  return nullptr;
}

bool KeptRecord(const RecordBytes& item) {
  if (item.code.size() != 3) return false;
  if (IsOneOf(item.code, {"UCS", "XCS", "HHC", "DTF", "NBR", "TAB", "HEX", "SNL", "HNL", "PDS",
                          "PCT", "IGR"}))
    return false;
  return !(item.code == "XRF" && item.firstField == "0");
}

void FeedBack(const std::string& bytes) {
  for (auto it = bytes.rbegin(); it != bytes.rend(); ++it) b_unget(static_cast<unsigned char>(*it));
}

}  // namespace

void StripTextFromInput(WriterState& w, const std::string& name) {
  std::string all;   // everything read, given back when the comment never ends
  std::string kept;  // the formatting records that stay
  RecordBytes item;
  const char* skipTo = nullptr;
  int skipDepth = 0;
  std::string skipFrom;
  while (ReadItem(w, item, all)) {
    if (skipTo) {
      if (item.code == skipFrom) ++skipDepth;
      if (item.code == skipTo && skipDepth-- == 0) skipTo = nullptr;
      continue;
    }
    if (item.code == "STF" && item.styleName == name) {
      FeedBack(kept);
      return;
    }
    if (const char* end = SubDocumentEnd(item.code)) {
      skipTo = end;
      skipFrom = item.code;
      skipDepth = 0;
      continue;
    }
    if (KeptRecord(item)) kept += item.bytes;
  }
  // No end record: the comment's text stays in the document rather than
  // taking the rest of it away.
  ReportWarning(w, kMsgCommentWithoutEnd, "%s", name.c_str());
  FeedBack(all);
}

}  // namespace qvx::bifw

// The picture-list driver of the picture converter.
#include "piclist.h"

#include <algorithm>
#include <cctype>

#include "dispatch.h"
#include "worklist.h"
#include "qvx/os.h"

namespace qvx::artconv {

namespace {
// Runs the picture list through the converter one line at a time and records the results in two
// work lists. qvxPictureToMetafile writes placeholder counts and opens the list, the loop parses
// and converts each line and counts the recorded forms, and finishList puts the real count in
// place and sorts. A bad line or an unconverted picture is reported and passed over; a negative
// conversion result or a failed list write ends the run. Ordinals are held to 8 digits, at most
// 99999999, so they fit 32 bits.
bool validOrdinal(const std::string& text) {
  return !text.empty() && text.size() <= 8 &&
         std::all_of(text.begin(), text.end(),
                     [](unsigned char c) { return std::isdigit(c) != 0; });
}

void traceFields(const bldginit& block, const ListFields& f) {
  message(block.hfMessagePipe, kMsgListLine, "%s %s %s %s %s", f.field[0].c_str(),
          f.field[1].c_str(), f.field[2].c_str(), f.field[3].c_str(), f.field[4].c_str());
}

// Needs an ordinal that validOrdinal has accepted; stoul throws on text without digits.
uint32_t ordinalNumber(const std::string& ordinal) {
  return static_cast<uint32_t>(std::stoul(ordinal));
}

// Records one form of a converted picture in its list, or says it was not
// made.
bool recordForm(const bldginit& block, FILE* list, const ListFields& fields, char letter,
                const std::string& memberName, const char* form, uint32_t& count) {
  // A form that was not made is reported but is no failure: true is returned and the count stays
  // as it was.
  if (letter == kLetterNone) {
    message(block.hfMessagePipe, kMsgNotConverted, "%s (%s) %c", fields.fileName().c_str(), form,
            letter);
    return true;
  }
  if (!writeListEntry(list, ordinalNumber(fields.ordinal()), letter, memberName)) return false;
  // Counted only after the entry is written, since finishList stores this number as the list's
  // count line.
  ++count;
  return true;
}

// Rewrites a list's count line and sorts it when it holds more than one line.
int finishList(const bldginit& block, FILE* list, uint32_t count) {
  // Goes back to the placeholder at the head of the list; the flush below puts entries and count
  // in the file before the sort works on it.
  std::rewind(list);
  if (!writeCountLine(list, count) || qvx::os::flushStream(list) != 0) return kMsgFailed;
  return count > 1 ? qvxSortPictureList(block, list) : 0;
}
}  // namespace

int qvxParseListElement(const bldginit& block, const std::string& line, ListFields& fields) {
  fields = piclist::parse(line);
  bool bad = !fields.complete() || !validOrdinal(fields.ordinal()) ||
             line.size() > kMaxListLine;
  if (bad) message(block.hfMessagePipe, kMsgBadListLine, "%s", line.c_str());
  if (bad || block.debug != 0) traceFields(block, fields);
  return bad ? kMsgBadListLine : 0;
}

int qvxProcessGraphicFileList(const bldginit& block, FILE* pictureList, WorkLists& lists) {
  uint32_t lowCount = 0, highCount = 0;
  int result = 0;
  std::string line;
  // The cancel word is tested before the next line is read, so a cancel takes effect between
  // pictures and leaves result at 0.
  while (result >= 0 && !cancelled(block) && readLine(pictureList, line)) {
    ListFields fields;
    // The parser has already reported the line, so the loop just goes on with the next one.
    if (qvxParseListElement(block, line, fields) < 0) continue;
    char low = 'l', high = 'h';
    std::string memberName;
    int rc = qvxConvertGraphicToMetafile(block, fields, low, high, memberName);
    // A positive code concerns this picture alone and the loop continues; a negative one is kept
    // in result and stops it.
    if (rc > 0) {
      message(block.hfMessagePipe, kMsgNotConverted, "%s", fields.fileName().c_str());
    } else if (rc < 0) {
      result = rc;
    } else if (!validMemberName(memberName) ||
               !recordForm(block, lists.fbg, fields, high, memberName, "H", highCount) ||
               !recordForm(block, lists.fbl, fields, low, memberName, "L", lowCount)) {
      result = kMsgFailed;
    }
  }
  // After a failure both lists keep their placeholder count of 0. A cancelled run passes on and
  // finishes the lists with the pictures recorded so far.
  if (result != 0) return result;
  result = finishList(block, lists.fbl, lowCount);
  return result != 0 ? result : finishList(block, lists.fbg, highCount);
}

int qvxPictureToMetafile(const bldginit& block, WorkLists& lists) {
  // Written before any entry, because the count line stands at the head of each list.
  if (!writeCountLine(lists.fbg, 0) || !writeCountLine(lists.fbl, 0)) return kMsgFailed;
  // Without a picture list the loop and finishList do not run, so the two placeholder lines are
  // flushed here.
  if (block.pPICfile == nullptr)
    return qvx::os::flushStream(lists.fbg) == 0 && qvx::os::flushStream(lists.fbl) == 0
               ? 0
               : kMsgFailed;
  FILE* pictureList = qvx::os::openStream(block.pPICfile, "r");
  if (pictureList == nullptr) {
    message(block.hfMessagePipe, kMsgCannotOpen, "%s", block.pPICfile);
    return kMsgCannotOpen;
  }
  int result = qvxProcessGraphicFileList(block, pictureList, lists);
  qvx::os::closeStream(pictureList);
  return result;
}

}  // namespace qvx::artconv

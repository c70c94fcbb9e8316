// String fields of a record read for the tag writer: identifiers of link
// anchors and the text of references.
#include <cctype>

#include "state/output.h"
#include "qvx/filt/byteio.h"
#include "qvx/filt/icfread.h"
#include "qvx/filt/xchars.h"
#include "stream/input/records.h"
#include "tags/tags.h"

namespace qvx::bifw {

using namespace qvx::filt;

namespace {

bool IsAsciiAlnum(int c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Reads a field byte by byte: text bytes go to `onText`, a nested record's
// code (its ESC, GS and code consumed) to `onRecord`, which must take the
// record's rest. The field's US is consumed; its RS is left for the caller.
template <typename OnText, typename OnRecord>
void ReadField(WriterState& w, OnText onText, OnRecord onRecord) {
  for (;;) {
    int c = b_getc();
    if (c == -1) return;
    if (c == ICF_US) return;
    if (c == ICF_RS) {
      b_unget(c);
      return;
    }
    if (c >= 32) {
      onText(c);
      continue;
    }
    int next = b_getc();
    if (next != ICF_GS) {
      b_unget(next);  // a stray control byte: dropped, the byte after it kept
      continue;
    }
    char code[4] = {};
    for (int i = 0; i < 3; ++i) {
      int part = b_getc();
      if (part < 32) {  // cut short: the record is not whole
        b_unget(part);
        NoteMalformedRecord(w);
        return;
      }
      code[i] = static_cast<char>(part);
    }
    onRecord(StrToIcfCode(std::string_view(code, 3)));
  }
}

}  // namespace

void ReadAndTranslateJ7JStringForISPOTID(WriterState& w, int toParagraph) {
  ReadField(
      w,
      [&](int c) {
        if (IsAsciiAlnum(c)) PutChar(w, c, toParagraph);
      },
      [](int32_t) { x_icf(); });
}

void ReadAndTranslateJ7JStringForOutput(WriterState& w, int buffer) {
  StateType* state = CurrentState(w);
  if (!state) return;
  // Text for a buffer of the caller's is collected as the paragraph would be.
  int paragraph = state->ParagraphBuffer;
  if (buffer != kNoBuffer) state->ParagraphBuffer = buffer;
  static const int32_t kNonBreakingSpace = StrToIcfCode("NBR");
  ReadField(
      w, [&](int c) { PutParsedCharacter(w, c); },
      [&](int32_t code) {
        if (code == kNonBreakingSpace) {
          PutParsedCharacter(w, ' ');
          x_icf();
        } else if (RecordHandler handler = FindCharacterRecordHandler(code)) {
          handler(w);
        } else {
          x_icf();
        }
      });
  state->ParagraphBuffer = paragraph;
}

std::string ReadJ7JString(WriterState& w, size_t size, int32_t codePage) {
  std::string text;
  auto add = [&](int32_t c) {
    if (c > 0 && text.size() < size) text.push_back(static_cast<char>(c));
  };
  static const int32_t kUcs = StrToIcfCode("UCS");
  static const int32_t kXcs = StrToIcfCode("XCS");
  ReadField(w, add, [&](int32_t code) {
    if (code == kUcs)
      UCStoString(text, size, codePage);
    else if (code == kXcs)
      add(LoadXCS(codePage));
    else
      x_icf();
  });
  return text;
}

size_t UCStoString(std::string& text, size_t size, int32_t codePage) {
  size_t stored = 0;
  for (int32_t c = get_hex(); c != -1; c = get_hex()) {
    int32_t translated = codePage == 437 ? c : TranCodePage(437, codePage, c);
    if (translated > 0 && text.size() < size) {
      text.push_back(static_cast<char>(translated));
      ++stored;
    }
  }
  x_icf();
  return stored;
}

}  // namespace qvx::bifw

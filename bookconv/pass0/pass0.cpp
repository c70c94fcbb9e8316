// The pass-0 driver and the routines the block handlers share.
#include "pass0.h"

#include <cstring>
#include <memory>
#include <string>

#include "ground/context/abort.h"
#include "bif/reader/bif_format.h"
#include "bif/reader/bif_tokenizer.h"
#include "ground/context/convmsg.h"
#include "bif/reader/cutoff.h"
#include "pass0_dispatch.h"
#include "pass0_handlers.h"
#include "bif/format/symbols.h"
#include "bif/format/textfmt.h"
#include "bif/format/textfmt_edit.h"
#include "workfiles/workfile.h"
#include "qvx/msgnumbers.h"

namespace qvx::conv {

namespace {

constexpr uint32_t kTokenBufferSize = 1024;
constexpr size_t kMessageCopy = 175;  // characters of a token that messages quote

struct BufferFree {
  void operator()(buffer* b) const { freeBuffer(b); }
};
using BufferPtr = std::unique_ptr<buffer, BufferFree>;

// A null book info or a null flag pointer means that the caller offers no way to cancel, so the
// answer is false.
bool cancelled(const Q7BookInfo* info) {
  return info != nullptr && info->pfAbortFlag != nullptr && qvx::loadWord(*info->pfAbortFlag) != 0;
}

// Empty text counts as whitespace. The unsigned view keeps code-page characters above 127 from
// reaching isWhitespace as negative values.
bool onlyWhitespace(const char* text) {
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != '\0'; ++p)
    if (!isWhitespace(*p)) return false;
  return true;
}

// What messages quote of a token.
std::string messageCopy(const char* text) {
  std::string copy(text != nullptr ? text : "");
  // The cut counts bytes: a token of 200 is quoted by its first 175.
  if (copy.size() > kMessageCopy) copy.resize(kMessageCopy);
  return copy;
}

bool equalsNoCase(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b)
    if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b)))
      return false;
  // True only when both strings end together, so "'SOLID" without its closing apostrophe does not
  // match "'SOLID'".
  return *a == *b;
}

}  // namespace

// Only reports and returns; BIFFormatter breaks its loop on the result and makes the stop itself.
int16_t rejectBlockTag(const MessageSink& sink, const char* tokenText) {
  convMessage(sink, kCompTok, -msgno::kTagIsNotAllowedAtThisPlaceOf, "%s", messageCopy(tokenText).c_str());
  return HANDLER_FAILED;
}

void acceptTopLevelText(const MessageSink& sink, const char* text) {
  if (onlyWhitespace(text)) return;
  convMessage(sink, kCompTok, -msgno::kTextStandsOutsideAnyBlockOfDocument, "%s", messageCopy(text).c_str());
  Q7Abort(msgno::kTextStandsOutsideAnyBlockOfDocument);
}

namespace {

// Whether the document element that a BIF opens is closed before the end
// of its input: a BIF cut off anywhere after its start tag is not.
struct DocumentEnds {
  bool opened = false, closed = false;
  void see(int16_t token) {
    if (token == TAG_QUIREPK) opened = true;
    if (token == TAG_E_QUIREPK) closed = true;
  }
  // Input that never opened the document element is not reported as cut off.
  bool cutOff() const { return opened && !closed; }
};

}  // namespace

// Each turn of the loop takes one top-level token: text is checked and passed over, a tag goes to
// its handler from the dispatch table. Handlers share the work buffer and get sToken by address,
// so that they can hand back a token they have read beyond their block. Failures and a cancel
// leave the loop first and are turned into a stop below it.
int16_t BIFFormatter(ConverterState& conv) {
  Q7Global& g = conv.g;
  conv.pass0.lineNumber = 1;
  g.bInBorder = 0;
  g.puzLanguage = nullptr;
  // The table depends on the code page, so it is built before the first token is read.
  buildTranslationTable(conv.pass0.symbols, g.sCodePage);
  BufferPtr work(createBuffer(kTokenBufferSize, &conv.sink));

  FILE* in = conv.io.fhInFile;
  dropBifInput(conv);  // the reader starts where the input stands now
  BifInput& input = bifInput(conv, in);
  nextToken(conv);  // the document type declaration
  int16_t sToken = nextToken(conv);
  int16_t rc = HANDLER_OK;
  DocumentEnds ends;
  while (sToken != TOK_EOF) {
    if (cancelled(conv.info)) break;
    ends.see(sToken);
    if (sToken == TOK_TEXT) {
      acceptTopLevelText(conv.sink, input.tokenText());
      sToken = nextToken(conv);
      continue;
    }
    const Pass0DispatchRow* row = findPass0Handler(sToken);
    if (row == nullptr) {
      rc = rejectBlockTag(conv.sink, input.tokenText());
      break;
    }
    rc = row->handle(BlockCall{conv, work.get(), &sToken});
    if (rc != HANDLER_OK) break;
    // A handler that reads ahead has already left the next token in sToken; reading again here
    // would lose that token.
    if (!row->readsAhead) sToken = nextToken(conv);
  }
  // The reader's input and the work buffer are released before any of the stops below.
  dropBifInput(conv);
  work.reset();
  // The order decides which reason is given. A cancel goes before a handler's failure, and the
  // cut-off test comes last because a loop left early has usually not seen the end tag either.
  if (cancelled(conv.info)) Q7Abort(msgno::kBookConversionWasCancelled);
  if (rc != HANDLER_OK) Q7Abort(-msgno::kBookBuildWasStopped);
  if (ends.cutOff()) refuseCutOffInput(conv, in);
  return 0;
}

void pass0Stage(ConverterState& state) { BIFFormatter(state); }

// The apostrophes belong to the compared value, so a bare SOLID is refused. No return follows the
// stop, so this relies on Q7Abort not coming back.
int16_t determineBorderType(const MessageSink& sink, const char* value) {
  static const char* const kDrawn[] = {"'SOLID'", "'DOTTED'", "'DASHED'"};
  for (const char* drawn : kDrawn)
    if (equalsNoCase(value, drawn)) return 1;
  if (equalsNoCase(value, "'NONE'")) return 0;
  convMessage(sink, kCompTok, -msgno::kBorderValueIsNotOneOfSOLIDDOTTED, "%s", value);
  Q7Abort(msgno::kBorderValueIsNotOneOfSOLIDDOTTED);
}

void WriteBlankBorder(ConverterState& conv, uint16_t flOffset, uint16_t offset, buffer* into) {
  const TagMarks marks = tagMarks(conv.g);
  // For offsets 2 and 4 the P tag is followed by " 2 4 1".
  const std::string layout = tagText(marks, TAG_P) + ' ' + std::to_string(flOffset) + ' ' +
                             std::to_string(offset) + " 1";
  const std::string blank = " " + tagText(marks, TAG_HRT);
  // One byte more than the text, for its terminating zero.
  BufferPtr in(createBuffer(static_cast<uint32_t>(blank.size() + 1), &conv.sink));
  bufferPutString(blank.c_str(), in.get());
  BufferPtr out(createBuffer(kTokenBufferSize, &conv.sink));
  TFSTRUCT tf{};
  // The width is the one set last in the conversion, so a caller that needs another must set it
  // before the call.
  tf.usWidth = conv.pass0.layoutWidth;
  tf.eSpace = AUTO;
  tf.eAlign = LEFT;
  tf.usFLOffset = flOffset;
  tf.usOffset = offset;
  tf.eLBorder = SOLID;
  tf.eRBorder = SOLID;
  tf.bFlow = 1;
  TxtFmt(conv, &tf, in.get(), out.get());

  // Lines into a buffer end with a line feed alone, while the layout line for the work file ends
  // with carriage return and line feed.
  if (into != nullptr) {
    bufferPutString((layout + "\n").c_str(), into);
    bufferPutString(out->bufferPtr, into);
    bufferPutc('\n', into);
    return;
  }
  const std::string line = layout + "\r\n";
  writeWorkFile(conv, conv.io.fhOutFile, line.data(), line.size());
  WriteBuffer2File(conv, conv.io.fhOutFile, out->bufferPtr);
}

std::string mergeText(const MessageSink& sink, const char* text) {
  std::string merged;
  const size_t n = std::strlen(text);
  for (size_t i = 0; i < n; ++i) {
    if (text[i] != '\n') {
      merged += text[i];
      continue;
    }
    // The neighbours are looked up in the source text, not in the merged one. "ab\ncd" gives "ab
    // cd", and "ab \ncd" gives the same because the blank is already there. A line feed at either
    // end has no word on one side and is dropped.
    const bool wordBefore = i > 0 && !isWhitespace(static_cast<unsigned char>(text[i - 1]));
    const bool wordAfter = i + 1 < n && !isWhitespace(static_cast<unsigned char>(text[i + 1]));
    if (wordBefore && wordAfter) merged += ' ';
  }
  if (merged.size() > kMergeLimit) {
    // The caption line has room for 241 characters; say what is cut.
    const int dropped = static_cast<int>(merged.size() - kMergeLimit);
    // The excess is counted before this cut: 250 characters report 9 dropped.
    merged.resize(kMergeLimit);
    convMessage(sink, kCompTok, msgno::kTextWasCutTo241CharactersNumberOf, "%d %s", dropped,
                merged.substr(0, 60).c_str());
  }
  return merged;
}

}  // namespace qvx::conv

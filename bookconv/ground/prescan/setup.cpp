// The prescan of the input's head: which kind of input it is, its tag
// characters and its code page. The prescan only reads the head; it leaves
// nothing behind for the passes but the code page, the level and the tag
// characters, so that pass 1 later meets every line of the head afresh.
#include <cstring>
#include <vector>

#include "ground/context/abort.h"
#include "ground/context/convmsg.h"
#include "qvx/os.h"
#include "qvx/buildcmn/workfiles.h"
#include "workfiles/recordline.h"
#include "setup.h"
#include "ground/words/unistr.h"
#include "version.h"
#include "workfiles/workfile.h"
#include "qvx/msgnumbers.h"

namespace qvx::conv {

namespace {

constexpr int16_t kFirstLineLimit = 510;  // the head's first line (tag types 0 and 2)
constexpr int kRawLineLimit = 256;        // the raw first line of tag type 1

// The input: the file, or a copy of the standard input (the passes rewind
// their input, which a pipe cannot do).
FILE* openInput(ConverterState& state) {
  const Q7BookInfo& info = *state.info;
  if (info.pszInFile != nullptr) return Q7Fopen(state, info.pszInFile, "r");
  FILE* copy = Q7Tmpfile(state, 0);
  char chunk[4096];
  size_t n;
  while ((n = qvx::os::readStream(chunk, sizeof chunk, stdin)) > 0) writeWorkFile(state, copy, chunk, n);
  std::rewind(copy);
  return copy;
}

const char* inputName(const Q7BookInfo& info) {
  return info.pszInFile ? info.pszInFile : "standard input";
}

// Closes the string service and opens it again for codePage.
void reopenStringService(ConverterState& state, int16_t codePage) {
  int32_t& token = state.lToken;
  if (int32_t rc = Scm_Sclose(token)) q7bFail(state.sink, msgno::kStringServiceOfBookConverterCannotBeClosed, "%d", rc);
  token = 0;
  if (int32_t rc = Scm_Sopen(200, codePage, "ephu*.tab", &token)) q7bFail(state.sink, msgno::kStringServiceOfBookConverterCannotBeOpened, "%d", rc);
}

char* copyTagChars(qvx::RunPool& pool, const char* chars, size_t count) {
  auto* copy = static_cast<char*>(pool.allocate(count + 2));
  std::memcpy(copy, chars, count);
  return copy;
}

void setTagChars(ConverterState& state, const char* start, const char* end, size_t count) {
  state.g.puzTagStartChar = copyTagChars(state.pool, start, count);
  state.g.puzTagEndChar = copyTagChars(state.pool, end, count);
}

// 8-bit input: the code page must be 437 or 850.
void requireBookCodePage(ConverterState& state) {
  const Q7Global& g = state.g;
  if (g.sCodePage == 0) q7bFail(state.sink, msgno::kInputFileDeclaresNoCodePageItsVERSION);
  if (g.sCodePage != 437 && g.sCodePage != 850) q7bFail(state.sink, msgno::kCodePageOfInputFileIsNotSupported, "%d", g.sCodePage);
  reopenStringService(state, g.sCodePage);
}

// 16-bit input: the code page must be "UNI".
void requireUniCodePage(ConverterState& state) {
  const Q7Global& g = state.g;
  if (g.sCodePage == 0) q7bFail(state.sink, msgno::kInputFileDeclaresNoCodePageItsVERSION);
  if (g.sCodePage != kCodePageUni) q7bFail(state.sink, msgno::kCodePageOfInputFileIsNotSupported, "%d", g.sCodePage);
}

// Tag type 1: the head of a BIF file as the build manager writes it. Its
// lines are read until the VERSION tag has given the code page.
void prescanTagType1(ConverterState& state, FILE* in) {
  Q7Global& g = state.g;
  const Q7BookInfo& info = *state.info;
  char first[kRawLineLimit + 1] = {};
  int n = 0, c;
  while (n < kRawLineLimit && (c = std::getc(in)) != EOF && c != '\n') {
    if (c != '\r') first[n++] = static_cast<char>(c);
  }
  first[n] = '\0';
  if (first[1] == 'Z') q7bFail(state.sink, msgno::kInputFileBeginsWithTagThatBookConverter);
  if (first[1] != '!') q7bFail(state.sink, msgno::kInputFileIsNotInBookInputFormat);

  reopenStringService(state, 437);
  setTagChars(state, info.TagStart, info.TagEnd, 1);
  FILE* prescan = Q7Tmpfile(state, 1);
  std::vector<char> line(kLineBufferSize);
  while (g.sCodePage == 0) {
    int16_t length = GetLine(state, line.data(), kLineLimit, in);
    if (length < 0) break;  // no VERSION tag: no code page
    if (length > kLineLimit) recordTooLong(state.sink, line.data());
    scanVersionTag(g, state.uni, line.data());
  }
  Q7Fclose(state, prescan);
  requireBookCodePage(state);
  g.bUniIn = 0;
  g.bUniOut = 0;
}

// Tag types 0 and 2: the first line of the input carries the VERSION tag.
void prescanFirstLine(ConverterState& state, FILE* in, int16_t prescanNumber) {
  std::vector<char> line(kFirstLineLimit + 2);
  int16_t length = GetLine(state, line.data(), kFirstLineLimit, in);
  if (length < 0) q7bFail(state.sink, msgno::kInputIsEmpty, "%s", inputName(*state.info));
  if (length > kFirstLineLimit) recordTooLong(state.sink, line.data());
  FILE* prescan = Q7Tmpfile(state, prescanNumber);
  scanVersionTag(state.g, state.uni, line.data());
  Q7Fclose(state, prescan);
}

void prescanTagType0(ConverterState& state, FILE* in) {
  Q7Global& g = state.g;
  reopenStringService(state, 437);
  setTagChars(state, ":", ".", 1);
  int first = std::getc(in);
  if (first != EOF) std::ungetc(first, in);
  if (first == 'z') q7bFail(state.sink, msgno::kInputFileBeginsWithTagThatBookConverter);
  if (first == ':') {
    g.bUniIn = 0;
    prescanFirstLine(state, in, 2);
    requireBookCodePage(state);
  } else if (first == 0) {
    g.bUniIn = 1;
    g.bUniOut = 0;
    prescanFirstLine(state, in, 3);
    requireUniCodePage(state);
  } else {
    q7bFail(state.sink, msgno::kInputFileIsNotInBookInputFormat);
  }
}

void prescanTagType2(ConverterState& state, FILE* in) {
  Q7Global& g = state.g;
  g.bUniIn = 1;
  g.bUniOut = 0;
  reopenStringService(state, 437);
  setTagChars(state, state.info->TagStart, state.info->TagEnd, 2);
  prescanFirstLine(state, in, 4);
  requireUniCodePage(state);
}

}  // namespace

void Q7Setup(ConverterState& state) {
  const Q7BookInfo& info = *state.info;
  FILE* in = openInput(state);
  state.io.fhInFile = in;
  switch (info.sTagType) {
    case 1: prescanTagType1(state, in); break;
    case 0: prescanTagType0(state, in); break;
    case 2: prescanTagType2(state, in); break;
    default: q7bFail(state.sink, msgno::kTagTypeIsNotSupported, "%d", info.sTagType);
  }
  state.io.fhOutFile = Q7Fopen(state, buildFileName(info, qvx::ext::kFif).c_str(), "w+b");
}

}  // namespace qvx::conv

// The BIF readers and the inline-tag handlers.
#include "bif_tokenizer.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "ground/context/abort.h"
#include "bif_format.h"
#include "bif/bytescan.h"
#include "ground/context/convmsg.h"
#include "cutoff.h"
#include "ground/context/debugcounts.h"
#include "bif/format/symbols.h"
#include "bif/format/textfmt_edit.h"
#include "qvx/msgnumbers.h"

namespace qvx::conv {

namespace {

constexpr int kSymCopyright = 169, kSymRegistered = 174, kSymTrademark = 8482;
constexpr int kSymTagStart = 60;

// The input of a conversion's pass 0 with the conversion.
struct Input {
  BifInput& src;
  ConverterState& conv;

  int get() { return src.get(); }
  void unget(int c) { src.unget(c); }
};

bool isBifSpace(int c) { return c != EOF && isWhitespace(c); }

// The bytes read ahead up to the first one `stops` names, in one run, as a
// loop of single reads would take them; returns how many. The callers stop
// at every line feed, so the line count needs no update.
template <typename Stops>
size_t runUntil(Input& in, Stops stops) {
  const char* at = nullptr;
  const size_t run = in.src.run(at);
  size_t n = 0;
  while (n < run && !stops(static_cast<unsigned char>(at[n]))) ++n;
  return n;
}

// The same run appended to `out`.
template <typename Stops>
void takeRunUntil(Input& in, std::string& out, Stops stops) {
  const char* at = nullptr;
  in.src.run(at);
  const size_t n = runUntil(in, stops);
  if (n == 0) return;
  out.append(at, n);
  in.src.consume(n);
}

// Skips whitespace.
void skipSpace(Input& in) {
  int c;
  while (isBifSpace(c = in.get())) {
  }
  in.unget(c);
}

// Skips whitespace before a token; the blanks among it go into the token.
void skipSpaceKeepingBlanks(Input& in) {
  int c;
  while (isBifSpace(c = in.get())) {
    if (c == ' ') in.src.tokenTake(in.src.tell() - 1, 1);
  }
  in.unget(c);
}

void putBuffer(buffer* buf, const std::string& text) {
  resetBuffer(buf);
  bufferPutString(text.c_str(), buf);
}

// Reads an attribute's value: up to a blank, line end or tag end character
// outside quotes. Apostrophes are kept; a line feed inside quotes is dropped.
void readValue(std::string& value, Input& in, unsigned char tagEnd) {
  bool quoted = false;
  // Bytes that are none of those the loop looks at are taken a run at a time.
  const auto special = [tagEnd](unsigned char b) {
    return b == '\'' || b == ' ' || b == '\r' || b == '\n' || b == tagEnd || b == '\0';
  };
  int c;
  while (takeRunUntil(in, value, special), (c = in.get()) != EOF) {
    if (c == '\'') {
      quoted = !quoted;
    } else if (!quoted && (c == ' ' || c == '\r' || c == '\n' || c == tagEnd)) {
      if (c == tagEnd) in.unget(c);
      return;
    } else if ((quoted && c == '\n') || c == '\0') {
      continue;
    }
    value += static_cast<char>(c);
  }
}

// After an attribute's name: the equals sign and the value, into `value`;
// false (nothing read) when no equals sign follows.
bool readEqualsAndValue(std::string& value, Input& in, unsigned char tagEnd) {
  skipSpace(in);
  const int c = in.get();
  if (c != '=') {
    in.unget(c);
    return false;
  }
  skipSpace(in);
  readValue(value, in, tagEnd);
  return true;
}

// A tag is cut off when the end of input comes before its end character:
// refused as a cut, not as a fault of the tag, so the message says where the
// input ends. (A reader stopped by the end of input leaves the end flag set;
// every read that stops at a character gives it back, which clears it.)
void refuseIfCutInsideTag(Input& in) {
  if (in.src.endSeen()) refuseCutOffInput(in.conv, in.src.file());
}

// The attribute reader on a string; `name` receives the attribute's name as
// read (what a handler that refuses the attribute names in its message).
int32_t readAttributeText(std::string& text, Input& in, std::string* name) {
  const TagMarks marks = tagMarks(in.conv.g);
  // Most tags end right after their name.
  if (!isWhitespace(marks.end) && in.src.take(marks.end)) {
    text.assign(1, static_cast<char>(marks.end));
    return TOK_TAG_END;
  }
  text.clear();
  skipSpace(in);
  int c = in.get();
  if (c == EOF) return TOK_EOF;
  if (c == marks.end) {
    text += static_cast<char>(c);
    return TOK_TAG_END;
  }
  // The name runs to an equals sign, whitespace or the tag end character.
  const auto endsName = [&marks](unsigned char b) { return b == '=' || isWhitespace(b) || b == marks.end; };
  while (c != EOF && !endsName(static_cast<unsigned char>(c))) {
    text += static_cast<char>(c);
    takeRunUntil(in, text, endsName);
    c = in.get();
  }
  in.unget(c);
  if (name != nullptr) *name = text;
  int32_t code = isBIFAttribute(reinterpret_cast<const unsigned char*>(text.c_str()));
  if (code == TOK_TEXT) {
    // An unknown name takes its value with it, so that the next call goes
    // on after the attribute: a caller that passes it over reaches the tag
    // end, and one that refuses it quotes the name (or, with no name before
    // the equals sign, what stood there).
    std::string value;
    if (readEqualsAndValue(value, in, marks.end) && text.empty()) text = "=" + value;
    if (name != nullptr) *name = text;
    return TOK_TEXT;
  }
  countAttributeForDebug(in.conv, code);
  text.clear();
  // No value (the end of input included): the name stands alone and the
  // next attribute is left whole.
  if (!readEqualsAndValue(text, in, marks.end)) return code;
  if (text.empty() && in.src.endSeen()) return TOK_EOF;
  return code;
}

int32_t readAttribute(std::string& text, Input& in, std::string* name = nullptr) {
  const int32_t code = readAttributeText(text, in, name);
  if (code != TOK_TAG_END) refuseIfCutInsideTag(in);
  return code;
}

// Reads an inline tag's attributes to its end, appending each accepted one
// to the token as " NAME=value" and the tag end character at the end.
// `accepts` decides on an attribute; a refused one, or the end of input
// inside the tag, stops the conversion with the handler's message.
template <typename Accepts>
void copyInlineAttributes(Input& in, int message, Accepts accepts) {
  std::string text, name;
  while (true) {
    int32_t code = readAttribute(text, in, &name);
    if (code == TOK_TAG_END) {
      in.src.tokenTake(in.src.tell() - 1, 1);  // the tag end character just read
      return;
    }
    if (code == TOK_EOF || code == TOK_TEXT || !accepts(code)) {
      // The message names the refused attribute, not its value.
      const char* what = code == TOK_EOF ? in.src.tokenText() : name.c_str();
      convMessage(in.conv.sink, kCompTok, -message, "%s", what);
      Q7Abort(static_cast<int16_t>(message));
    }
    text.insert(0, 1, '=');
    text.insert(0, bifAttrName(code));
    text.insert(0, 1, ' ');
    in.src.tokenAppend(text);
  }
}

// The symbol for a code point; points outside the symbol table get the
// table's "no such character".
std::string symbolText(long codePoint, const TagMarks& marks, const SymbolTable& symbols) {
  switch (codePoint) {
    case kSymCopyright:
      return "(C)";
    case kSymRegistered:
      return "(R)";
    case kSymTrademark:
      return "(TM)";
    case kSymTagStart: {
      std::string lt(2, static_cast<char>(marks.start));
      lt += static_cast<char>(marks.end);
      return lt;
    }
    default:
      break;
  }
  if (codePoint < 0 || codePoint >= kSymbolTableSize) return std::string(1, static_cast<char>(kNoSuchSymbol));
  return std::string(1, static_cast<char>(convertISOSymbol(symbols, static_cast<int32_t>(codePoint))));
}

// A decimal code point, with or without apostrophes round it; -1 when the
// value is no number.
long parseCodePoint(const std::string& value) {
  std::string digits = value;
  if (digits.size() >= 2 && digits.front() == '\'' && digits.back() == '\'')
    digits = digits.substr(1, digits.size() - 2);
  if (digits.empty()) return -1;
  for (char c : digits)
    if (c < '0' || c > '9') return -1;
  errno = 0;
  long n = std::strtol(digits.c_str(), nullptr, 10);
  return errno == ERANGE ? -1 : n;
}

// Reads the characters of a tag text after its start character: up to
// whitespace, the tag end character or the end of input.
void readTagText(Input& in, unsigned char tagEnd) {
  const auto endsTag = [tagEnd](unsigned char b) { return isWhitespace(b) || b == tagEnd; };
  // A zero byte stops the run too, to be noted in the token.
  const auto endsRun = [tagEnd](unsigned char b) { return isWhitespace(b) || b == tagEnd || b == '\0'; };
  while (true) {
    const long from = in.src.tell();
    const size_t n = runUntil(in, endsRun);
    in.src.consume(n);
    in.src.tokenTake(from, n);
    const int c = in.get();
    if (c == EOF || endsTag(static_cast<unsigned char>(c))) {
      in.unget(c);
      return;
    }
    if (c == '\0') in.src.tokenMayHoldZero();
    in.src.tokenTake(in.src.tell() - 1, 1);
  }
}

// Takes the text up to the next tag start character into the token (into
// nothing in a comment) in runs, a carriage return or zero byte dropped
// between them: the line feeds in it only count.
void takeText(Input& in, unsigned char tagStart, bool comment) {
  BifInput& src = in.src;
  while (true) {
    const char* at = nullptr;
    const size_t n = src.run(at);
    if (n == 0) return;
    size_t feeds = 0;
    const size_t stop = textStopFrom(at, 0, n, tagStart, feeds);
    if (!comment) src.tokenTake(src.tell(), stop);
    src.consume(stop, feeds);
    if (stop == n) continue;
    if (static_cast<unsigned char>(at[stop]) == tagStart) return;
    src.consume(1);  // a zero byte would end the text early
  }
}

// Right after a hard return, the line feed that only blanks precede goes:
// the hard return has ended that line already.
void dropFeedAfterHrt(Input& in, bool comment) {
  int c;
  while ((c = in.get()) == ' ' || c == '\r' || c == '\0') {
    if (c == ' ' && !comment) in.src.tokenTake(in.src.tell() - 1, 1);
  }
  if (c != '\n') in.unget(c);
}

// The code of the tag whose text (start character, then name) is `text`;
// as in a C string, a zero byte ends the name.
int16_t bifTagOfText(std::string_view text) {
  size_t end = 1;
  while (end < text.size() && text[end] != '\0') ++end;  // a short name: no call to find it
  return bifTagOfName(text.substr(1, end - 1));
}

bool hasText(std::string_view s, size_t upTo) {
  for (size_t i = 0; i < upTo; ++i)
    if (!isWhitespace(static_cast<unsigned char>(s[i]))) return true;
  return false;
}

}  // namespace

void skipWhitespace(FILE* file, ConverterState& conv) {
  Input in{bifInput(conv, file), conv};
  skipSpace(in);
}

int32_t GetAttribute(buffer* value, FILE* file, ConverterState& conv) {
  std::string text;
  int32_t code = GetAttribute(text, file, conv);
  putBuffer(value, text);
  return code;
}

int32_t GetAttribute(std::string& value, FILE* file, ConverterState& conv) {
  Input in{bifInput(conv, file), conv};
  return readAttribute(value, in);
}

namespace {

// Inline-tag handlers, called by GetToken: they read the tag's attributes
// and append the tag's rest (or, for SYM, its symbol) to the token text.
void HandleGenericInline(Input& in) {
  copyInlineAttributes(in, msgno::kAttributeOfInlineTagIsNotKnown, [](int32_t) { return true; });
}

void HandleIspot(Input& in) {
  copyInlineAttributes(in, msgno::kISPOTTagTakesOnlyAttributeIDNot, [](int32_t code) { return code == ATTR_ID; });
}

void HandleSymbols(Input& in) {
  const TagMarks marks = tagMarks(in.conv.g);
  std::string text, name;
  while (true) {
    int32_t code = readAttribute(text, in, &name);
    if (code == TOK_TAG_END) return;
    if (code != ATTR_CHAR) {
      const char* what = code == TOK_EOF ? "SYM" : name.c_str();
      convMessage(in.conv.sink, kCompTok, -msgno::kSYMTagTakesOnlyAttributeCHARNot, "%s", what);
      Q7Abort(msgno::kSYMTagTakesOnlyAttributeCHARNot);
    }
    in.src.tokenAppend(symbolText(parseCodePoint(text), marks, in.conv.pass0.symbols));
  }
}

// Reads the next token into the input's token.
int16_t readToken(Input& in) {
  ConverterState& conv = in.conv;
  BifInput& src = in.src;
  const TagMarks marks = tagMarks(conv.g);
  src.startToken();
  skipSpaceKeepingBlanks(in);
  bool comment = false;
  int16_t lastTag = TOK_TEXT;
  int16_t result = TOK_TEXT;
  bool done = false;
  while (!done) {
    const size_t length = src.tokenSize();
    int c = in.get();
    if (c == EOF) break;
    if (c == marks.start) {
      const long tagAt = src.tell() - 1;
      int16_t code = TOK_TEXT;
      if (!src.takeGivenBackTag(tagAt, code)) {
        src.tokenTake(tagAt, 1);
        readTagText(in, marks.end);
        refuseIfCutInsideTag(in);
        code = bifTagOfText(src.token().substr(length));
      }
      lastTag = code;
      if (code == TOK_TEXT) continue;
      if (isinline(code)) {
        countTagForDebug(conv, code);
        if (code == TAG_SYM) {
          src.tokenResize(length);
          HandleSymbols(in);
        } else if (code == TAG_ISPOT) {
          HandleIspot(in);
        } else {
          HandleGenericInline(in);
        }
        if (comment) src.tokenResize(length);  // checked, but a comment keeps nothing
        continue;
      }
      if (!comment && hasText(src.token(), length)) {
        // The block tag ends this text; the next call reads it again.
        src.giveBackTag(tagAt, code);
        src.tokenResize(length);
        break;
      }
      if (code == TAG_COMMENT) {
        comment = true;
        src.tokenClear();
        continue;
      }
      const std::string_view t = src.token();
      size_t lead = 0;
      while (lead < t.size() && isWhitespace(static_cast<unsigned char>(t[lead]))) ++lead;
      src.tokenDropFront(lead);
      result = code;
      done = true;
      continue;
    }
    // A run of text up to the next tag start character.
    in.unget(c);
    if (lastTag == TAG_HRT) dropFeedAfterHrt(in, comment);
    takeText(in, marks.start, comment);
  }
  src.tokenEnd();
  if (!done && src.tokenSize() == 0) result = TOK_EOF;
  if (result != TOK_TEXT && result != TOK_EOF) countTagForDebug(conv, result);
  return result;
}

}  // namespace

BifInput& newBifInput(ConverterState& conv, FILE* file) {
  conv.pass0.input.reset(new BifInput(file, conv.pass0.lineNumber));
  return *conv.pass0.input;
}

void dropBifInput(ConverterState& conv) { conv.pass0.input.reset(); }

int16_t nextToken(ConverterState& conv) {
  Input in{bifInput(conv, conv.io.fhInFile), conv};
  return readToken(in);
}

int16_t GetToken(buffer* tokenBuf, FILE* file, ConverterState& conv) {
  Input in{bifInput(conv, file), conv};
  const int16_t code = readToken(in);
  resetBuffer(tokenBuf);
  bufferPutString(in.src.tokenText(), tokenBuf);
  return code;
}

void BifInputDeleter::operator()(BifInput* input) const { delete input; }

}  // namespace qvx::conv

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
#include "workfiles/streamrun.h"

namespace qvx::conv {

namespace {

constexpr int kSymCopyright = 169, kSymRegistered = 174, kSymTrademark = 8482;
constexpr int kSymTagStart = 60;

// The input of a conversion's pass 0 with its line counter.
struct Input {
  FILE* file;
  ConverterState& conv;

  // Reads one character, counting line feeds. Unlocked: only the
  // conversion's own thread reads its input.
  int get() {
    int c = getc_unlocked(file);
    if (c == '\n') ++conv.pass0.lineNumber;
    return c;
  }
  // Gives a character back; a line feed given back is counted again when read.
  void unget(int c) {
    if (c == EOF) return;
    if (c == '\n') --conv.pass0.lineNumber;
    std::ungetc(c, file);
  }
};

bool isBifSpace(int c) { return c != EOF && isWhitespace(c); }

// Appends the bytes the stream has buffered up to the first one `stops`
// names, in one run, as a loop of single reads would append them. The
// callers stop at every line feed, so the line count needs no update.
template <typename Stops>
void takeRunUntil(Input& in, std::string& out, Stops stops) {
  const char* at = nullptr;
  const size_t run = bufferedRun(in.file, at);
  size_t n = 0;
  while (n < run && !stops(static_cast<unsigned char>(at[n]))) ++n;
  if (n == 0) return;
  out.append(at, n);
  consumeRun(in.file, n);
}

// Skips whitespace; blanks skipped go into `kept` when it is given.
void skipSpace(Input& in, std::string* kept) {
  int c;
  while (isBifSpace(c = in.get())) {
    if (c == ' ' && kept != nullptr) *kept += ' ';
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
  skipSpace(in, nullptr);
  const int c = in.get();
  if (c != '=') {
    in.unget(c);
    return false;
  }
  skipSpace(in, nullptr);
  readValue(value, in, tagEnd);
  return true;
}

// A tag is cut off when the end of input comes before its end character:
// refused as a cut, not as a fault of the tag, so the message says where the
// input ends. (A reader stopped by the end of input leaves the end flag set;
// every read that stops at a character gives it back, which clears it.)
void refuseIfCutInsideTag(Input& in) {
  if (std::feof(in.file)) refuseCutOffInput(in.conv, in.file);
}

// The attribute reader on a string; `name` receives the attribute's name as
// read (what a handler that refuses the attribute names in its message).
int32_t readAttributeText(std::string& text, Input& in, std::string* name) {
  const TagMarks marks = tagMarks(in.conv.g);
  text.clear();
  skipSpace(in, nullptr);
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
  if (text.empty() && std::feof(in.file)) return TOK_EOF;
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
void copyInlineAttributes(std::string& token, Input& in, int message, Accepts accepts) {
  std::string text, name;
  while (true) {
    int32_t code = readAttribute(text, in, &name);
    if (code == TOK_TAG_END) {
      token += text;
      return;
    }
    if (code == TOK_EOF || code == TOK_TEXT || !accepts(code)) {
      // The message names the refused attribute, not its value.
      const char* what = code == TOK_EOF ? token.c_str() : name.c_str();
      convMessage(in.conv.sink, kCompTok, -message, "%s", what);
      Q7Abort(static_cast<int16_t>(message));
    }
    token += ' ';
    token += bifAttrName(code);
    token += '=';
    token += text;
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
void readTagText(std::string& token, Input& in, unsigned char tagEnd) {
  const auto endsTag = [tagEnd](unsigned char b) { return isWhitespace(b) || b == tagEnd; };
  takeRunUntil(in, token, endsTag);
  int c;
  while ((c = in.get()) != EOF && !endsTag(static_cast<unsigned char>(c))) {
    token += static_cast<char>(c);
    takeRunUntil(in, token, endsTag);
  }
  in.unget(c);
}

// Gives the tag just read (token from `from` on, its end character already
// given back) back to the input, so that the next call reads it again. The
// bytes are still in the stream's buffer, so giving them back costs no
// system call, where a seek would (the C library moves the descriptor on
// every seek). A stream that takes back fewer characters is sought instead.
void giveBackTag(Input& in, const std::string& token, size_t from) {
  if (giveBackRun(in.file, token.data() + from, token.size() - from)) return;
  const long here = std::ftell(in.file);
  for (size_t i = token.size(); i > from; --i) {
    if (std::ungetc(static_cast<unsigned char>(token[i - 1]), in.file) == EOF) {
      std::fseek(in.file, here - static_cast<long>(token.size() - from), SEEK_SET);
      return;
    }
  }
}

// Takes the bytes the stream has buffered up to the next one the text loop
// must look at alone (a tag start, a line feed, a carriage return, a zero
// byte) in one run, as that loop would take them one by one.
void takePlainRun(Input& in, std::string& token, unsigned char tagStart, bool comment,
                  bool& onlyBlanks) {
  const char* at = nullptr;
  const size_t run = bufferedRun(in.file, at);
  const size_t n = lineStopFrom(at, 0, run, tagStart);
  if (n == 0) return;
  // Only a run of blanks right after a line feed matters; the first other
  // byte settles it.
  if (onlyBlanks) {
    for (size_t i = 0; i < n; ++i)
      if (at[i] != ' ') {
        onlyBlanks = false;
        break;
      }
  }
  if (!comment) token.append(at, n);
  consumeRun(in.file, n);
}

bool hasText(const std::string& s, size_t upTo) {
  for (size_t i = 0; i < upTo; ++i)
    if (!isWhitespace(static_cast<unsigned char>(s[i]))) return true;
  return false;
}

}  // namespace

void skipWhitespace(FILE* file, ConverterState& conv) {
  Input in{file, conv};
  skipSpace(in, nullptr);
}

int32_t GetAttribute(buffer* value, FILE* file, ConverterState& conv) {
  std::string text;
  int32_t code = GetAttribute(text, file, conv);
  putBuffer(value, text);
  return code;
}

int32_t GetAttribute(std::string& value, FILE* file, ConverterState& conv) {
  Input in{file, conv};
  return readAttribute(value, in);
}

namespace {

// Inline-tag handlers, called by GetToken: they read the tag's attributes
// and append the tag's rest (or, for SYM, its symbol) to the token text.
void HandleGenericInline(std::string& token, Input& in) {
  copyInlineAttributes(token, in, msgno::kAttributeOfInlineTagIsNotKnown, [](int32_t) { return true; });
}

void HandleIspot(std::string& token, Input& in) {
  copyInlineAttributes(token, in, msgno::kISPOTTagTakesOnlyAttributeIDNot,
                       [](int32_t code) { return code == ATTR_ID; });
}

void HandleSymbols(std::string& token, Input& in) {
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
    token += symbolText(parseCodePoint(text), marks, in.conv.pass0.symbols);
  }
}

}  // namespace

int16_t GetToken(buffer* tokenBuf, FILE* file, ConverterState& conv) {
  Input in{file, conv};
  const TagMarks marks = tagMarks(conv.g);
  std::string token;
  skipSpace(in, &token);
  bool comment = false;
  int16_t lastTag = TOK_TEXT;
  int16_t result = TOK_TEXT;
  bool done = false;
  while (!done) {
    const size_t length = token.size();
    int c = in.get();
    if (c == EOF) break;
    if (c == marks.start) {
      token += static_cast<char>(c);
      readTagText(token, in, marks.end);
      refuseIfCutInsideTag(in);
      const unsigned char* tagText = reinterpret_cast<const unsigned char*>(token.c_str()) + length;
      int16_t code = isBIFTag(tagText, marks.start, marks.end);
      lastTag = code;
      if (code == TOK_TEXT) continue;
      if (isinline(code)) {
        countTagForDebug(conv, code);
        if (code == TAG_SYM) {
          token.resize(length);
          HandleSymbols(token, in);
        } else if (code == TAG_ISPOT) {
          HandleIspot(token, in);
        } else {
          HandleGenericInline(token, in);
        }
        if (comment) token.resize(length);  // checked, but a comment keeps nothing
        continue;
      }
      if (!comment && hasText(token, length)) {
        // The block tag ends this text; the next call reads it again.
        giveBackTag(in, token, length);
        token.resize(length);
        break;
      }
      if (code == TAG_COMMENT) {
        comment = true;
        token.clear();
        continue;
      }
      size_t lead = 0;
      while (lead < token.size() && isWhitespace(static_cast<unsigned char>(token[lead]))) ++lead;
      token.erase(0, lead);
      result = code;
      done = true;
      continue;
    }
    // A run of text up to the next tag start character.
    const bool afterHrt = lastTag == TAG_HRT;
    bool onlyBlanks = true;
    while (c != EOF && c != marks.start) {
      if (c == '\n') {
        const bool dropped = comment || (afterHrt && onlyBlanks);
        onlyBlanks = false;
        if (!dropped) token += '\n';
      } else if (c != '\r' && c != '\0') {  // a zero byte would end the text early
        if (c != ' ') onlyBlanks = false;
        if (!comment) token += static_cast<char>(c);
      }
      takePlainRun(in, token, marks.start, comment, onlyBlanks);
      c = in.get();
    }
    in.unget(c);
  }
  if (!done && token.empty()) result = TOK_EOF;
  if (result != TOK_TEXT && result != TOK_EOF) countTagForDebug(conv, result);
  putBuffer(tokenBuf, token);
  return result;
}

}  // namespace qvx::conv

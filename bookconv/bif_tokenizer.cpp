// The BIF readers and the inline-tag handlers.
#include "bif_tokenizer.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "abort.h"
#include "bif_format.h"
#include "convmsg.h"
#include "pass0_debug.h"
#include "symbols.h"
#include "textfmt_edit.h"

namespace qvx::conv {

ParserGlobal _parserGlobal = {1};

void initParserGlobal() { _parserGlobal.lineNumber = 1; }

namespace {

constexpr int kSymCopyright = 169, kSymRegistered = 174, kSymTrademark = 8482;
constexpr int kSymTagStart = 60;

// Reads one character, counting line feeds.
int readChar(FILE* in) {
  int c = std::getc(in);
  if (c == '\n') ++_parserGlobal.lineNumber;
  return c;
}

// Gives a character back; a line feed given back is counted again when read.
void unreadChar(int c, FILE* in) {
  if (c == EOF) return;
  if (c == '\n') --_parserGlobal.lineNumber;
  std::ungetc(c, in);
}

bool isBifSpace(int c) { return c != EOF && isWhitespace(c); }

// Skips whitespace; blanks skipped go into `kept` when it is given.
void skipSpace(FILE* in, std::string* kept) {
  int c;
  while (isBifSpace(c = readChar(in))) {
    if (c == ' ' && kept != nullptr) *kept += ' ';
  }
  unreadChar(c, in);
}

void putBuffer(buffer* buf, const std::string& text) {
  resetBuffer(buf);
  bufferPutString(text.c_str(), buf);
}

// Reads an attribute's value: up to a blank, line end or tag end character
// outside quotes. Apostrophes are kept; a line feed inside quotes is dropped.
void readValue(std::string& value, FILE* in, unsigned char tagEnd) {
  bool quoted = false;
  int c;
  while ((c = readChar(in)) != EOF) {
    if (c == '\'') {
      quoted = !quoted;
    } else if (!quoted && (c == ' ' || c == '\r' || c == '\n' || c == tagEnd)) {
      if (c == tagEnd) unreadChar(c, in);
      return;
    } else if ((quoted && c == '\n') || c == '\0') {
      continue;
    }
    value += static_cast<char>(c);
  }
}

// The attribute reader on a string; `name` receives the attribute's name as
// read (what a handler that refuses the attribute names in its message).
int32_t readAttribute(std::string& text, FILE* in, Q7Global* g, std::string* name = nullptr) {
  const TagMarks marks = tagMarks(*g);
  text.clear();
  skipSpace(in, nullptr);
  int c = readChar(in);
  if (c == EOF) return TOK_EOF;
  if (c == marks.end) {
    text += static_cast<char>(c);
    return TOK_TAG_END;
  }
  // The name runs to an equals sign, whitespace or the tag end character.
  while (c != EOF && c != '=' && !isBifSpace(c) && c != marks.end) {
    text += static_cast<char>(c);
    c = readChar(in);
  }
  unreadChar(c, in);
  if (name != nullptr) *name = text;
  int32_t code = isBIFAttribute(reinterpret_cast<const unsigned char*>(text.c_str()));
  if (code == TOK_TEXT) return TOK_TEXT;
  countAttributeForDebug(g, code);
  skipSpace(in, nullptr);
  c = readChar(in);
  text.clear();
  if (c != '=') {
    // No value (the end of input included): the name stands alone and the
    // next attribute is left whole.
    unreadChar(c, in);
    return code;
  }
  skipSpace(in, nullptr);
  readValue(text, in, marks.end);
  if (text.empty() && std::feof(in)) return TOK_EOF;
  return code;
}

// Reads an inline tag's attributes to its end, appending each accepted one
// to the token as " NAME=value" and the tag end character at the end.
// `accepts` decides on an attribute; a refused one, or the end of input
// inside the tag, stops the conversion with the handler's message.
template <typename Accepts>
void copyInlineAttributes(std::string& token, FILE* in, Q7Global* g, int message, Accepts accepts) {
  std::string text, name;
  while (true) {
    int32_t code = readAttribute(text, in, g, &name);
    if (code == TOK_TAG_END) {
      token += text;
      return;
    }
    if (code == TOK_EOF || code == TOK_TEXT || !accepts(code)) {
      // The message names the refused attribute, not its value.
      const char* what = code == TOK_EOF ? token.c_str() : name.c_str();
      convMessage(kCompTok, -message, "%s", what);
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
std::string symbolText(long codePoint, const TagMarks& marks) {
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
  return std::string(1, static_cast<char>(convertISOSymbol(static_cast<int32_t>(codePoint))));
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
void readTagText(std::string& token, FILE* in, unsigned char tagEnd) {
  int c;
  while ((c = readChar(in)) != EOF && !isBifSpace(c) && c != tagEnd) token += static_cast<char>(c);
  unreadChar(c, in);
}

bool hasText(const std::string& s, size_t upTo) {
  for (size_t i = 0; i < upTo; ++i)
    if (!isWhitespace(static_cast<unsigned char>(s[i]))) return true;
  return false;
}

}  // namespace

void skipWhitespace(FILE* in) { skipSpace(in, nullptr); }

int32_t GetAttribute(buffer* value, FILE* in, Q7Global* g) {
  std::string text;
  int32_t code = readAttribute(text, in, g);
  putBuffer(value, text);
  return code;
}

void HandleGenericInline(std::string& token, FILE* in, Q7Global* g) {
  copyInlineAttributes(token, in, g, 5186, [](int32_t) { return true; });
}

void HandleIspot(std::string& token, FILE* in, Q7Global* g) {
  copyInlineAttributes(token, in, g, 5184, [](int32_t code) { return code == ATTR_ID; });
}

void HandleSymbols(std::string& token, FILE* in, Q7Global* g) {
  const TagMarks marks = tagMarks(*g);
  std::string text, name;
  while (true) {
    int32_t code = readAttribute(text, in, g, &name);
    if (code == TOK_TAG_END) return;
    if (code != ATTR_CHAR) {
      const char* what = code == TOK_EOF ? "SYM" : name.c_str();
      convMessage(kCompTok, -5182, "%s", what);
      Q7Abort(5182);
    }
    token += symbolText(parseCodePoint(text), marks);
  }
}

int16_t GetToken(buffer* tokenBuf, FILE* in, Q7Global* g, Q7UniStrings* /*strings*/) {
  const TagMarks marks = tagMarks(*g);
  std::string token;
  skipSpace(in, &token);
  bool comment = false;
  int16_t lastTag = TOK_TEXT;
  int16_t result = TOK_TEXT;
  bool done = false;
  while (!done) {
    const long position = std::ftell(in);
    const size_t length = token.size();
    int c = readChar(in);
    if (c == EOF) break;
    if (c == marks.start) {
      token += static_cast<char>(c);
      readTagText(token, in, marks.end);
      const unsigned char* tagText = reinterpret_cast<const unsigned char*>(token.c_str()) + length;
      int16_t code = isBIFTag(tagText, marks.start, marks.end);
      lastTag = code;
      if (code == TOK_TEXT) continue;
      if (isinline(code)) {
        countTagForDebug(g, code);
        if (code == TAG_SYM) {
          token.resize(length);
          HandleSymbols(token, in, g);
        } else if (code == TAG_ISPOT) {
          HandleIspot(token, in, g);
        } else {
          HandleGenericInline(token, in, g);
        }
        if (comment) token.resize(length);  // checked, but a comment keeps nothing
        continue;
      }
      if (!comment && hasText(token, length)) {
        // The block tag ends this text; the next call reads it again.
        std::fseek(in, position, SEEK_SET);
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
      c = readChar(in);
    }
    unreadChar(c, in);
  }
  if (!done && token.empty()) result = TOK_EOF;
  if (result != TOK_TEXT && result != TOK_EOF) countTagForDebug(g, result);
  putBuffer(tokenBuf, token);
  return result;
}

}  // namespace qvx::conv

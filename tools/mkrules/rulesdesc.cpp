// The reader of mkrules' readable rules description.
#include "rulesdesc.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "qvx/buildcmn/oswrap.h"
#include "qvx/buildcmn/paths.h"
#include "qvx/codepage/oemtext.h"

namespace qvx::mkrules {
namespace {

// Turns the description into linked lists of style rules and style names in a RULESDATA.
// parseRulesDescription goes over the text twice, first for the code page and then for the items,
// because names are converted to that page as they are added. Each line is cut into tokens;
// styleLine converts the name, finds the element's section and passes the rest to addRule or
// addName, which link an item only once it is complete. A step that fails leaves its reason in the
// error string, and the line number is put before it.
struct Token {
  std::string text;
  bool quoted = false;  // "->" only counts when written bare
};

// Splits a line at blanks; "..." keeps blanks and may sit inside a token
// (keyword="a b"); \" and \\ stand for themselves inside quotes.
bool tokenize(std::string_view line, std::vector<Token>& tokens, std::string& error) {
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
      ++i;
      continue;
    }
    // Reached only where a token would start, so "A#b" is one token and a "#" inside quotes is
    // text.
    if (line[i] == '#') break;
    Token token;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
      if (line[i] != '"') {
        token.text += line[i++];
        continue;
      }
      // One quoted part marks the whole token, so "codepage" in quotes is an ordinary style name.
      token.quoted = true;
      for (++i;; ++i) {
        if (i >= line.size()) {
          error = "a quote is not closed";
          return false;
        }
        if (line[i] == '"') break;
        // The backslash drops out before whatever follows it, not only before a quote or
        // backslash: "\d" becomes "d", so a pattern that needs a backslash must double it.
        if (line[i] == '\\' && i + 1 < line.size()) ++i;
        token.text += line[i];
      }
      // Steps over the closing quote without ending the token, which goes on until a blank.
      ++i;
    }
    // A bare pair of quotes still gives a token, with empty text, so styleLine can report the
    // empty name.
    tokens.push_back(std::move(token));
  }
  return true;
}

std::optional<uint32_t> number(std::string_view text, uint32_t max) {
  uint32_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The digits must fill the whole text: "7x" stops early and is refused, as are "", "-1", "+1"
  // and a value that overflows 32 bits.
  if (ec != std::errc() || end != text.data() + text.size() || value > max) return std::nullopt;
  return value;
}

// The spans look at the list heads inside the RULESDATA itself, so a change through them changes
// the rules, and they must not outlive it. One of the two is left empty, and styleLine tells the
// kind of section by that.
struct Element {
  const char* name;
  std::span<TOPICDATA*> rules;   // a style-rule section, or
  std::span<FIGUREDATA*> names;  // a style-name section
};

// The array sizes serve as the group counts: twelve heads in pTopicData allow topic 0 to 11. A
// longer array widens the accepted range without a change here.
std::vector<Element> elementsOf(RULESDATA& r) {
  return {{"topic", r.pTopicData, {}},        {"caption", r.pCaptionData, {}},
          {"alert", r.pAlertData, {}},        {"reference", r.pReferenceData, {}},
          {"figure", {}, r.pFigureData},      {"termlist", {}, r.pTermList},
          {"command", {}, r.pCommandStyle}};
}

// size counts the closing null, so the message gives one less: a field of 33 bytes holds 32
// characters.
bool setText(char* field, std::size_t size, std::string_view text, const char* what,
             std::string& error) {
  if (!copyField(field, size, text)) {
    error = std::string(what) + " is longer than " + std::to_string(size - 1) + " characters";
    return false;
  }
  return true;
}

bool applyOption(INSPECDATA& rule, std::string_view option, std::string& error) {
  // Only the first "=" parts name and value, so a pattern may hold more: keyword=a=b sets "a=b".
  const std::size_t eq = option.find('=');
  if (eq == std::string_view::npos) {
    error = "\"" + std::string(option) + "\" is not an option (name=value)";
    return false;
  }
  const std::string_view key = option.substr(0, eq), value = option.substr(eq + 1);
  if (key == "keyword")
    return setText(rule.szKeyWordRE, sizeof rule.szKeyWordRE, value, "the keyword", error);
  if (key == "number")
    return setText(rule.szNumberRE, sizeof rule.szNumberRE, value, "the number pattern", error);
  uint16_t* field = key == "mode"      ? &rule.usMode
                    : key == "outline" ? &rule.usOutlineStyleIndex
                    : key == "flags"   ? &rule.usREFlag
                                       : nullptr;
  if (field == nullptr) {
    error = "unknown option \"" + std::string(key) + "\"";
    return false;
  }
  // The fields have 16 bits, so the limit is checked before the cast: 70000 is refused, where the
  // cast alone would store 4464.
  auto n = number(value, 0xFFFF);
  if (!n) {
    error = std::string(key) + " needs a number from 0 to 65535";
    return false;
  }
  *field = static_cast<uint16_t>(*n);
  return true;
}

bool addRule(TOPICDATA** head, std::string_view name, std::span<const Token> options,
             std::string& error) {
  TOPICDATA* item = AllocateTopicData();
  if (item == nullptr) {
    error = "out of memory";
    return false;
  }
  INSPECDATA& rule = *item->pInspecData;
  // Set before the options are applied, so that mode=N replaces it. An option given twice keeps
  // its last value.
  rule.usMode = 1;
  bool ok = setText(rule.szStyleName, sizeof rule.szStyleName, name, "the style name", error);
  // Once ok is false the remaining options are not applied, so the first fault's message is not
  // overwritten.
  for (const Token& option : options) ok = ok && applyOption(rule, option.text, error);
  if (!ok) {
    // The item is not in the list yet, so freeing it leaves the earlier rules untouched.
    FreeTopicData(item);
    return false;
  }
  AddTopicLinkedListItem(head, item);
  return true;
}

bool addName(FIGUREDATA** head, std::string_view name, std::span<const Token> options,
             std::string& error) {
  // Refused before anything is allocated, so there is nothing to free here.
  if (!options.empty()) {
    error = "style names take no options";
    return false;
  }
  auto* item = static_cast<FIGUREDATA*>(_Q7Calloc(1, sizeof(FIGUREDATA)));
  if (item == nullptr) {
    error = "out of memory";
    return false;
  }
  if (!setText(item->szStyleName, sizeof item->szStyleName, name, "the style name", error)) {
    _Q7Free(item);
    return false;
  }
  AddFigureLinkedListItem(head, item);
  return true;
}

bool codePageLine(std::span<const Token> tokens, RULESDATA& rules, std::string& error) {
  // A missing or surplus value gives nullopt and so the same message as a wrong number.
  auto cp = tokens.size() == 2 ? number(tokens[1].text, 0xFFFFFFFF) : std::nullopt;
  if (!cp || (*cp != 437 && *cp != 850 && *cp != 1252 && *cp != 999)) {
    error = "codepage needs 437, 850, 1252 or 999";
    return false;
  }
  // A later codepage line replaces an earlier one. All of them are read before any name, so the
  // last one holds for every name.
  rules.ulCodePage = *cp;
  return true;
}

// The filter matches a style name byte for byte in the rules' code page.
bool nameInCodePage(const std::string& utf8, uint32_t codePage, std::string& name,
                    std::string& error) {
  // Tells the two faults apart: still empty after a failure, the text was not UTF-8; otherwise it
  // holds the character that the page lacks.
  std::string missing;
  if (qvx::codepage::utf8ToCodePage(utf8, codePage, name, missing)) return true;
  error = missing.empty() ? "the style name \"" + utf8 + "\" is not UTF-8"
                          : "the style name \"" + utf8 + "\" holds \"" + missing +
                                "\", which code page " + std::to_string(codePage) + " lacks";
  return false;
}

bool styleLine(std::span<const Token> tokens, RULESDATA& rules, std::string& error) {
  // The shortest line has three tokens, as in "Link -> command". An arrow in quotes does not
  // count.
  if (tokens.size() < 3 || tokens[1].quoted || tokens[1].text != "->") {
    error = "expected: style name -> element [group] [options]";
    return false;
  }
  std::string name;
  // Converted before the length is checked in setText, so the limit counts characters of the code
  // page and not UTF-8 bytes.
  if (!nameInCodePage(tokens[0].text, rules.ulCodePage, name, error)) return false;
  if (name.empty()) {
    error = "the style name is empty";
    return false;
  }
  for (const Element& e : elementsOf(rules)) {
    if (tokens[2].text != e.name) continue;
    const std::size_t groups = e.rules.empty() ? e.names.size() : e.rules.size();
    std::size_t group = 0, next = 3;
    // A section with a single group takes no number, so whatever follows "command" counts as an
    // option, and addName refuses it.
    if (groups > 1) {
      auto n = tokens.size() > 3 ? number(tokens[3].text, static_cast<uint32_t>(groups - 1))
                                 : std::nullopt;
      if (!n) {
        error = std::string(e.name) + " needs a group from 0 to " + std::to_string(groups - 1);
        return false;
      }
      group = *n;
      next = 4;
    }
    // next never passes the end: it is 3 after the check for three tokens, and 4 only when
    // tokens[3] was read. With no options the span is empty.
    const auto options = tokens.subspan(next);
    return e.rules.empty() ? addName(&e.names[group], name, options, error)
                           : addRule(&e.rules[group], name, options, error);
  }
  error = "unknown element \"" + tokens[2].text + "\"";
  return false;
}

}  // namespace

bool parseRulesDescription(std::string_view text, RULESDATA& rules, std::string& error) {
  // Stands for descriptions without a codepage line and replaces whatever page the caller had set.
  rules.ulCodePage = 850;
  // Every line in turn, tokenized: `take` answers false with `what` set.
  auto eachLine = [&](auto take) {
    std::string_view rest = text;
    // Blank lines count towards the number, but a newline at the very end starts no further line.
    for (std::size_t lineNo = 1; !rest.empty(); ++lineNo) {
      const std::size_t cut = rest.find('\n');
      const std::string_view line = rest.substr(0, cut);
      rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
      std::vector<Token> tokens;
      std::string what;
      // Lines without tokens never reach take, so the callbacks may read tokens[0]. Both passes
      // tokenize every line, so an unclosed quote already stops the first one, before any item is
      // added.
      if (!tokenize(line, tokens, what) || (!tokens.empty() && !take(tokens, what))) {
        error = "line " + std::to_string(lineNo) + ": " + what;
        return false;
      }
    }
    return true;
  };
  auto isCodePage = [](const std::vector<Token>& tokens) {
    return !tokens[0].quoted && tokens[0].text == "codepage";
  };
  // The code page first, wherever it stands: the names are written in it.
  return eachLine([&](const std::vector<Token>& tokens, std::string& what) {
           return !isCodePage(tokens) || codePageLine(tokens, rules, what);
         }) &&
         eachLine([&](const std::vector<Token>& tokens, std::string& what) {
           return isCodePage(tokens) || styleLine(tokens, rules, what);
         });
}

}  // namespace qvx::mkrules

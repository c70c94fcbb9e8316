// The rule-program reader: turns the text of word-form rules into the form
// record a dictionary carries in its version section.
#include <algorithm>
#include <map>
#include <sstream>

#include "qvx/bytes.h"
#include "qvx/dictc/dictc.h"
#include "qvx/dict/formrecord.h"

namespace qvx::dictc {
namespace {

using namespace lex::formfmt;

// Compiles the text of word-form rules into one binary record, in two stages that share a Program.
// The first stage reads line by line, sending each line by its first word to a reader for start
// states, a class or a rule, and stops at the first bad line. A class must come before the rules
// that name it, as names are looked up while a rule is read. The second stage groups the rules by
// first letter and lays out header, class table, letter index and rules, checking that offsets fit
// their fields.
struct FormClass {
  bool optional = false;
  std::vector<uint8_t> letters;
  std::vector<std::vector<uint8_t>> strings;
};

// The first letter is held apart from the bytes because the record stores it once, in the letter
// index, for the whole group of rules that share it.
struct FormRule {
  uint8_t letter = 0;
  std::vector<uint8_t> bytes;  // the rule after its length byte
};

// Class numbers start at 1, so class n is classes[n - 1].
struct Program {
  int8_t states[kPasses] = {0, -1, -1, -1};
  std::vector<FormClass> classes;
  std::map<std::string, uint8_t> classNumbers;
  std::vector<FormRule> rules;
};

bool fail(std::string& error, size_t line, const std::string& what) {
  error = "form rules line " + std::to_string(line) + ": " + what;
  return false;
}

bool codesOf(const std::string& text, std::vector<uint8_t>& codes) {
  codes.clear();
  return !text.empty() && toLetterCodes(text, codes) && !codes.empty();
}

// The whole text must be a number: empty text or trailing characters fail. Callers pass ranges
// that fit the narrow fields they cast to. The value is overwritten even on failure.
bool readNumber(const std::string& text, long low, long high, long& value) {
  char* end = nullptr;
  value = std::strtol(text.c_str(), &end, 10);
  return !text.empty() && *end == 0 && value >= low && value <= high;
}

// A context written left to right: letters, "?" any letter, "%" a
// separator, "#" the word's edge, "<NAME>" a class. Elements come out in
// the order they are checked.
bool readContext(const std::string& text, const Program& p, std::vector<std::vector<uint8_t>>& elements,
                 std::string& why) {
  for (size_t i = 0; i < text.size();) {
    char c = text[i];
    if (c == '?' || c == '%' || c == '#') {
      elements.push_back({c == '?' ? kAnyLetter : c == '%' ? kSeparator : kEdge});
      ++i;
    } else if (c == '<') {
      size_t close = text.find('>', i);
      if (close == std::string::npos) return why = "unclosed class in " + text, false;
      auto found = p.classNumbers.find(text.substr(i + 1, close - i - 1));
      if (found == p.classNumbers.end()) return why = "unknown class in " + text, false;
      // A class takes two bytes but stays one element, so it counts once and keeps its byte order
      // when the list is reversed.
      elements.push_back({kClassMark, found->second});
      i = close + 1;
    } else {
      // Continuation bytes have the form 10xxxxxx, so the loop takes them in with their lead byte.
      size_t n = 1;  // one UTF-8 character
      while (i + n < text.size() && (static_cast<uint8_t>(text[i + n]) & 0xC0) == 0x80) ++n;
      std::vector<uint8_t> codes;
      // An element stands for a single letter, so a character that turns into several codes is
      // refused.
      if (!codesOf(text.substr(i, n), codes) || codes.size() != 1)
        return why = "no letter code for " + text.substr(i, n), false;
      elements.push_back(codes);
      i += n;
    }
  }
  return true;
}

void appendContext(std::vector<uint8_t>& out, const std::vector<std::vector<uint8_t>>& elements) {
  // The count is of elements, not bytes: a letter followed by a class gives 2, then three bytes.
  out.push_back(static_cast<uint8_t>(elements.size()));
  for (const auto& e : elements) out.insert(out.end(), e.begin(), e.end());
}

bool readPasses(std::istringstream& words, Program& p, std::string& why) {
  std::string w;
  int n = 0;
  // The bound is tested before the read, so a surplus word stays in the stream for the check below
  // to find. States not given keep their values: "passes 0 1" leaves the later ones at -1.
  for (; n < kPasses && words >> w; ++n) {
    long v;
    if (!readNumber(w, -1, 127, v)) return why = "a start state is -1 to 127", false;
    p.states[n] = static_cast<int8_t>(v);
  }
  if (n == 0 || words >> w) return why = "passes takes one to four start states", false;
  return true;
}

bool readClass(std::istringstream& words, Program& p, std::string& why) {
  std::string name, w;
  if (!(words >> name) || p.classNumbers.count(name)) return why = "a class needs a new name", false;
  if (p.classes.size() >= 254) return why = "too many classes", false;
  FormClass c;
  while (words >> w) {
    std::vector<uint8_t> codes;
    // This word is taken as the flag before any letter lookup, so a class cannot hold it as a
    // string.
    if (w == "optional") c.optional = true;
    else if (!codesOf(w, codes) || codes.size() > 255) return why = "no letter codes for " + w, false;
    else if (codes.size() == 1) c.letters.push_back(codes[0]);
    else c.strings.push_back(codes);
  }
  if (c.letters.size() > 255 || c.strings.size() > 255) return why = "a class holds at most 255 of each", false;
  p.classes.push_back(c);
  // Taken after the push, so the first class gets 1 and the limit of 254 classes keeps the number
  // within a byte.
  p.classNumbers[name] = static_cast<uint8_t>(p.classes.size());
  return true;
}

// "LETTERS -> REPLACEMENT [/ LEFT _ RIGHT] [state=N] [new=N] [room=B,A]";
// "~" is an empty replacement.
bool readRule(std::istringstream& words, const std::string& first, Program& p, std::string& why) {
  std::string arrow, replacement, w;
  std::vector<uint8_t> match, repl;
  if (!codesOf(first, match)) return why = "no letter codes for " + first, false;
  if (!(words >> arrow >> replacement) || arrow != "->") return why = "a rule reads LETTERS -> REPLACEMENT", false;
  if (replacement != "~" && !codesOf(replacement, repl)) return why = "no letter codes for " + replacement, false;
  long state = 0, next = -1, before = 0, after = 0;
  std::vector<std::vector<uint8_t>> left, right;
  while (words >> w) {
    if (w == "/") {
      std::string l, bar, r;
      if (!(words >> l)) return why = "a context reads / LEFT _ RIGHT", false;
      if (l == "_") l.clear(), bar = "_";
      else if (!(words >> bar)) return why = "a context reads / LEFT _ RIGHT", false;
      if (bar != "_") return why = "a context reads / LEFT _ RIGHT", false;
      std::streampos at = words.tellg();
      // The right side may be left out. In "/ a _ state=1" the word read here is an option, known
      // by its "=", so the stream goes back and the main loop reads it again.
      if (words >> r && r.find('=') != std::string::npos) words.seekg(at), r.clear();
      if (!readContext(l, p, left, why) || !readContext(r, p, right, why)) return false;
      std::reverse(left.begin(), left.end());  // checked backwards from the letter
    } else if (w.rfind("state=", 0) == 0) {
      if (!readNumber(w.substr(6), 0, 255, state)) return why = "state is 0-255", false;
    } else if (w.rfind("new=", 0) == 0) {
      if (!readNumber(w.substr(4), -1, 127, next)) return why = "new is -1 to 127", false;
    } else if (w.rfind("room=", 0) == 0) {
      size_t comma = w.find(',');
      if (comma == std::string::npos || !readNumber(w.substr(5, comma - 5), 0, 15, before) ||
          !readNumber(w.substr(comma + 1), 0, 15, after))
        return why = "room is BEFORE,AFTER, each 0-15", false;
    } else {
      return why = "unexpected " + w, false;
    }
  }
  FormRule rule;
  rule.letter = match[0];
  std::vector<uint8_t>& b = rule.bytes;
  // The bytes are state, new state, room and the count of letters after the first. A next of -1 is
  // stored as 0xFF, and room=2,3 packs into 0x23.
  b = {static_cast<uint8_t>(state), static_cast<uint8_t>(static_cast<int8_t>(next)),
       static_cast<uint8_t>(before << 4 | after), static_cast<uint8_t>(match.size() - 1)};
  b.insert(b.end(), match.begin() + 1, match.end());
  // The right context goes before the left, the reverse of how the rule is written.
  appendContext(b, right);
  appendContext(b, left);
  b.push_back(static_cast<uint8_t>(repl.size()));
  b.insert(b.end(), repl.begin(), repl.end());
  // A count above 255 has already been cut to a byte here, but its items also push the rule past
  // the limit, so the rule is refused. The size itself must fit the length byte that writeRecord
  // puts in front.
  if (b.size() > 255 || match.size() > 256 || right.size() > 255 || left.size() > 255)
    return why = "the rule is longer than 255 bytes", false;
  p.rules.push_back(rule);
  return true;
}

bool readProgram(std::istream& in, Program& p, std::string& error) {
  std::string line;
  // Skipped lines are counted too, so an error gives the line's true place in the text.
  for (size_t number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::string first, why;
    if (!(words >> first) || first[0] == '#') continue;
    bool ok = first == "passes"  ? readPasses(words, p, why)
              : first == "class" ? readClass(words, p, why)
                                 : readRule(words, first, p, why);
    if (!ok) return fail(error, number, why);
  }
  return true;
}

// Overwrites three bytes in place, high byte first, so the vector must already reach at + 2. Bits
// above 24 are dropped.
void put24(std::vector<uint8_t>& v, size_t at, size_t value) {
  v[at] = static_cast<uint8_t>(value >> 16);
  v[at + 1] = static_cast<uint8_t>(value >> 8);
  v[at + 2] = static_cast<uint8_t>(value);
}

bool writeRecord(const Program& p, std::vector<uint8_t>& out, std::string& error) {
  out.assign(kHeadSize, 0);
  std::copy(kTag, kTag + kTagSize, out.begin());
  for (int i = 0; i < kPasses; ++i) out[kStartStates + i] = static_cast<uint8_t>(p.states[i]);
  // The class table: a 16-bit offset per class, then the classes.
  if (!p.classes.empty()) {
    putBe16(out.data() + kClassTable, static_cast<uint16_t>(out.size()));
    size_t table = out.size();
    // Room for all the offsets is made before any class is appended, so the positions stored in
    // them stay valid.
    out.resize(table + 2 * p.classes.size());
    for (size_t i = 0; i < p.classes.size(); ++i) {
      const FormClass& c = p.classes[i];
      // An offset that has to be clamped means the record has outgrown 16 bits, and the size check
      // after the classes then refuses it.
      putBe16(out.data() + table + 2 * i, static_cast<uint16_t>(std::min<size_t>(out.size(), 0xFFFF)));
      out.push_back(c.optional ? kClassOptional : 0);
      out.push_back(static_cast<uint8_t>(c.letters.size()));
      out.insert(out.end(), c.letters.begin(), c.letters.end());
      out.push_back(static_cast<uint8_t>(c.strings.size()));
      for (const auto& s : c.strings) {
        out.push_back(static_cast<uint8_t>(s.size()));
        out.insert(out.end(), s.begin(), s.end());
      }
    }
  }
  // The first-letter index (one entry per letter and the end mark), then
  // each letter's rules in program order.
  std::vector<FormRule> rules = p.rules;
  // The sort must be stable: rules with the same first letter keep their program order.
  std::stable_sort(rules.begin(), rules.end(), [](const FormRule& a, const FormRule& b) { return a.letter < b.letter; });
  std::vector<uint8_t> letters;
  for (const FormRule& r : rules)
    if (letters.empty() || letters.back() != r.letter) letters.push_back(r.letter);
  if (letters.size() > 255) return error = "form rules start with more than 255 letters", false;
  // Checked before the index offset is narrowed to 16 bits.
  if (out.size() > 0xFFFF) return error = "the form rules' classes pass 64 KiB", false;
  size_t index = out.size();
  putBe16(out.data() + kLetterIndex, static_cast<uint16_t>(index));
  out[kIndexCount] = static_cast<uint8_t>(letters.size());
  out.resize(index + (letters.size() + 1) * kIndexEntry);
  size_t entry = 0;
  for (size_t i = 0; i < rules.size(); ++i) {
    // A change of letter opens a new index entry pointing at the rule about to be appended. First
    // letters 5, 5, 9 give an entry at the first rule and one at the third.
    if (i == 0 || rules[i].letter != rules[i - 1].letter) {
      out[index + entry * kIndexEntry] = rules[i].letter;
      put24(out, index + entry * kIndexEntry + 1, out.size());
      ++entry;
    }
    out.push_back(static_cast<uint8_t>(rules[i].bytes.size()));
    out.insert(out.end(), rules[i].bytes.begin(), rules[i].bytes.end());
  }
  if (out.size() > 0xFFFFFF) return error = "the form rules pass 16 MiB", false;
  // By now entry equals the number of letters, so this fills the end mark, which shows where the
  // last letter's rules stop. With no rules it is the only entry.
  put24(out, index + entry * kIndexEntry + 1, out.size());
  return true;
}

}  // namespace

// A reading error leaves the record untouched, while a failure in writing can leave it partly
// filled, so use it only when the result is true.
bool compileFormRules(std::istream& in, std::vector<uint8_t>& record, std::string& error) {
  Program p;
  return readProgram(in, p, error) && writeRecord(p, record, error);
}

}  // namespace qvx::dictc

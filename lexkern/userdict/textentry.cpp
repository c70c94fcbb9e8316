// Entry lines of text word lists: the keywords, the writer's folding at 80
// bytes and the reader that takes folded lines back.
#include "textentry.h"

#include <cstring>

#include "context/context.h"
#include "dict/user/damdict.h"
#include "dict/user/wordlist.h"
#include "qvx/lexkern/lettercode.h"
#include "qvx/lexkern/cptables.h"
#include "chartable.h"

namespace qvx::lex::userdict {
namespace {

// Turns a dictionary entry into folded lines in the bytes of the context's current page, and such
// lines back into an entry. formatEntry builds the lines with Folder, then runs them through
// parseEntry and convertEntry and gives them out only if the same entry comes back, so writer and
// reader have to change together. Each call builds its own Page, which maps bytes to character
// values and letter codes to bytes.
constexpr uint8_t kBlank = kLetterInvalid;  // the field separator's code
namespace textentry { constexpr uint8_t kHyphMark = 112; }
constexpr size_t kMaxValue = 0xFFFF;

enum Field { kEos, kHyph, kSyn, kDbpc, kMorp, kUser, kCont, kFields };
// The keywords in ASCII; lists are written and read through the page.
constexpr const char* kKeywords[kFields] = {"ABBR.EOS", "HYPHEN:", "SYNONYM:", "DBCSFORM:",
                                            "MORPHO:",  "USERDATA:", "CONTINUE:"};

// Keywords are compared as character values, taken from page 850, so they match even where the
// current page puts a letter at another byte.
uint16_t asciiValue(char c) { return findBuiltinPage(850)->chars[static_cast<unsigned char>(c)]; }

struct Page {
  const uint16_t* chars;
  uint8_t reverse[256];
  explicit Page(const Context& ctx) : chars(currentPageChars(ctx)) { reverseOfChars(chars, reverse); }
  // A zero in `reverse` means the page has no byte for the code. The '?' put there reads back as
  // another code, which makes formatEntry refuse the entry.
  uint8_t byteOfCode(uint8_t code) const { return reverse[code] ? reverse[code] : '?'; }
  uint8_t separator() const { return byteOfCode(kBlank); }
};

std::vector<uint8_t> keywordBytes(const Page& page, Field f) {
  std::vector<uint8_t> out;
  for (const char* c = kKeywords[f]; *c; ++c) out.push_back(page.byteOfCode(static_cast<uint8_t>(asciiValue(*c))));
  return out;
}

// Builds lines that hold at most 80 bytes.
class Folder {
 public:
  Folder(const Page& page, std::vector<uint8_t>& out) : page_(page), out_(out) {}
  void term(const std::vector<uint8_t>& bytes) {
    out_.insert(out_.end(), bytes.begin(), bytes.end());
    // Set, not added to: the term has to come first, and it is never folded.
    line_ = bytes.size();
  }
  void field(Field f, const std::vector<uint8_t>& value) {
    std::vector<uint8_t> kw = keywordBytes(page_, f);
    // A field stays on the line only if it fits whole. With 60 bytes there, SYNONYM: and an
    // 11-byte value make 60+1+8+11 = 80 and stay; a 12-byte value starts a new line.
    if (line_ + 1 + kw.size() + value.size() > kLineBytes) newLine();
    put(page_.separator());
    for (uint8_t b : kw) put(b);
    for (uint8_t b : value) {
      // Tested before each byte, so a value ending exactly at byte 80 opens no empty continuation.
      // A 100-byte SYNONYM: value puts 71 bytes after its 9-byte head, then 29 after the 11 bytes
      // of two separators and CONTINUE:.
      if (line_ >= kLineBytes) {
        newLine();
        put(page_.separator());
        put(page_.separator());
        for (uint8_t k : keywordBytes(page_, kCont)) put(k);
      }
      put(b);
    }
  }
  void end() { out_.push_back('\n'); }

 private:
  void put(uint8_t b) {
    out_.push_back(b);
    ++line_;
  }
  void newLine() {
    out_.push_back('\n');
    line_ = 0;
  }
  const Page& page_;
  std::vector<uint8_t>& out_;
  size_t line_ = 0;
};

std::vector<uint8_t> valueBytes(const Page& page, const Piece& codes) {
  std::vector<uint8_t> out;
  for (uint8_t c : codes) out.push_back(page.byteOfCode(c));
  return out;
}

// The keyword that begins at `at`, or kFields.
Field keywordAt(const Page& page, const uint8_t* at, const uint8_t* end) {
  for (int f = 0; f < kFields; ++f) {
    size_t n = std::strlen(kKeywords[f]);
    // Keeps the comparison below from reading past the end of the line.
    if (static_cast<size_t>(end - at) < n) continue;
    bool same = true;
    for (size_t i = 0; i < n && same; ++i) same = page.chars[at[i]] == asciiValue(kKeywords[f][i]);
    if (same) return static_cast<Field>(f);
  }
  return kFields;
}

// Character values of 256 and up do not fit a letter code, and 0 stands for none. Empty input
// succeeds with no codes, so absent fields pass.
bool toCodes(const Page& page, const std::vector<uint8_t>& bytes, Piece& codes) {
  codes.clear();
  for (uint8_t b : bytes) {
    uint16_t v = page.chars[b];
    if (v == 0 || v >= 256) return false;
    codes.push_back(static_cast<uint8_t>(v));
  }
  return true;
}

struct Parsed {
  std::vector<uint8_t> term;
  std::vector<uint8_t> values[kFields];
  bool present[kFields] = {};
};

// Splits the lines into the term and the fields' raw bytes.
bool splitFields(const Page& page, const std::vector<std::vector<uint8_t>>& lines, Parsed& p) {
  const uint8_t sep = page.separator();
  Field current = kFields;  // kFields: still in the term
  for (size_t l = 0; l < lines.size(); ++l) {
    const uint8_t* at = lines[l].data();
    const uint8_t* end = at + lines[l].size();
    while (at < end) {
      if (*at == sep) {
        const uint8_t* next = at + 1;
        if (l > 0 && at == lines[l].data() && next < end && *next == sep) ++next;  // a folded value goes on
        // A separator with no keyword after it is an ordinary byte of the value: "SYNONYM:a b"
        // gives "a b".
        Field f = keywordAt(page, next, end);
        if (f != kFields) {
          at = next + std::strlen(kKeywords[f]);
          if (f == kCont) {
            if (current == kFields || current == kEos) return false;
            // `current` stays as it was, so the bytes that follow are appended to the value begun
            // on an earlier line.
            continue;
          }
          // A keyword that comes twice does not clear its value; the second value is joined to the
          // first.
          current = f;
          p.present[f] = true;
          continue;
        }
        if (current == kFields || current == kEos) return false;  // a blank inside the term
      } else if (current == kEos) {
        // ABBR.EOS takes no value, so only a separator and another keyword may follow it.
        return false;
      }
      std::vector<uint8_t>& into = current == kFields ? p.term : p.values[current];
      if (into.size() >= kMaxValue) return false;
      into.push_back(*at++);
    }
  }
  return true;
}

bool sameInfo(const Info& a, const Info& b) {
  // Flags outside these six have no keyword to carry them and are left out of the comparison.
  constexpr uint16_t kStoredFlags = kInfoAbbrEos | kInfoHyph | kInfoSyn | kInfoDbpc | kInfoMorp | kInfoUser;
  return (a.flags & kStoredFlags) == (b.flags & kStoredFlags) && a.hyph == b.hyph && a.syn == b.syn &&
         a.dbpc == b.dbpc && a.morp == b.morp && a.user == b.user;
}

}  // namespace

bool formatEntry(const Context& ctx, const Entry& entry, uint16_t language, std::vector<uint8_t>& out) {
  // User bytes are written raw, not through the page, so a line end among them would break the
  // line in two.
  for (uint8_t b : entry.info.user)
    if (b == '\n' || b == '\r') return false;
  Page page(ctx);
  std::vector<uint8_t> lines;
  Folder fold(page, lines);
  // The term is spelt with its hyphenation points when its Hyph piece
  // spells it; another Hyph piece gets a field of its own.
  Piece hyphBytes;
  Term hyphLetters;
  // With the marks dropped, codes 1, 112, 2 leave 1, 2. If that is the term, the marked spelling
  // is written as the term and no HYPHEN: field is needed.
  for (uint8_t c : entry.info.hyph) {
    hyphBytes.push_back(c == textentry::kHyphMark ? hyphenByte(ctx) : page.byteOfCode(c));
    if (c != textentry::kHyphMark) hyphLetters.push_back(c);
  }
  bool spelt = !entry.info.hyph.empty() && hyphLetters == entry.term;
  fold.term(spelt ? hyphBytes : valueBytes(page, entry.term));
  if (entry.info.flags & kInfoAbbrEos) fold.field(kEos, {});
  if (!entry.info.hyph.empty() && !spelt) fold.field(kHyph, hyphBytes);
  if (!entry.info.syn.empty()) fold.field(kSyn, valueBytes(page, entry.info.syn));
  if (!entry.info.dbpc.empty()) fold.field(kDbpc, valueBytes(page, entry.info.dbpc));
  if (!entry.info.morp.empty()) fold.field(kMorp, valueBytes(page, entry.info.morp));
  if (!entry.info.user.empty()) fold.field(kUser, entry.info.user);
  // What would not read back as this entry (a letter the page cannot show
  // or the list's language spells otherwise, a value that holds a keyword
  // after a blank, an over-long term) is not written at all.
  std::vector<std::vector<uint8_t>> split;
  // The last line has no line end yet; `<=` still lets an empty buffer give one empty line, and
  // `end + 1` then passes the size and stops the loop.
  for (size_t at = 0; at <= lines.size();) {
    const void* nl = at < lines.size() ? std::memchr(lines.data() + at, '\n', lines.size() - at) : nullptr;
    size_t end = nl ? static_cast<size_t>(static_cast<const uint8_t*>(nl) - lines.data()) : lines.size();
    split.emplace_back(lines.begin() + static_cast<long>(at), lines.begin() + static_cast<long>(end));
    at = end + 1;
  }
  Entry back;
  if (!parseEntry(ctx, split, kMaxListEntry, back) || !convertEntry(language, back) || back.term != entry.term || !sameInfo(back.info, entry.info))
    return false;
  fold.end();
  // `out` is touched only after the check, so a refused entry leaves it as it was.
  out.insert(out.end(), lines.begin(), lines.end());
  return true;
}

bool parseEntry(const Context& ctx, const std::vector<std::vector<uint8_t>>& lines, size_t maxTerm,
                Entry& entry) {
  entry = {};
  Page page(ctx);
  Parsed p;
  if (lines.empty() || !splitFields(page, lines, p)) return false;
  Piece marks;
  if (!codeWord(ctx, p.term.data(), p.term.size(), maxTerm, entry.term, &marks)) return false;
  Info& info = entry.info;
  info.hyph = marks;
  if (p.present[kHyph]) {
    // A HYPHEN: field replaces the marks found in the term, even when its value is empty.
    info.hyph.clear();
    for (uint8_t b : p.values[kHyph]) {
      // The hyphen byte is tested first because its character value may be 265, which the range
      // test below would refuse.
      uint16_t v = b == hyphenByte(ctx) ? textentry::kHyphMark : page.chars[b];
      if (v == 0 || v >= 256) return false;
      info.hyph.push_back(static_cast<uint8_t>(v));
    }
  }
  if (!toCodes(page, p.values[kSyn], info.syn) || !toCodes(page, p.values[kDbpc], info.dbpc) ||
      !toCodes(page, p.values[kMorp], info.morp))
    return false;
  info.user = p.values[kUser];
  // ABBR.EOS counts by its presence; the other flags need a non-empty piece, so a bare "SYNONYM:"
  // sets none.
  if (p.present[kEos]) info.flags |= kInfoAbbrEos;
  if (!info.hyph.empty()) info.flags |= kInfoHyph;
  if (!info.syn.empty()) info.flags |= kInfoSyn;
  if (!info.dbpc.empty()) info.flags |= kInfoDbpc;
  if (!info.morp.empty()) info.flags |= kInfoMorp;
  if (!info.user.empty()) info.flags |= kInfoUser;
  return true;
}

bool continuesEntry(const Context& ctx, const uint8_t* line, size_t length) {
  Page page(ctx);
  const uint8_t sep = page.separator();
  const uint8_t* end = line + length;
  // Two bytes are the least that make line[1] readable and keep line + 2 within `end`.
  if (length < 2 || line[0] != sep) return false;
  if (keywordAt(page, line + 1, end) != kFields) return true;
  return line[1] == sep && keywordAt(page, line + 2, end) == kCont;
}

}  // namespace qvx::lex::userdict

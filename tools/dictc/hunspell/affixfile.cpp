// Reading an .aff file into the affix data that expansion needs.
#include "affixfile.h"

#include <set>
#include <stdexcept>
#include <string_view>

#include "encoding.h"
#include "textfile.h"

namespace qvx::hunspell {

namespace {

// Directives that only name a flag words may carry (case, suggestion and
// compound controls): the flag is defined, the directive changes no form.
bool namesIgnoredFlag(std::string_view name) {
  static const std::set<std::string_view> kNames = {
      "KEEPCASE",         "NOSUGGEST",          "COMPOUNDFLAG",      "COMPOUNDBEGIN",
      "COMPOUNDMIDDLE",   "COMPOUNDEND",        "COMPOUNDLAST",      "COMPOUNDPERMITFLAG",
      "COMPOUNDFORBIDFLAG", "COMPOUNDROOT",     "LEMMA_PRESENT",     "SUBSTANDARD",
      "WARN",             "FORCEUCASE",         "ONLYROOT"};
  return kNames.count(name) != 0;
}

// The limit of nine digits keeps the value at or below 999999999, so the std::stoul calls made
// after this check cannot overflow or throw. Empty text and signs are refused.
bool isNumber(std::string_view text) {
  if (text.empty() || text.size() > 9) return false;
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

std::u32string zeroIsEmpty(std::string_view text) {
  return text == "0" ? std::u32string() : toCodePoints(text);
}

// Reads the lines once, in order, and carries the open class from one line to the next:
// affixHeader opens it, affixLine uses up the announced rules, and finish checks what only the
// whole file can show. An instance serves a single run, because run moves the result out.
class AffixParser {
 public:
  AffixParser(const std::string& path, Counts& counts) : path_(path), counts_(counts) {}

  AffixData run() {
    const std::string text = readWholeFile(path_);
    const auto lines = splitLines(text);
    // The character set has to be known before any line is decoded, so it is looked up over all
    // the raw lines first; that is why line() skips SET later.
    data_.charset = findCharset(lines);
    LineDecoder decoder = makeDecoder(lines);
    std::string utf8;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      lineNo_ = i + 1;
      // Decoding comes first, so the parsing below works on UTF-8, which toCodePoints requires.
      if (!decoder.toUtf8(lines[i], utf8)) fail("the line is not text in character set " + data_.charset);
      line(utf8);
    }
    finish();
    return std::move(data_);
  }

 private:
  [[noreturn]] void fail(const std::string& reason) const { throw InputError(path_, lineNo_, reason); }

  LineDecoder makeDecoder(const std::vector<std::string_view>& lines) {
    try {
      return LineDecoder(data_.charset);
    } catch (const std::invalid_argument& e) {
      // The loop of run has not started, so lineNo_ is still 0; this search points the error at
      // the last line that starts with SET.
      for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind("SET", 0) == 0) lineNo_ = i + 1;
      fail(e.what());
    }
  }

  // Flag text of a directive or rule, turned into InputError when bad.
  template <typename Parse>
  auto flags(Parse parse) const {
    // The parsing arrives as a callable so that it runs inside this try; a value computed by the
    // caller would throw before the handler is in place.
    try {
      return parse();
    } catch (const std::invalid_argument& e) {
      fail(e.what());
    }
  }

  void line(std::string_view text) {
    const auto fields = splitFields(text);
    if (fields.empty() || fields[0][0] == '#') return;
    const std::string_view name = fields[0];
    // Blank lines and comments have returned already, so they may stand between the rules of a
    // class. Any other directive, or the other affix kind, may not while rules are owed.
    if (openLeft_ > 0 && name != openKind_)
      fail("class " + openFlag_ + " needs " + std::to_string(openLeft_) + " more " + openKind_ + " rules");
    if (name == "PFX" || name == "SFX") return affixLine(fields);
    if (name == "SET") return;
    if (name == "FLAG") return flagType(fields);
    if (name == "AF") return aliasLine(fields);
    if (name == "FULLSTRIP") {
      data_.fullStrip = true;
      return;
    }
    if (name == "NEEDAFFIX" || name == "PSEUDOROOT") return specialFlag(fields, data_.needAffix);
    if (name == "ONLYINCOMPOUND") return specialFlag(fields, data_.onlyInCompound);
    if (name == "FORBIDDENWORD") return specialFlag(fields, data_.forbidden);
    if (name == "CIRCUMFIX") return specialFlag(fields, data_.circumfix);
    // Whatever gets this far is counted as ignored: COMPOUNDRULE, the flag-naming directives and
    // unknown names. The first two still define their flags, so that finish does not reject a rule
    // that carries one.
    if (name == "COMPOUNDRULE") compoundRule(fields);
    else if (namesIgnoredFlag(name) && fields.size() >= 2) define(flags([&] { return data_.parseOneFlag(fields[1]); }));
    ++counts_.ignoredLines;
    ++counts_.ignoredByDirective[std::string(name)];
  }

  void need(const std::vector<std::string_view>& fields, std::size_t n, const char* what) const {
    if (fields.size() < n) fail(std::string(fields[0]) + " needs " + what);
  }

  void define(FlagId flag) { data_.defined[flag] = true; }

  void flagType(const std::vector<std::string_view>& fields) {
    need(fields, 2, "a flag type");
    if (fields[1] == "long") data_.flagType = FlagType::Long;
    else if (fields[1] == "num") data_.flagType = FlagType::Num;
    else if (fields[1] == "UTF-8") data_.flagType = FlagType::Utf8;
    else fail("unknown flag type \"" + std::string(fields[1]) + "\" (long, num or UTF-8)");
  }

  void specialFlag(const std::vector<std::string_view>& fields, FlagId& slot) {
    need(fields, 2, "a flag");
    slot = flags([&] { return data_.parseOneFlag(fields[1]); });
    define(slot);
  }

  void aliasLine(const std::vector<std::string_view>& fields) {
    need(fields, 2, "a count or a flag list");
    if (!aliasHeaderSeen_) {
      if (!isNumber(fields[1])) fail("AF needs the number of flag lists first");
      aliasHeaderSeen_ = true;
      aliasesLeft_ = std::stoul(std::string(fields[1]));
      return;
    }
    // After a header of 2, two lists bring the counter to 0 and a third AF line fails here; finish
    // catches the opposite case of too few.
    if (aliasesLeft_ == 0) fail("more AF flag lists than announced");
    --aliasesLeft_;
    data_.aliases.push_back(flags([&] { return data_.parseFlags(fields[1]); }));
  }

  // The first line gives the number of rules; each rule names flags alone
  // (char types) or in parentheses (long and numeric types).
  void compoundRule(const std::vector<std::string_view>& fields) {
    need(fields, 2, "a count or a rule");
    if (!compoundRuleHeaderSeen_) {
      compoundRuleHeaderSeen_ = true;
      return;
    }
    const std::string_view rule = fields[1];
    if (data_.flagType == FlagType::Long || data_.flagType == FlagType::Num) {
      std::size_t open = rule.find('(');
      // For "(aa)(bb)*" the first pass has open 0 and close 3 and defines "aa"; the search from 3
      // then finds the next group at 4.
      while (open != std::string_view::npos) {
        const std::size_t close = rule.find(')', open);
        if (close == std::string_view::npos) fail("COMPOUNDRULE has an unclosed (");
        define(flags([&] { return data_.parseOneFlag(rule.substr(open + 1, close - open - 1)); }));
        open = rule.find('(', close);
      }
      return;
    }
    // Each character other than the operators and parentheses is a flag of its own: "A*B?" defines
    // A and B.
    for (const char32_t c : toCodePoints(rule))
      if (c != U'*' && c != U'?' && c != U'(' && c != U')')
        define(flags([&] { return data_.parseOneFlag(toUtf8(std::u32string(1, c))); }));
  }

  void affixLine(const std::vector<std::string_view>& fields) {
    // The count still owed decides between header and rule, as both begin with the same keyword. A
    // header announcing 0 rules leaves the count at 0, so the next affix line is read as a header
    // again.
    if (openLeft_ == 0) return affixHeader(fields);
    if (fields.size() < 2 || fields[1] != openFlag_)
      fail("class " + openFlag_ + " needs " + std::to_string(openLeft_) + " more " + openKind_ + " rules");
    if (fields.size() < 4) fail("an affix rule needs a flag, strip, add and condition");
    AffixClass& cls = data_.classes[static_cast<std::size_t>(openClass_)];
    AffixRule rule;
    rule.prefix = cls.prefix;
    rule.cross = cls.cross;
    rule.line = lineNo_;
    rule.strip = zeroIsEmpty(fields[2]);
    const std::string_view add = fields[3];
    const std::size_t slash = add.find('/');
    // Without a slash, substr(0, npos) takes the whole field. "s/X" adds "s" and continues with X,
    // while "0/X" adds nothing and still continues with X.
    rule.add = zeroIsEmpty(add.substr(0, slash));
    if (slash != std::string_view::npos)
      rule.continuation = flags([&] { return data_.parseFlagField(add.substr(slash + 1)); });
    try {
      rule.condition = Condition::parse(fields.size() > 4 ? toCodePoints(fields[4]) : U".");
    } catch (const std::invalid_argument& e) {
      fail(e.what());
    }
    if (!rule.prefix) endings_.insert(rule.add);
    cls.rules.push_back(std::move(rule));
    ++counts_.affixRules;
    --openLeft_;
  }

  void affixHeader(const std::vector<std::string_view>& fields) {
    if (fields.size() < 4 || (fields[2] != "Y" && fields[2] != "N") || !isNumber(fields[3]))
      fail("an affix class begins with " + std::string(fields[0]) + " flag Y|N count");
    const bool prefix = fields[0] == "PFX";
    const FlagId flag = flags([&] { return data_.parseOneFlag(fields[1]); });
    // Both vectors are indexed unchecked, so this relies on parseOneFlag having made an entry for
    // the flag. A flag may have one class on each side; a second header for the same side reuses
    // the slot and adds its rules to the existing class.
    int& slot = prefix ? data_.prefixClass[flag] : data_.suffixClass[flag];
    if (slot < 0) {
      slot = static_cast<int>(data_.classes.size());
      data_.classes.push_back(AffixClass{prefix, fields[2] == "Y", {}});
      ++counts_.affixClasses;
    }
    define(flag);
    openClass_ = slot;
    openKind_ = std::string(fields[0]);
    openFlag_ = std::string(fields[1]);
    openLeft_ = std::stoul(std::string(fields[3]));
    openLine_ = lineNo_;
  }

  void finish() {
    if (openLeft_ > 0) {
      lineNo_ = openLine_;
      fail("class " + openFlag_ + " announces more " + openKind_ + " rules than the file holds");
    }
    if (aliasesLeft_ > 0) fail("AF announces more flag lists than the file holds");
    // Continuation flags can be checked only now, because a rule may name a class whose header
    // comes later in the file.
    for (const AffixClass& cls : data_.classes)
      for (const AffixRule& rule : cls.rules)
        for (const FlagId flag : rule.continuation)
          if (!data_.defined[flag]) {
            lineNo_ = rule.line;
            fail("flag " + data_.nameOf(flag) + " is used but never defined");
          }
    counts_.distinctEndings = endings_.size();
  }

  const std::string& path_;
  Counts& counts_;
  AffixData data_;
  std::size_t lineNo_ = 0;
  // An index rather than a pointer, since pushing to data_.classes can move its elements.
  int openClass_ = -1;
  std::string openKind_;
  std::string openFlag_;
  std::size_t openLeft_ = 0;
  std::size_t openLine_ = 0;
  bool aliasHeaderSeen_ = false;
  std::size_t aliasesLeft_ = 0;
  bool compoundRuleHeaderSeen_ = false;
  std::set<std::u32string> endings_;
};

}  // namespace

AffixData readAffixFile(const std::string& path, Counts& counts) { return AffixParser(path, counts).run(); }

}  // namespace qvx::hunspell

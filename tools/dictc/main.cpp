// dictc: compiles a readable lemma list, or a Hunspell .aff/.dic pair, into a binary dictionary.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "qvx/dict/kinds.h"
#include "qvx/dictc/dictc.h"
#include "hunspellinput.h"
#include "qvx/dictc/japanese.h"
#include "qvx/hunspell/lemmas.h"

namespace {

// main prints this whenever parseArgs fails. The defaults quoted here are set elsewhere, such as
// level 16 in main and profile 2 in readInput, so a change there has to be repeated in this text.
void usage() {
  std::fprintf(stderr,
               "usage: dictc [options] LEMMA-LIST OUTPUT\n"
               "       dictc --hunspell [options] BASE OUTPUT\n"
               "  --hunspell          read BASE.aff and BASE.dic (Hunspell data), print their\n"
               "                      counts; writes profile 2 unless --profile says otherwise\n"
               "  --wordnet DIR       add WordNet's English categories and irregular forms\n"
               "                      (default for a BASE named en*: /usr/share/wordnet)\n"
               "  --no-wordnet        leave WordNet out\n"
               "  --lexicon FILE      a full-form lexicon (lemma list) whose lemmas win over\n"
               "                      the pair's for every form it knows\n"
               "  --thesaurus FILE    a thesaurus (mythes data) for the synonym section;\n"
               "                      prints what it kept and left out\n"
               "  --profile N         1, or 2 for more than 65535 lemmas (1)\n"
               "  --block-size N      bytes per block, 16-2048 (512)\n"
               "  --index-spacing N   word blocks per index point (1)\n"
               "  --kind N            0, 1 or 2 (0); 8, 9 or 11 writes a user dictionary of\n"
               "                      the access module: every lemma and form a term\n"
               "  --level N           21-23 (23; 16 for kinds 8, 9 and 11)\n"
               "  --language ID       language id (6011)\n"
               "  --content N         content byte (32)\n"
               "  --date MM/DD/YY     build date (01/01/26)\n"
               "  --form-rules FILE   compile the word-form rule program FILE into the\n"
               "                      dictionary's form record (sets content flag 128)\n"
               "  --direct-index FILE the index area holds these words (one a line) for\n"
               "                      verification's direct look-up\n"
               "  --multiword FILE    a thesaurus data file whose head words of several\n"
               "                      words make the multi-word section\n"
               "  --hyphen FILE       hyphenation patterns (Debian's hyphen data) applied to\n"
               "                      every word: their points as the hyphenation section;\n"
               "                      prints what it kept and dropped\n"
               "  --hyphen-rules FILE compile the hyphenation rule program FILE into the\n"
               "                      algorithmic hyphenation part\n"
               "  --compound-flags    with --hunspell: the forms the pair allows inside\n"
               "                      compounds get compound flags, so decomposition\n"
               "                      takes them as parts; forms made only for\n"
               "                      compounds (linking forms) become words that stand\n"
               "                      only inside compounds\n"
               "  --kind 6|7          a Japanese dictionary (JS) or word list (JU) from lines\n"
               "                      \"word<TAB>category[,category...]\" (UTF-8; categories\n"
               "                      by name or number, docs/japanese-categories.md)\n"
               "  --wide-page N       the words are of double-byte PC page N (932, 942, 944,\n"
               "                      948, 1381): each is stored in the double-byte word\n"
               "                      form the segmenters' look-ups use (the words of\n"
               "                      --thesaurus likewise); 933 stores Korean\n"
               "                      words in the Korean analyser's code (933's double-byte\n"
               "                      code, single bytes as their row-0x42 twins)\n"
               "OUTPUT is replaced only when the new dictionary is complete.\n");
}

// Accepts a decimal number only when strtoul consumes the whole text: "512" passes, "512k" stops
// at the k and fails, and an empty text fails on its first character. "-1" wraps to the largest
// unsigned long and so exceeds max. value is overwritten even when the answer is false.
bool number(const char* text, unsigned long max, unsigned long& value) {
  char* end = nullptr;
  value = std::strtoul(text, &end, 10);
  return *text && !*end && value <= max;
}

// What the command line said. Values the compiler takes directly go into options; the rest waits
// here until the input is read. The Given flags tell an explicit choice from a default, so that
// the defaults set later do not overwrite what the user asked for.
struct Args {
  qvx::dictc::CompileOptions options;
  bool hunspell = false;
  bool profileGiven = false;
  bool levelGiven = false;
  bool wordnetGiven = false;
  bool compoundFlags = false;
  // 0 means no conversion; main then skips both wide-page steps.
  uint16_t widePage = 0;
  std::string wordnet;
  std::string lexicon;
  std::string thesaurus;
  std::string directIndex;
  std::string multiword;
  std::string hyphen;
  // The input (list or base name) and then the output, pointing into argv.
  const char* files[2] = {nullptr, nullptr};
};

// The rule program's record, or false with a message.
bool readFormRules(const char* path, qvx::dictc::CompileOptions& o) {
  std::ifstream in(path);
  std::string error;
  // Both failures leave their reason in error and share the message below. The rules are compiled
  // while the options are still being parsed, so a bad rule file ends the program as a bad option
  // does.
  if (!in) error = "cannot read the file";
  else if (qvx::dictc::compileFormRules(in, o.formRecord, error)) return true;
  std::fprintf(stderr, "dictc: %s: %s\n", path, error.c_str());
  return false;
}

// The hyphenation rule program's part, or false with a message.
bool readHyphenRules(const char* path, qvx::dictc::CompileOptions& o) {
  std::ifstream in(path);
  std::string error;
  if (!in) error = "cannot read the file";
  else if (qvx::dictc::compileHyphenRules(in, o.hyphenRulePart, error)) return true;
  std::fprintf(stderr, "dictc: %s: %s\n", path, error.c_str());
  return false;
}

// Handles one option that takes a value. The options with a text value come first, because
// everything after the number check must be numeric; a new text option placed below that check
// would have its value refused. The comma expressions store the value and then return true.
bool parseOption(const char* name, const char* value, Args& a) {
  qvx::dictc::CompileOptions& o = a.options;
  unsigned long n = 0;
  if (!std::strcmp(name, "--date")) return o.date = value, true;
  if (!std::strcmp(name, "--wordnet")) return a.wordnet = value, a.wordnetGiven = true;
  if (!std::strcmp(name, "--lexicon")) return a.lexicon = value, true;
  if (!std::strcmp(name, "--thesaurus")) return a.thesaurus = value, true;
  if (!std::strcmp(name, "--form-rules")) return readFormRules(value, o);
  if (!std::strcmp(name, "--direct-index")) return a.directIndex = value, true;
  if (!std::strcmp(name, "--multiword")) return a.multiword = value, true;
  if (!std::strcmp(name, "--hyphen")) return a.hyphen = value, true;
  if (!std::strcmp(name, "--hyphen-rules")) return readHyphenRules(value, o);
  if (!number(value, 65535, n)) return false;
  // The chain casts to narrower fields, so the byte-sized options also test n < 256. "--kind 300"
  // gets past number, fails that test and ends at the final false; without the test it would be
  // stored as 44.
  if (!std::strcmp(name, "--block-size")) o.blockSize = static_cast<uint32_t>(n);
  else if (!std::strcmp(name, "--index-spacing")) o.indexSpacing = static_cast<uint32_t>(n);
  else if (!std::strcmp(name, "--kind") && n < 256) o.kind = static_cast<uint8_t>(n);
  else if (!std::strcmp(name, "--level") && n < 256) o.level = static_cast<uint8_t>(n), a.levelGiven = true;
  else if (!std::strcmp(name, "--language")) o.language = static_cast<uint16_t>(n);
  else if (!std::strcmp(name, "--wide-page") && n < 65536) a.widePage = static_cast<uint16_t>(n);
  else if (!std::strcmp(name, "--content") && n < 256) o.content = static_cast<uint8_t>(n);
  else if (!std::strcmp(name, "--profile") && n < 256) o.profile = static_cast<uint8_t>(n), a.profileGiven = true;
  else return false;
  return true;
}

// Files and options may be mixed in any order, and a repeated option overwrites the earlier value
// where it sets a single field. The switches without a value must be compared before the general
// "--" branch, which would otherwise consume the next argument as their value.
bool parseArgs(int argc, char** argv, Args& a) {
  int fileCount = 0;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--hunspell")) {
      a.hunspell = true;
    } else if (!std::strcmp(argv[i], "--compound-flags")) {
      a.compoundFlags = true;
    } else if (!std::strcmp(argv[i], "--no-wordnet")) {
      a.wordnetGiven = true;
      // An empty folder together with wordnetGiven stops readInput from filling in the default for
      // English base names. A later --wordnet still takes effect.
      a.wordnet.clear();
    } else if (!std::strncmp(argv[i], "--", 2)) {
      // The bound is tested first, so an option at the very end of the line is refused before its
      // missing value is read.
      if (i + 1 >= argc || !parseOption(argv[i], argv[i + 1], a)) {
        std::fprintf(stderr, "dictc: bad option %s\n", argv[i]);
        return false;
      }
      ++i;
    } else if (fileCount < 2) {
      a.files[fileCount++] = argv[i];
    } else {
      return false;
    }
  }
  return fileCount == 2;
}

// The direct index's words and the thesaurus's multi-word head words.
bool readExtras(Args& a, std::string& error) {
  if (!a.directIndex.empty()) {
    std::ifstream in(a.directIndex);
    if (!in) return error = "cannot read " + a.directIndex, false;
    for (std::string line; std::getline(in, line);) {
      // getline removes only the line feed, so a list with Windows line ends would otherwise store
      // each word with a carriage return. A line holding nothing else becomes empty here and is
      // skipped below.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty()) a.options.directIndex.push_back(line);
    }
  }
  if (!a.multiword.empty()) {
    std::ifstream in(a.multiword);
    size_t skipped = 0;
    if (!in) return error = "cannot read " + a.multiword, false;
    if (!qvx::dictc::readThesaurusMultiWords(in, a.options.multiWords, skipped, error)) return false;
    std::fprintf(stderr, "dictc: %zu multi-word entries, %zu without letter codes left out\n",
                 a.options.multiWords.size(), skipped);
  }
  return true;
}

bool readInput(Args& a, std::vector<qvx::dictc::LemmaEntry>& lemmas, std::string& error) {
  if (a.hunspell) {
    std::string base = a.files[0];
    // The last path component decides the language default: "/data/en_US" gives "en_US", and a
    // base without a slash is used whole.
    std::string name = base.substr(base.rfind('/') == std::string::npos ? 0 : base.rfind('/') + 1);
    // rfind with position 0 is a prefix test, so "en_US" matches while a name with "en" further on
    // does not.
    if (!a.wordnetGiven && name.rfind("en", 0) == 0) a.wordnet = qvx::hunspell::kWordNetDir;
    if (!a.profileGiven) a.options.profile = 2;
    // The compound flags are asked for by passing a place to put them; null leaves them out. The
    // WordNet and lexicon settings are used only on this path, not for a plain lemma list.
    return qvx::dictc::readHunspellSource(
        {base, a.wordnet, a.lexicon, a.compoundFlags ? &a.options.compoundFlags : nullptr}, lemmas, error);
  }
  std::ifstream in(a.files[0]);
  if (!in) return error = "cannot read the file", false;
  return qvx::dictc::readLemmaList(in, lemmas, error, &a.options.descriptors);
}

// The thesaurus named by --thesaurus, into the options.
bool readThesaurusFile(Args& a, std::vector<qvx::dictc::ThesaurusEntry>& entries,
                       qvx::dictc::ThesaurusCounts& counts, std::string& error) {
  // No file named is a success, and the option pointers keep their initial values.
  if (a.thesaurus.empty()) return true;
  std::ifstream in(a.thesaurus);
  if (!in) return error = "cannot read " + a.thesaurus, false;
  if (!qvx::dictc::readThesaurus(in, entries, counts, error)) return false;
  // The options keep pointers, not copies, so the caller's entries and counts must stay alive and
  // in place until the dictionary is compiled. Changes made to the entries in between are seen by
  // the compiler.
  a.options.thesaurus = &entries;
  a.options.thesaurusCounts = &counts;
  return true;
}

// The patterns named by --hyphen, into the options.
bool readHyphenFile(Args& a, qvx::dictc::HyphenPatterns& patterns, qvx::dictc::HyphenCounts& counts,
                    std::string& error) {
  if (a.hyphen.empty()) return true;
  std::ifstream in(a.hyphen);
  if (!in) return error = "cannot read " + a.hyphen, false;
  // main puts the input's name before every error, so the pattern file has to be named in the text
  // itself.
  if (!qvx::dictc::readHyphenPatterns(in, patterns, error)) return error = a.hyphen + ": " + error, false;
  a.options.hyphenPatterns = &patterns;
  a.options.hyphenCounts = &counts;
  return true;
}

// The Japanese kinds have writers of their own.
int compileJapanese(const Args& a) {
  qvx::dictc::ja::JsOptions js;
  // Without --level the Japanese writer's own default stands, not the one in the general options.
  js.level = a.levelGiven ? a.options.level : js.level;
  js.blockSize = static_cast<uint16_t>(a.options.blockSize);
  std::string bytes, error;
  size_t skipped = 0;
  if (!qvx::dictc::ja::compileJapaneseFile(a.files[0], a.options.kind, js, bytes, skipped, error)) {
    std::fprintf(stderr, "dictc: %s: %s\n", a.files[0], error.c_str());
    return 1;
  }
  std::printf("%s: %zu words the page cannot write left out\n", a.files[0], skipped);
  try {
    qvx::hunspell::replaceFile(a.files[1], bytes);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "dictc: %s\n", e.what());
    return 1;
  }
  return 0;
}

}  // namespace

// Runs parse, read, convert, compile and write in that order. Exit status 2 means a wrong call, 1
// a failure while reading, compiling or writing, and 0 a finished dictionary.
int main(int argc, char** argv) {
  Args a;
  if (!parseArgs(argc, argv, a)) {
    usage();
    return 2;
  }
  std::vector<qvx::dictc::LemmaEntry> lemmas;
  std::vector<uint8_t> image;
  std::string error;
  bool user = qvx::dictc::isUserDictKind(a.options.kind);
  // Has to happen before the compile call, and only when --level was absent, so an explicit level
  // is kept for user dictionaries too.
  if (user && !a.levelGiven) a.options.level = 16;
  // These kinds leave here, before the general lemma, thesaurus and hyphenation input is read.
  if (qvx::lex::japaneseFileKind(a.options.kind)) return compileJapanese(a);
  // These four objects live in main because the options point at them during the compile and the
  // reports below read them afterwards.
  std::vector<qvx::dictc::ThesaurusEntry> thesaurus;
  qvx::dictc::ThesaurusCounts counts;
  qvx::dictc::HyphenPatterns patterns;
  qvx::dictc::HyphenCounts hyphenCounts;
  // The || chain stops at the first step that fails, with its reason in error. The order matters:
  // the wide-page conversions work in place on lemmas and thesaurus entries, so they must follow
  // the reading and precede the compile. With widePage 0 both are passed over.
  if (!readInput(a, lemmas, error) ||
      (a.widePage && !qvx::dictc::toWideWordForms(lemmas, a.widePage, error)) ||
      !readThesaurusFile(a, thesaurus, counts, error) ||
      (a.widePage && !qvx::dictc::toWideThesaurus(thesaurus, a.widePage, error)) || !readExtras(a, error) ||
      !readHyphenFile(a, patterns, hyphenCounts, error) ||
      !(user ? qvx::dictc::compileUserDictionary(lemmas, a.options, image, error)
             : qvx::dictc::compileDictionary(lemmas, a.options, image, error))) {
    std::fprintf(stderr, "dictc: %s: %s\n", a.files[0], error.c_str());
    return 1;
  }
  if (!a.thesaurus.empty())
    std::printf("%s: %zu head words, %zu skipped (not a lemma); %zu synonyms, %zu left out\n",
                a.thesaurus.c_str(), counts.heads, counts.headsSkipped, counts.synonyms, counts.synonymsLeftOut);
  if (!a.hyphen.empty())
    std::printf("%s: %zu patterns (%zu without letter codes left out); %zu words, %zu points stored, "
                "%zu dropped (the gap coding cannot hold them)\n",
                a.hyphen.c_str(), patterns.table.size(), patterns.skipped, hyphenCounts.words, hyphenCounts.points,
                hyphenCounts.dropped);
  try {
    // Reached only after a successful compile, so an earlier failure leaves an existing output
    // untouched. replaceFile reports trouble by exception, which becomes exit status 1.
    qvx::hunspell::replaceFile(a.files[1], std::string(image.begin(), image.end()));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "dictc: %s\n", e.what());
    return 1;
  }
  return 0;
}

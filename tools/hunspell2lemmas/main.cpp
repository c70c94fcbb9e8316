// hunspell2lemmas: writes the lemma list of a Hunspell dictionary and prints its counts.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "qvx/hunspell/lemmas.h"

namespace {

// Turns one pair of .aff and .dic files into a lemma file. The arguments become an Options, the
// dictionary becomes a list, WordNet's data may be added to that same list, and only then are its
// counts printed and its lemmas written. A standard exception thrown in any of these steps ends
// the run with status 1.
const char kUsage[] =
    "usage: hunspell2lemmas [--wordnet DIR | --no-wordnet] BASE LEMMAFILE\n"
    "Reads the Hunspell dictionary BASE.aff and BASE.dic (for example\n"
    "/usr/share/hunspell/de_DE), expands every stem to its surface forms and\n"
    "writes LEMMAFILE, one lemma a line: lemma<TAB>category<TAB>form<TAB>form...\n"
    "(UTF-8; the category is empty where nothing names one). The file is\n"
    "replaced only when the new one is complete.\n"
    "For English dictionaries (BASE named en*), WordNet's data in\n"
    "/usr/share/wordnet (Debian package wordnet-base) adds categories and\n"
    "irregular forms where installed; --wordnet DIR reads it from DIR for any\n"
    "dictionary, --no-wordnet leaves it out.\n"
    "Prints the counts: stems, stem classes, affix classes and rules, distinct\n"
    "endings, forms and lemmas, forms left out, ignored directives.\n"
    "Exit status: 0 done, 1 bad input or the file cannot be written, 2 usage.\n";

struct Options {
  std::string base;
  std::string output;
  std::string wordnet;
  // Set by either WordNet option. It lets main tell an empty folder asked for by --no-wordnet from
  // one never mentioned, which may still get the default.
  bool wordnetChosen = false;
};

// Options must come first: the first argument without two leading dashes ends them, and exactly
// two must be left from there on.
bool parseArgs(int argc, char** argv, Options& options) {
  int i = 1;
  for (; i < argc && argv[i][0] == '-' && argv[i][1] == '-'; ++i) {
    if (std::strcmp(argv[i], "--no-wordnet") == 0) {
      options.wordnetChosen = true;
    } else if (std::strcmp(argv[i], "--wordnet") == 0 && i + 1 < argc) {
      options.wordnetChosen = true;
      options.wordnet = argv[++i];
    } else {
      return false;
    }
  }
  if (argc - i != 2) return false;
  options.base = argv[i];
  options.output = argv[i + 1];
  return true;
}

// What follows the last slash, so /usr/share/hunspell/de_DE gives de_DE; a base without a slash is
// returned whole.
std::string languageOf(const std::string& base) {
  const std::size_t slash = base.rfind('/');
  return slash == std::string::npos ? base : base.substr(slash + 1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  Options options;
  if (!parseArgs(argc, argv, options)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string language = languageOf(options.base);
  // A search backwards from position 0 can match only at the start, which makes this a prefix
  // test: en_US gets the default folder, de_DE does not.
  if (!options.wordnetChosen && language.rfind("en", 0) == 0) options.wordnet = qvx::hunspell::kWordNetDir;
  try {
    qvx::hunspell::LemmaList list = qvx::hunspell::readHunspell(options.base + ".aff", options.base + ".dic");
    if (!options.wordnet.empty()) {
      const auto wn = qvx::hunspell::addWordNet(list, options.wordnet);
      if (wn.found)
        std::printf("%s: WordNet: %zu categories, %zu irregular forms added, %zu without their lemma\n",
                    language.c_str(), wn.categoriesSet, wn.irregularForms, wn.irregularWithoutLemma);
      else
        std::printf("%s: WordNet: no data in %s (package wordnet-base)\n", language.c_str(),
                    options.wordnet.c_str());
    }
    qvx::hunspell::writeCounts(std::cout, language, list.counts);
    // Brings the counts out before the file is written, so they appear even when the writing
    // throws.
    std::cout.flush();
    qvx::hunspell::writeLemmaFile(list, options.output);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "hunspell2lemmas: %s\n", e.what());
    return 1;
  }
  return 0;
}

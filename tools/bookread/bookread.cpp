// bookread: the stand-in of the reader program the build manager starts on a
// finished book. It shows the book as its reader would: the table of
// contents, a topic, the topics and lines where a word occurs (found by its
// base form), or what the book holds; --raw shows a topic's stored records.
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bookinfo.h"
#include "bookreader.h"
#include "reading.h"
#include "search.h"
#include "showtopic.h"
#include "topics.h"

using namespace qvx::bookread;

namespace {
void usage() {
  std::puts(
      "usage: bookread BOOK [toc]            the table of contents: topic number and title\n"
      "       bookread BOOK topic N          topic N as the reader shows it: its title, text,\n"
      "                                      footnotes and menu; links name their topic\n"
      "       bookread BOOK topic N --raw    topic N's records as the book stores them\n"
      "       bookread BOOK find WORD        the base form WORD is searched by, then each topic\n"
      "                                      where a form of it occurs (\"running\" and \"ran\"\n"
      "                                      for \"run\") with its lines, each form marked\n"
      "       bookread BOOK info             title, language, code page, counts and part sizes\n"
      "Text is printed in UTF-8; on a terminal, lines are wrapped to its width and found\n"
      "forms are marked \u00bbso\u00ab, otherwise [so]. Exit 0; 1 for a book it cannot read;\n"
      "2 for a wrong call.");
}

bool onTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

// The terminal's width; 0 (no wrapping) when not on a terminal.
size_t outputWidth() {
  winsize size{};
  if (!onTerminal() || ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return 0;
  return size.ws_col;
}

int toc(const Book& book) {
  for (const Topic& t : topicsOf(book)) std::printf("%u\t%s\n", t.number, toUtf8(t.title).c_str());
  return 0;
}

int topic(const Book& book, const char* number, bool raw) {
  char* end = nullptr;
  unsigned long n = std::strtoul(number, &end, 10);
  Reading reading = readingOf(book);
  if (*number == '\0' || *end != '\0' || n == 0 || n > reading.topics.size()) {
    std::fprintf(stderr, "bookread: no topic %s (the book has %zu)\n", number, reading.topics.size());
    return 2;
  }
  const Topic& shown = reading.topics[n - 1];
  if (raw) {
    for (const std::string& line : topicLines(reading, shown)) std::printf("%s\n", line.c_str());
    return 0;
  }
  for (const std::string& line : layOut(showTopic(reading, shown), outputWidth()))
    std::printf("%s\n", line.c_str());
  return 0;
}

// The word with every sharp s spelt "ss": a word in capitals gets its base
// forms back with SS (GRÖSSEREN: GROSS), so the book may hold a lemma in
// that spelling only; both spellings are one lemma's.
Text withSs(const Text& word) {
  const Text sharp = fromUtf8("\u00DF"), ss = fromUtf8("ss");
  Text out = word;
  for (size_t at = out.find(sharp); at != Text::npos; at = out.find(sharp, at + ss.size()))
    out.replace(at, sharp.size(), ss);
  return out;
}

int find(const Book& book, const char* word) {
  std::vector<Topic> topics = topicsOf(book);
  const bool terminal = onTerminal();
  const size_t width = outputWidth();
  const char* open = terminal ? "\u00bb" : "[";
  const char* close = terminal ? "\u00ab" : "]";
  SearchResult result = search(book, topics, fromUtf8(word), open, close);
  if (result.baseForms.empty()) result = search(book, topics, withSs(fromUtf8(word)), open, close);
  if (result.baseForms.empty()) {
    std::printf("\"%s\" is not a word of the book.\n", word);
    return 0;
  }
  std::string bases;
  for (const std::string& base : result.baseForms) bases += (bases.empty() ? "" : ", ") + base;
  std::printf("Searched for the base form%s %s.\n", result.baseForms.size() > 1 ? "s" : "",
              bases.c_str());
  for (const TopicFound& found : result.topics) {
    std::printf("%u\t%s\n", found.topic, toUtf8(topics[found.topic - 1].title).c_str());
    for (const std::string& line : found.lines) {
      Block hit;
      hit.kind = Block::kFlow;
      hit.first = hit.next = 4;
      hit.lines = {line};
      for (const std::string& shown : layOut({hit}, width)) std::printf("%s\n", shown.c_str());
    }
  }
  return 0;
}

int info(const Book& book) {
  for (const auto& [name, value] : bookInfo(book, picturePartOf(book)))
    std::printf("%-24s%s\n", (name + ":").c_str(), value.c_str());
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0) {
    usage();
    return argc < 2 ? 2 : 0;
  }
  try {
    Book book(argv[1]);
    std::string command = argc > 2 ? argv[2] : "toc";
    if (command == "toc" && argc <= 3) return toc(book);
    if (command == "topic" && argc == 4) return topic(book, argv[3], false);
    if (command == "topic" && argc == 5 && std::strcmp(argv[4], "--raw") == 0)
      return topic(book, argv[3], true);
    if (command == "find" && argc == 4) return find(book, argv[3]);
    if (command == "info" && argc == 3) return info(book);
    usage();
    return 2;
  } catch (const std::exception& e) {
    // BookError for a book that breaks its layout; anything else a damaged
    // book might still cause ends the same way, never as a crash.
    std::fprintf(stderr, "bookread: %s: %s\n", argv[1], e.what());
    return 1;
  }
}

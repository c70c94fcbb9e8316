// bookread: the stand-in of the reader program the build manager starts on a
// finished book. It opens the book and prints its table of contents, a
// topic's text, or the topics where a word occurs (found by its base form).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bookreader.h"
#include "topics.h"

using namespace qvx::bookread;

namespace {
void usage() {
  std::puts(
      "usage: bookread BOOK [toc]          the table of contents: topic number and title\n"
      "       bookread BOOK topic N        the text of topic N, line by line\n"
      "       bookread BOOK find WORD      the topics where WORD occurs, found through its\n"
      "                                    base form (a form like \"running\" finds \"run\")\n"
      "Text is printed in UTF-8. Exit 0; 1 for a book it cannot read; 2 for a wrong call.");
}

int toc(const Book& book) {
  for (const Topic& t : topicsOf(book)) std::printf("%u\t%s\n", t.number, toUtf8(t.title).c_str());
  return 0;
}

int topic(const Book& book, const char* number) {
  char* end = nullptr;
  unsigned long n = std::strtoul(number, &end, 10);
  std::vector<Topic> topics = topicsOf(book);
  if (*number == '\0' || *end != '\0' || n == 0 || n > topics.size()) {
    std::fprintf(stderr, "bookread: no topic %s (the book has %zu)\n", number, topics.size());
    return 2;
  }
  for (const Text& line : topicText(book, topics[n - 1])) std::printf("%s\n", toUtf8(line).c_str());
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
  std::vector<uint16_t> records = recordsOf(book, fromUtf8(word));
  if (records.empty()) records = recordsOf(book, withSs(fromUtf8(word)));
  for (uint32_t n : topicsHolding(topics, records))
    std::printf("%u\t%s\n", n, toUtf8(topics[n - 1].title).c_str());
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
    if (command == "topic" && argc == 4) return topic(book, argv[3]);
    if (command == "find" && argc == 4) return find(book, argv[3]);
    usage();
    return 2;
  } catch (const BookError& e) {
    std::fprintf(stderr, "bookread: %s: %s\n", argv[1], e.what());
    return 1;
  }
}

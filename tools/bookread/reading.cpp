// Collects the keys, targets and pictures of a book once for showing it.
#include "reading.h"

#include <cctype>

namespace qvx::bookread {

namespace {
std::string lowerAscii(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}
}  // namespace

std::vector<std::string> topicLines(const Reading& reading, const Topic& topic) {
  std::vector<std::string> lines;
  for (const Text& line : topicText(*reading.book, topic)) lines.push_back(toUtf8(line));
  return lines;
}

Reading readingOf(const Book& book) {
  // The reading keeps a pointer to the book, so the book must outlive it; topicLines already reads
  // through that pointer in the loop below.
  Reading reading{&book, topicsOf(book), {}, {}, picturePartOf(book)};
  for (const Topic& topic : reading.topics)
    for (const std::string& line : topicLines(reading, topic)) {
      // Heading records come back in small letters: "sh" and the key.
      if (line.compare(0, 2, "sh") == 0) reading.keys.emplace(line.substr(2), topic.number);
      // emplace leaves an existing entry alone, so a repeated target stays with the first topic
      // that holds it.
      if (line.compare(0, 2, "SR") == 0) reading.targets.emplace(line.substr(2), topic.number);
    }
  return reading;
}

uint32_t topicOfKey(const Reading& reading, const std::string& text, std::string& rest) {
  const std::string folded = lowerAscii(text);
  size_t best = 0;
  uint32_t topic = 0;
  for (const auto& [key, number] : reading.keys) {
    if (key.size() <= best || folded.compare(0, key.size(), key) != 0) continue;
    // Key "1.1" must not match text that begins with "1.10".
    if (folded.size() > key.size() && folded[key.size()] != ' ') continue;
    best = key.size();
    topic = number;
  }
  // Drops the key and its blank: "my key Title" leaves "Title". When the text ends with the key,
  // best + 1 lies past the end and substr would throw without the min.
  if (topic != 0) rest = text.substr(std::min(best + 1, text.size()));
  return topic;
}

}  // namespace qvx::bookread

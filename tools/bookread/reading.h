// What showing a book needs to know of it besides a topic's own lines: its
// topics, which topic each key and each target lies in, and its pictures.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "bookreader.h"
#include "picturepart.h"
#include "topics.h"

namespace qvx::bookread {

struct Reading {
  const Book* book = nullptr;
  std::vector<Topic> topics;
  std::map<std::string, uint32_t> keys;     // a topic's key in small letters -> its number
  std::map<std::string, uint32_t> targets;  // kind + ID of an "SR" target -> topic number
  PicturePart pictures;
};
Reading readingOf(const Book& book);

// The topic a key names at the front of `text` (the longest key of the book
// that is followed by a blank or the end, in any case), and what follows it.
// 0 when no key matches.
uint32_t topicOfKey(const Reading& reading, const std::string& text, std::string& rest);

// A topic's lines as UTF-8 text.
std::vector<std::string> topicLines(const Reading& reading, const Topic& topic);

}  // namespace qvx::bookread

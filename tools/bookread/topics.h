// What the reader shows of a book: its topics with their titles, a topic's
// text, and the topics where a word occurs through its base form.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "bookreader.h"

namespace qvx::bookread {

struct Topic {
  uint32_t number;  // from 1
  uint16_t firstRecord, endRecord;  // records [first, end)
  Text title;       // the text of its "ST" line, else of its heading line
};
std::vector<Topic> topicsOf(const Book& book);
// Every line of a topic's records as text.
std::vector<Text> topicText(const Book& book, const Topic& topic);
// The index numbers a word (any case) counts for in the cross-reference
// data: its base forms when the lemma tables give any, else its own
// small-letter form. Empty when the book does not hold the word.
std::vector<uint32_t> countedAs(const Book& book, const Text& word);
// The records where a word (any case) occurs: through its base forms when
// the lemma tables give any, else the word's own. Empty when unknown.
std::vector<uint16_t> recordsOf(const Book& book, const Text& word);
// The numbers of the topics that hold any of the records.
std::vector<uint32_t> topicsHolding(const std::vector<Topic>& topics,
                                    const std::vector<uint16_t>& records);

}  // namespace qvx::bookread

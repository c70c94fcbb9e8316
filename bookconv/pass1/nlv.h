// Section headings of the book's language (the words for the contents, the
// index, an abstract's heading, ...) by a numeric kind.
#pragma once
#include <string>

#include "ground/context/convstate.h"

namespace qvx::conv {

// The book's language: the first "LANGUAGE=" text, or "ENU".
std::string bookLanguage(const Q7Global& g);

// Kinds 6, 7, 8, 9, 11 (topic types): stores the heading as the topic's
// prefix; another kind changes nothing.
void GetBifdocNLVString(TopicNode& topic, ConverterState& state, int kind);
// Kinds 6, 7, 8, 9, 11, 175 replace out; kind 12 (front matter's
// description) appends.
void OutBifdocNLVString(std::string& out, ConverterState& state, int kind);
// Kinds 0, 2, 22, 48, 53 (block tag indexes): the section heading as prefix.
void GetNLVString(TopicNode& topic, ConverterState& state, int kind);
// As GetNLVString, and kind 1 (the picture label), into out.
void OutNLVString(std::string& out, ConverterState& state, int kind);

}  // namespace qvx::conv

namespace qvx::conv {
// The title-page heading of the book's language.
std::string titlePageNLVString(ConverterState& state);
}  // namespace qvx::conv

namespace qvx::conv {
// The internal name of the book's language (the interchange file's
// language record).
std::string languageInternalName(const ConverterState& state);
}  // namespace qvx::conv

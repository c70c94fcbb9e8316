// The head of the book interchange file (language, code page, titles,
// document data, section headings, font definitions, revisions, topic
// count and width) and the number routines every record writer uses.
#pragma once
#include <cstdint>
#include <string>

#include "ground/context/convstate.h"
#include "qvx/msgnumbers.h"

namespace qvx::conv {

// Appends the decimal digits of number (no sign, no leading zeros; 0 gives
// "0"), taken from the vocabulary's digits.
void Dec2Uni(std::string& buffer, uint32_t number, const Q7UniStrings& uni);
std::string decimal(uint32_t number, const Q7UniStrings& uni);

// The value of the first count characters of text read as decimal digits;
// any other character (the end of the text included) gives 0. A value over
// 65535 writes -5022 and ends the conversion with 5022.
uint32_t Uni2Dec(const MessageSink& sink, const char* text, int16_t count);

// The build-version value of the "cbldvers=" record.
std::string GetBldVersion(const Q7UniStrings& uni);

// Undoes the escape of the tag start character that the head of a BIF
// writes into its texts ("<<>" for "<").
std::string decodeTagStart(const std::string& text, const Q7Global& g);

// Writes the header records to io.fhOutFile. Every value is cut so that its
// record fits the record length of the interchange file, with message 5421.
// A language the table lacks ends the conversion with 5096.
int16_t WriteHeader(ConverterState& state);

}  // namespace qvx::conv

// The write filter's converter main and its passes.
#pragma once
#include <cstdint>
#include <string>

#include "state/state.h"

namespace qvx::bifw {

// Called by the filter kernel once per conversion with the argument vector
// (an empty program name, the output document, "/V" and the version, "/B",
// "/T=" and the intermediate stream, then the caller's options). Ends the
// conversion through the kernel and does not return normally.
int32_t J7Jmain(int argc, char** argv);

// The main pass over the stream; stores the main level's document buffer.
int ProcessICFFile(WriterState& w, int& documentBuffer, int16_t inputType);
// One byte of the stream as the main pass takes it: text into the current
// paragraph, a control byte to the dispatcher or, when it starts no record,
// as a line end, a tab or a dropped byte.
void HandleStreamByte(WriterState& w, int c);

// From the parsed options: the BIF's code page (437 or 850) from the
// version text, and the number of the read filter that wrote the stream
// (the three-digit option).
void SetCodePage(WriterState& w);
int16_t ReadFilterNumber();

// Takes the rules: the caller's record through the address in `handleText`
// when this process registered it, else the rules file of the options.
void LoadRule(WriterState& w, const std::string& handleText);

}  // namespace qvx::bifw

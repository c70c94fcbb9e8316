// Pass 2: the pass-1 records into the body of the book interchange file.
// Topic marks become the topics' records; the select records, whose targets
// are known only now that pass 1 has seen the whole book, are resolved.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "ground/context/convstate.h"
#include "qvx/msgnumbers.h"

namespace qvx::conv {

// Handles one pass-1 record, writing to io.fhOutFile. Returns 0.
int16_t Pass2Line(ConverterState& state, char* line);

// Whether Pass2Line writes the record of length bytes (no zero byte among
// them) as it stands and does nothing else: a record that begins with no
// pass-2 word. A byte follows the record: its line end, or the zero byte
// of a string.
bool Pass2Unchanged(const ConverterState& state, const char* record, size_t length);

// Whether record holds a cross-reference word (a prefix of "XREF" of at
// least one character between a blank and an apostrophe); start and end
// give the word's first position and the apostrophe's, for the last one.
bool isXREF(const char* record, int& start, int& end);

// record with its cross-reference resolved: the word and the apostrophe
// give way to the registered kind of the identifier that follows. An
// identifier that is not registered writes message 5172 and the next
// apostrophe is tried; when none resolves, the record is returned as is.
std::string GetRealRefType(const ConverterState& state, const char* record, int start);

// The registered kind of an identifier (any case), or null.
const char* GetHdrType(const char* id, const Q7Global& g);

}  // namespace qvx::conv

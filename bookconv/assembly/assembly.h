// Book assembly: the picture converter and the book file builder make the
// work book, and the book is put at its path.
#pragma once
#include <cstdint>
#include <string>

#include "ground/context/convmsg.h"
#include "qvx/bldginit.h"
#include "qvx/bldxinit.h"
#include "qvx/msgnumbers.h"

struct Q7BookInfo;

namespace qvx::conv {

struct ConverterState;

// The two callees; tests hand in their own.
struct AssemblyCallees {
  int16_t (*pictures)(const bldginit* block);
  int32_t (*builder)(const bldxinit* block);
};
AssemblyCallees defaultAssemblyCallees();

// The builder's result as the converter's messages and abort: returns
// nothing for 0, else ends the conversion. error: errno as the builder
// returned, the reason of a failed write; `dictionary` names the dictionary
// file for the message of a damaged one.
void mapBuilderResult(const MessageSink& sink, int32_t result, int error = 0,
                      const char* dictionary = "");
// A failed copy of the book (errno) as the converter's messages and abort.
[[noreturn]] void copyFailed(const MessageSink& sink, int error, const char* destination);

// The book the picture converter and the builder make: "<base>.boo" in the
// work folder, or "<base>.new.boo" when the book path names that file.
std::string workBookPath(const Q7BookInfo& info);

// The stage: pictures, book file, the book put at the book path.
void buildBookWith(ConverterState& state, const AssemblyCallees& callees);
void BuildBook(ConverterState& state);

}  // namespace qvx::conv

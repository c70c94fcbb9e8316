// Book assembly: the picture converter and the book file builder make the
// work book, and the book is put at its path.
#pragma once
#include <cstdint>

#include "convmsg.h"
#include "qvx/bldginit.h"
#include "qvx/bldxinit.h"

namespace qvx::conv {

struct ConverterState;

// The two callees; tests hand in their own.
struct AssemblyCallees {
  int16_t (*pictures)(const bldginit* block);
  int32_t (*builder)(const bldxinit* block);
};
AssemblyCallees defaultAssemblyCallees();

// Messages and codes of book assembly.
inline constexpr int16_t kMsgPicturesCancelled = 5700;  // the picture converter's cancel
inline constexpr int16_t kMsgBookLevel = 5036;
inline constexpr int16_t kMsgLanguage = 5096;
inline constexpr int16_t kMsgBuilderFailed = 5032;
inline constexpr int16_t kMsgDictionaryDamaged = 5048;
inline constexpr int16_t kMsgBuilderNoLock = 5042;  // the linguistic library's lock, and why
inline constexpr int16_t kMsgBuilderWrite = 5044;   // a write of the builder failed, and why
inline constexpr int16_t kMsgBuilderWords = 5046;   // more different words than a book holds
inline constexpr int16_t kMsgBuilderRecords = 5370;
inline constexpr int16_t kMsgBuilderLineLength = 5108;
inline constexpr int16_t kMsgCopyFailed = 5034;
inline constexpr int16_t kMsgCopyShared = 5038;
inline constexpr int16_t kMsgNoFolder = 522;
inline constexpr int16_t kMsgNoSpace = 524;
inline constexpr int kTracePictures = 5111, kTracePicturesDone = 5113, kTraceBuilder = 5115,
                     kTraceBuilderDone = 5117, kTraceBuilderFailed = 5136;

// The builder's result as the converter's messages and abort: returns
// nothing for 0, else ends the conversion. error: errno as the builder
// returned, the reason of a failed write; `dictionary` names the dictionary
// file for the message of a damaged one.
void mapBuilderResult(const MessageSink& sink, int32_t result, int error = 0,
                      const char* dictionary = "");
// A failed copy of the book (errno) as the converter's messages and abort.
[[noreturn]] void copyFailed(const MessageSink& sink, int error, const char* destination);

// The stage: pictures, book file, the copy to the book path.
void buildBookWith(ConverterState& state, const AssemblyCallees& callees);
void BuildBook(ConverterState& state);

}  // namespace qvx::conv

// Return codes of the linguistic library, the engine's fatal exit and the
// one map from engine statuses to return codes.
#pragma once
#include <cstdint>

namespace qvx::lex {

// Return codes (16-bit, 73 for success).
inline constexpr uint16_t kRcUnknownForm = 9;
inline constexpr uint16_t kRcBadName = 10;
inline constexpr uint16_t kRcTokenNotOpen = 11;
inline constexpr uint16_t kRcTokenCount = 12;
inline constexpr uint16_t kRcNoElements = 13;
inline constexpr uint16_t kRcFormat = 14;
inline constexpr uint16_t kRcUnknownFunction = 19;
inline constexpr uint16_t kRcNoHandler = 22;
inline constexpr uint16_t kRcNullArgument = 25;
inline constexpr uint16_t kRcNoContinuation = 27;
inline constexpr uint16_t kRcNoContext = 28;
inline constexpr uint16_t kRcNoData = 31;
inline constexpr uint16_t kRcNoAccessModule = 40;
inline constexpr uint16_t kRcExists = 43;
inline constexpr uint16_t kRcEndOfText = 45;
inline constexpr uint16_t kRcDictNoMemory = 47;
inline constexpr uint16_t kRcAccessDenied = 48;
inline constexpr uint16_t kRcNotFound = 49;
inline constexpr uint16_t kRcTooManyFiles = 50;
inline constexpr uint16_t kRcOtherContinuedFunction = 53;
inline constexpr uint16_t kRcOtherContinuedFormat = 54;
inline constexpr uint16_t kRcFileError = 58;
inline constexpr uint16_t kRcNoMemory = 60;
inline constexpr uint16_t kRcNoReplyArea = 69;
inline constexpr uint16_t kRcOk = 73;
inline constexpr uint16_t kRcUnexpected = 86;
inline constexpr uint16_t kRcZeroAllocation = 89;
inline constexpr uint16_t kRcCodePage = 109;

// The engine's non-local exit is qvx::StageExit (qvx/buildcmn/stage.h) carrying the
// engine status: thrown where an engine fault is found and caught once at
// the request's entry, which maps the status to the request's return code.

// Engine status -> return code; a status the table does not hold gives 86.
uint16_t NlpMapEngineStatus(uint16_t status);

}  // namespace qvx::lex

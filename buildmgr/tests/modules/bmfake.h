// The stand-in of every module a build loads by name: the recogniser
// (sniffdoc), a read filter (J7Jfrom), the write filter (J7Jto) and the
// converter (Bif2Boo). A test loads bmfake.so itself, sets how it answers
// through BmFakeState(), links it into a DLL directory under the names the
// build looks for, and reads back what each entry was given. A program that
// loads it (bookbuild in its tests) steers it through the environment:
// BMFAKE_CONVERTER_CODE (the converter's answer) and BMFAKE_INTERRUPT_AT_POLL
// (a filter raises SIGINT before that call of the status callback).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "qvx/buildcmn/records.h"

namespace qvx::fake {

// How a filter entry behaves.
struct FilterBehaviour {
  int result = 0;                    // answered when the callback never said -1
  int polls = 3;                     // calls of the status callback
  std::function<void(int)> onPoll;   // run before each call of the callback
  int message = 0;                   // written (and marked) when not 0
};

// What a filter entry was given, and what it saw.
struct FilterCall {
  std::string first, second, version;
  std::vector<std::string> options;
  int polls = 0;            // callback calls made
  bool cancelSeen = false;  // the callback answered -1
  std::string bifAtCall;    // J7Jto: the BIF file as it stood (the head)
  // J7Jto: the rules read through the address of "/errormsghandle=", as
  // "<section><group>:<style name>" in list order.
  std::vector<std::string> rules;
  bool rulesRegistered = false;  // J7Jto: the address was registered for it
};

// What the converter was given (its parameter block, copied).
struct ConverterCall {
  BUILDINFO* build = nullptr;
  std::string inFile, bookFile, workDir, installDir, instanceID, tagStart, tagEnd;
  int32_t quick = -1, debug = -1, incGraphics = -1, continueMG = -1;
  int16_t tagType = -1, bookLevel = -1;
  int32_t* abortFlag = nullptr;
  uint16_t docType = 0;
  uint32_t handle = 99;
  bool bifExisted = false;
};

struct FakeState {
  // recogniser
  int16_t sniffAnswer = 200;
  uint16_t subtype = 0;
  std::vector<std::string> sniffed;
  // filters
  FilterBehaviour from, to;
  std::vector<FilterCall> fromCalls, toCalls;
  // converter: a cancelled build (the cancel word set) answers -5088 as the
  // converter does; otherwise converterCode, after converterMessage.
  int16_t converterCode = 0;
  int converterMessage = 0;
  std::vector<ConverterCall> converterCalls;
};

typedef FakeState* (*FakeStateFn)();
#define QVX_FAKE_STATE_ENTRY "BmFakeState"

}  // namespace qvx::fake

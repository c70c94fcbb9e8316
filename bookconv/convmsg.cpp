#include "convmsg.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "abort.h"
#include "convstate.h"
#include "qvx/messages.h"
#include "qvx/qvxerror.h"

namespace qvx::conv {

namespace {

std::string formatText(const char* format, va_list args) {
  if (format == nullptr || *format == '\0') return {};
  va_list measure;
  va_copy(measure, args);
  int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (length <= 0) return {};
  std::string text(static_cast<size_t>(length) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, args);
  text.resize(static_cast<size_t>(length));
  return text;
}

void write(const char* component, int number, const char* format, va_list args, bool mark) {
  std::string text = formatText(format, args);
  ConverterState* state = runningConversion();
  uint32_t handle = state ? state->msgHandle : 0;
  if (text.empty())
    WriteErrorMsg(handle, number, component, "");
  else
    WriteErrorMsg(handle, number, component, "%s", text.c_str());
  if (mark) QvxMarkMessage(state ? state->build : nullptr, number);
}

}  // namespace

void convMessage(const char* component, int number) {
  ConverterState* state = runningConversion();
  WriteErrorMsg(state ? state->msgHandle : 0, number, component, "");
  QvxMarkMessage(state ? state->build : nullptr, number);
}

void convMessage(const char* component, int number, const char* format, ...) {
  va_list args;
  va_start(args, format);
  write(component, number, format, args, true);
  va_end(args);
}

void convTrace(const char* component, int number, const char* format, ...) {
  ConverterState* state = runningConversion();
  if (state == nullptr || !state->g.debugFlag) return;
  va_list args;
  va_start(args, format);
  write(component, number, format, args, false);
  va_end(args);
}

void q7bFail(int16_t code) {
  convMessage(kCompDriver, -code);
  Q7Abort(code);
}

void q7bFail(int16_t code, const char* format, ...) {
  va_list args;
  va_start(args, format);
  write(kCompDriver, -code, format, args, true);
  va_end(args);
  Q7Abort(code);
}

}  // namespace qvx::conv

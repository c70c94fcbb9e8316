// The error writer: formats a message and hands it to the registered sink,
// or writes one line on standard error.
#include "qvx/qvxerror.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "qvx/msghead.h"
#include "qvx/codepage/oemtext.h"

namespace {

std::mutex sinkLock;
QvxErrorSink currentSink = nullptr;
void* currentContext = nullptr;
QvxErrorInsertSink currentInsertSink = nullptr;
void* currentInsertContext = nullptr;

std::string formatText(const char* format, va_list args) {
  if (!format || !*format) return {};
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

// One conversion item of a format ("%-5ld") formatted alone with its argument.
// `at` points at the "%"; on return it points past the item. Returns false
// for "%%" (no insert).
bool formatItem(const char*& at, va_list& args, std::string& out) {
  std::string directive(1, *at++);
  auto take = [&](const char* set) {
    while (*at != '\0' && std::strchr(set, *at) != nullptr) directive += *at++;
  };
  auto takeCount = [&] {
    if (*at == '*') {
      ++at;
      directive += std::to_string(va_arg(args, int));
    } else {
      take("0123456789");
    }
  };
  take("-+ #0'");
  takeCount();
  if (*at == '.') {
    directive += *at++;
    takeCount();
  }
  std::string length;
  while (*at != '\0' && std::strchr("hlLqjzt", *at) != nullptr) length += *at++;
  directive += length;
  char conversion = *at;
  if (conversion == '\0') return false;
  directive += *at++;
  char buffer[512];
  buffer[0] = '\0';
  auto put = [&](auto value) { std::snprintf(buffer, sizeof buffer, directive.c_str(), value); };
  const bool isLong = length == "l";
  const bool isLongLong = length == "ll" || length == "q" || length == "j";
  const bool isSize = length == "z" || length == "t";
  switch (conversion) {
    case '%':
      return false;
    case 'd': case 'i':
      if (isLongLong) put(va_arg(args, long long));
      else if (isLong || isSize) put(va_arg(args, long));
      else put(va_arg(args, int));
      break;
    case 'u': case 'o': case 'x': case 'X':
      if (isLongLong) put(va_arg(args, unsigned long long));
      else if (isLong || isSize) put(va_arg(args, unsigned long));
      else put(va_arg(args, unsigned));
      break;
    case 'c':
      put(va_arg(args, int));
      break;
    case 's': {
      const char* text = va_arg(args, const char*);
      // A long string is kept whole; the buffer only serves numbers.
      int need = std::snprintf(nullptr, 0, directive.c_str(), text ? text : "");
      std::string whole(need > 0 ? static_cast<size_t>(need) + 1 : 1, '\0');
      std::snprintf(whole.data(), whole.size(), directive.c_str(), text ? text : "");
      out.assign(whole.c_str());
      return true;
    }
    case 'p':
      put(va_arg(args, void*));
      break;
    case 'n':
      (void)va_arg(args, void*);  // never written through
      break;
    case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': case 'a': case 'A':
      if (length == "L") put(va_arg(args, long double));
      else put(va_arg(args, double));
      break;
    default:
      return false;  // an unknown conversion takes no argument
  }
  out = buffer;
  return true;
}

// The inserts of a message: one per conversion item of the format.
std::string insertList(const char* format, va_list args) {
  std::string list;
  if (format == nullptr) {
    list.push_back('\0');
    return list;
  }
  va_list walk;
  va_copy(walk, args);
  for (const char* at = format; *at != '\0';) {
    if (*at != '%') {
      ++at;
      continue;
    }
    std::string item;
    if (formatItem(at, walk, item)) {
      list += item;
      list.push_back('\0');
    }
  }
  va_end(walk);
  list.push_back('\0');
  return list;
}

// "QVX0552E text": the number shown positive, E for an error. Message texts
// are in code page 850; the terminal wants UTF-8.
void writeToStderr(int number, const std::string& text) {
  std::string line = qvx::messageHead(number);
  if (!text.empty()) line += ' ' + qvx::codepage::oemToUtf8(text, 850);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace

QVX_API int WriteErrorMsg(uint32_t handle, int number, const char* component,
                          const char* format, ...) {
  QvxErrorSink sink;
  void* context;
  QvxErrorInsertSink insertSink;
  void* insertContext;
  {
    std::lock_guard<std::mutex> guard(sinkLock);
    sink = currentSink;
    context = currentContext;
    insertSink = currentInsertSink;
    insertContext = currentInsertContext;
  }
  va_list args;
  va_start(args, format);
  std::string inserts = insertSink ? insertList(format, args) : std::string();
  std::string text = formatText(format, args);
  va_end(args);

  if (sink) sink(context, handle, number, component, text.c_str());
  if (insertSink) insertSink(insertContext, handle, number, component, text.c_str(), inserts.data());
  if (!sink && !insertSink) writeToStderr(number, text);
  return 0;
}

QVX_API void QvxSetErrorSink(QvxErrorSink sink, void* context) {
  std::lock_guard<std::mutex> guard(sinkLock);
  currentSink = sink;
  currentContext = context;
}

QVX_API void QvxSetErrorInsertSink(QvxErrorInsertSink sink, void* context) {
  std::lock_guard<std::mutex> guard(sinkLock);
  currentInsertSink = sink;
  currentInsertContext = context;
}

// The thesaurus readers' text layer: lines in the file's encoding, read
// without their CR and converted to UTF-8 through iconv.
#include "thesaurus_text.h"

#include <iconv.h>

namespace qvx::dictc {
namespace {

// Lines pass from the stream through getLine and then toUtf8, which opens and closes a converter
// on each call unless the text is UTF-8 already. The encoding is kept by open, so it has to come
// before known and next.
bool utf8(const std::string& encoding) { return encoding == "UTF-8" || encoding == "utf-8"; }

bool getLine(std::istream& in, std::string& line) {
  if (!std::getline(in, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

}  // namespace

bool ThesaurusText::open(std::string& encoding) {
  if (!getLine(in_, encoding_)) return false;
  encoding = encoding_;
  return true;
}

bool ThesaurusText::known() const {
  bool converted = true;
  // A trial conversion: only its success counts, and the text is dropped.
  toUtf8("", converted);
  return converted;
}

bool ThesaurusText::next(std::string& line, bool& converted) {
  std::string raw;
  if (!getLine(in_, raw)) return false;
  line = toUtf8(raw, converted);
  return true;
}

std::string ThesaurusText::toUtf8(const std::string& text, bool& converted) const {
  converted = true;
  if (utf8(encoding_)) return text;
  iconv_t cd = iconv_open("UTF-8", encoding_.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return converted = false, std::string();
  // UTF-8 needs at most four bytes a character, so 10 input bytes get room for 44.
  std::string in = text, out(text.size() * 4 + 4, '\0');
  char* ip = in.data();
  char* op = out.data();
  size_t il = in.size(), ol = out.size();
  converted = iconv(cd, &ip, &il, &op, &ol) != static_cast<size_t>(-1);
  iconv_close(cd);
  // iconv leaves the unused room in ol; cutting it off leaves just the bytes written.
  out.resize(out.size() - ol);
  return out;
}

}  // namespace qvx::dictc

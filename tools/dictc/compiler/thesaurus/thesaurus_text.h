// The text layer the thesaurus readers share: the encoding line, then each
// line without its CR, converted to UTF-8.
#pragma once
#include <istream>
#include <string>

namespace qvx::dictc {

class ThesaurusText {
 public:
  explicit ThesaurusText(std::istream& in) : in_(in) {}
  // Reads the encoding line: false when the text has none (not even an
  // empty one); `encoding` is what the line names.
  bool open(std::string& encoding);
  // Whether the converter knows the encoding the line named.
  bool known() const;
  // The next line in UTF-8, false at the end; `converted` false when the
  // line does not convert.
  bool next(std::string& line, bool& converted);
  // Text in the file's encoding converted to UTF-8.
  std::string toUtf8(const std::string& text, bool& converted) const;

 private:
  std::istream& in_;
  std::string encoding_;
};

}  // namespace qvx::dictc

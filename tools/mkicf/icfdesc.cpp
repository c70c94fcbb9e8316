// The readable description of a stream document, one line a paragraph or
// structure, with inline markup in braces.
#include "icfdesc.h"

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <vector>
#include "qvx/path.h"

namespace qvx::icf {

// Translates a text line by line into calls on a Writer. writeDescription cuts out the lines and
// passes them in order to one Description, which remembers what stays open from line to line: a
// table, a footnote, hidden text. The text of a line goes through writeText, which hands each
// brace group to writeMarkup, and that calls writeText again for nested content. A fault at any
// depth is thrown, and writeDescription turns it into a message with the line number; calls made
// on the Writer before that are not taken back.
const char kDescriptionFormat[] =
    "One element a line; empty lines and lines beginning with # are left out.\n"
    "\n"
    "  document N                 the document record (first): its number, e.g. 200\n"
    "  style \"NAME\"               a style of the style sheet\n"
    "  para [\"STYLE\"] TEXT        a paragraph, of that paragraph style when given\n"
    "  text TEXT                  text of a paragraph that goes on: no paragraph end\n"
    "  item [\"STYLE\"] NUMBER TEXT a list item with its number (\"1.\", \"-\")\n"
    "  table WIDTH...             a table with columns WIDTH characters wide, then\n"
    "  row TEXT | TEXT ...        its rows, cells parted by \"|\", and\n"
    "  end                        the end of the table\n"
    "  picture \"FILE\" TYPE        a picture file of a source type (e.g. 513 BMP); mkicf\n"
    "                             takes a relative FILE in the stream file's folder\n"
    "  header PAGES TEXT          a header on every, odd, even or first pages\n"
    "  footer PAGES TEXT          a footer likewise\n"
    "  hidden                     hidden text starts; it may hold whole paragraphs\n"
    "  endhidden                  and ends\n"
    "\n"
    "A para or item line that ends in {note} opens a footnote that holds the\n"
    "lines up to \"endnote [TEXT]\": paragraphs, text and tables; TEXT goes on in\n"
    "the paragraph that holds the footnote, which then ends.\n"
    "\n"
    "TEXT is UTF-8 and may hold:\n"
    "  {b TEXT} {i TEXT} {u TEXT} bold, italic, underlined text\n"
    "  {anchor ID}                a link target\n"
    "  {ref ID TEXT}              a link to the target ID, with its text\n"
    "  {index ENTRY/SUBENTRY}     an index entry, one or more levels parted by \"/\"\n"
    "  {note TEXT}                a footnote\n"
    "  {hidden TEXT}              hidden text\n"
    "  {comment TEXT}             a comment field holding TEXT\n"
    "  {tab}                      a tab\n"
    "A backslash takes the next character as it is: \\{ \\} \\| \\\\.\n";

namespace {

// A fault in the description: its text, the line added by the caller.
struct DescriptionError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Never returns, so functions that end in it, such as closingBrace and placementOf, need no return
// value there.
[[noreturn]] void fail(const std::string& what) { throw DescriptionError(what); }

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && (isBlank(text.back()) || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// The first word of `text`; `text` keeps the rest.
std::string_view word(std::string_view& text) {
  text = trim(text);
  size_t end = 0;
  while (end < text.size() && !isBlank(text[end])) ++end;
  // Both parts are views into the caller's text and copy nothing. When no word is left the result
  // is empty, which is how the loop over the table widths ends.
  std::string_view first = text.substr(0, end);
  text = trim(text.substr(end));
  return first;
}

// A leading quoted name ("Heading 1"), or none.
std::string quoted(std::string_view& text) {
  text = trim(text);
  if (text.empty() || text.front() != '"') return {};
  size_t close = text.find('"', 1);
  if (close == std::string_view::npos) fail("a name without its closing quote");
  std::string name(text.substr(1, close - 1));
  // Refused so that an empty result can only mean that no name was given; callers rely on that to
  // tell a paragraph without a style.
  if (name.empty()) fail("an empty name");
  text = trim(text.substr(close + 1));
  return name;
}

int number(std::string_view text) {
  // strtol needs a NUL at the end, which a view does not promise, hence the copy.
  std::string digits(text);
  char* end = nullptr;
  long value = std::strtol(digits.c_str(), &end, 10);
  // The whole text must be a number from 0 to 99999, which also makes the cast to int lossless;
  // "12x" and an empty text are faults.
  if (digits.empty() || *end != '\0' || value < 0 || value > 99999) fail("not a number: " + digits);
  return static_cast<int>(value);
}

// Text with its backslash escapes taken out; no markup.
std::string plain(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A backslash with nothing behind it has no character to take and stays in the text as itself.
    if (text[i] == '\\' && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

// Where the brace group opened at `open` closes.
size_t closingBrace(std::string_view text, size_t open) {
  // Counts nested groups: in "{b x {i y}}" the depth goes 1, 2, 1, 0, and the index of the last
  // brace is returned. Braces behind a backslash are skipped and do not count.
  int depth = 0;
  for (size_t i = open; i < text.size(); ++i) {
    if (text[i] == '\\') {
      ++i;
    } else if (text[i] == '{') {
      ++depth;
    } else if (text[i] == '}' && --depth == 0) {
      return i;
    }
  }
  fail("a \"{\" without its \"}\"");
}

// Declared ahead because writeMarkup and writeText call each other.
void writeText(std::string_view text, Writer& out);

void writeMarkup(std::string_view name, std::string_view content, Writer& out) {
  auto around = [&](Highlight highlight) {
    out.highlightOn(highlight);
    writeText(content, out);
    out.highlightOff(highlight);
  };
  if (name == "b") {
    around(Highlight::Bold);
  } else if (name == "i") {
    around(Highlight::Italic);
  } else if (name == "u") {
    around(Highlight::Underline);
  } else if (name == "note") {
    out.footnoteStart();
    writeText(content, out);
    out.footnoteEnd();
  } else if (name == "hidden") {
    out.hiddenStart();
    writeText(content, out);
    out.hiddenEnd();
  } else if (name == "comment") {
    // The comment's content is written into a Writer of its own and handed over as a whole, so
    // markup inside it works as it does elsewhere.
    Writer field;
    writeText(content, field);
    out.comment(field);
  } else if (name == "anchor") {
    out.anchor(plain(trim(content)));
  } else if (name == "ref") {
    // word() takes the target off the front, so what is left in content is the link's text; both
    // must be there.
    std::string_view id = word(content);
    if (id.empty() || content.empty()) fail("{ref} needs a target and a text");
    out.reference(plain(id), plain(content));
  } else if (name == "index") {
    std::vector<std::string> levels;
    size_t from = 0;
    // "Fruit/Apple" gives the levels Fruit and Apple. The part behind the last slash is added
    // after the loop, so an entry without a slash has one level.
    for (size_t slash; (slash = content.find('/', from)) != std::string_view::npos; from = slash + 1)
      levels.push_back(plain(trim(content.substr(from, slash - from))));
    levels.push_back(plain(trim(content.substr(from))));
    out.indexEntry(levels);
  } else if (name == "tab") {
    out.text("\t");
  } else {
    fail("unknown markup {" + std::string(name) + "}");
  }
}

void writeText(std::string_view text, Writer& out) {
  // Gathers plain characters so that they go out together. It has to be written before a brace
  // group is handled, or the text would land behind the group it precedes.
  std::string run;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\\' && i + 1 < text.size()) {
      run += text[++i];
    } else if (c == '}') {
      // Groups are stepped over whole, closing brace included, so one met here has no partner.
      fail("a \"}\" without its \"{\"");
    } else if (c == '{') {
      out.text(run);
      run.clear();
      size_t close = closingBrace(text, i);
      std::string_view group = text.substr(i + 1, close - i - 1);
      // Leaves the content in group: "b some text" gives the name b and the content "some text".
      std::string_view name = word(group);
      writeMarkup(name, group, out);
      // The group's content has been written by writeMarkup; the loop goes on behind its closing
      // brace.
      i = close;
    } else {
      run += c;
    }
  }
  out.text(run);
}

// The cells of a row: parted by "|" outside braces and escapes.
std::vector<std::string_view> cells(std::string_view row) {
  std::vector<std::string_view> parts;
  // A bar parts cells only at depth 0: the row "a | {b x|y} | c\|d" has three cells. Escapes and
  // braces stay in the parts, since writeText resolves them later.
  int depth = 0;
  size_t from = 0;
  for (size_t i = 0; i < row.size(); ++i) {
    if (row[i] == '\\') {
      ++i;
    } else if (row[i] == '{') {
      ++depth;
    } else if (row[i] == '}') {
      --depth;
    } else if (row[i] == '|' && depth == 0) {
      parts.push_back(trim(row.substr(from, i - from)));
      from = i + 1;
    }
  }
  // The last cell has no bar behind it. An empty row therefore still gives one cell, an empty one.
  parts.push_back(trim(row.substr(from)));
  return parts;
}

Placement placementOf(std::string_view name) {
  if (name == "every") return Placement::Every;
  if (name == "odd") return Placement::Odd;
  if (name == "even") return Placement::Even;
  if (name == "first") return Placement::First;
  fail("pages are every, odd, even or first, not \"" + std::string(name) + "\"");
}

// One object serves a whole description: line() for each line in order, then finish() once. Each
// line is checked against the state the earlier ones left.
class Description {
 public:
  Description(Writer& out, const std::string& pictureFolder)
      : out_(out), pictureFolder_(pictureFolder) {}

  void line(std::string_view text) {
    std::string_view keyword = word(text);
    // A column count above 0 doubles as the sign that a table is open, and until its "end" only
    // rows are accepted.
    if (columns_ > 0 && keyword != "row" && keyword != "end") fail("\"" + std::string(keyword) + "\" inside a table");
    if (keyword == "document") {
      out_.document(number(text));
    } else if (keyword == "style") {
      std::string style = quoted(text);
      if (style.empty() || !text.empty()) fail("style \"NAME\"");
      out_.styleSheet(style);
    } else if (keyword == "para") {
      std::string style = quoted(text);
      // The lambda refers to text rather than copying it: paragraph() takes a closing "{note}" off
      // the same view before it runs the lambda, so the marker is not written as markup. The item
      // branch depends on this too.
      paragraph(style, text, [&] { writeText(text, out_); });
    } else if (keyword == "item") {
      std::string style = quoted(text);
      std::string_view itemNumber = word(text);
      if (itemNumber.empty()) fail("item [\"STYLE\"] NUMBER TEXT");
      paragraph(style, text, [&] {
        // Belongs in the body so that the number comes after the start of the style and before the
        // text.
        out_.listNumber(plain(itemNumber));
        writeText(text, out_);
      });
    } else if (keyword == "text") {
      writeText(text, out_);
    } else if (keyword == "endnote") {
      if (!noteStyle_) fail("\"endnote\" without a footnote");
      out_.footnoteEnd();
      writeText(text, out_);
      endParagraph(*noteStyle_);
      // Cleared only now, because endParagraph gets a reference to the string held in it.
      noteStyle_.reset();
    } else if (keyword == "hidden" || keyword == "endhidden") {
      if (!text.empty()) fail("\"" + std::string(keyword) + "\" takes no text");
      bool start = keyword == "hidden";
      // One comparison catches both faults: a start while hidden text is open, and an end while
      // none is.
      if (start == hidden_) fail(start ? "hidden text inside hidden text" : "\"endhidden\" without \"hidden\"");
      start ? out_.hiddenStart() : out_.hiddenEnd();
      hidden_ = start;
    } else if (keyword == "table") {
      std::vector<int> widths;
      for (std::string_view width = word(text); !width.empty(); width = word(text))
        widths.push_back(number(width));
      if (widths.empty()) fail("table WIDTH...");
      out_.tableStart(widths);
      // Remembered to limit the cells of each row: "table 10 20" allows two.
      columns_ = widths.size();
    } else if (keyword == "row") {
      row(text);
    } else if (keyword == "end") {
      if (columns_ == 0) fail("\"end\" without a table");
      out_.tableEnd();
      columns_ = 0;
    } else if (keyword == "picture") {
      std::string file = quoted(text);
      if (file.empty()) fail("picture \"FILE\" TYPE");
      if (file.front() != '/' && !pictureFolder_.empty()) file = joinPath(pictureFolder_, file);
      // The rest of the line must be the type alone; number() refuses an empty rest or further
      // words.
      out_.picture(file, number(text));
    } else if (keyword == "header" || keyword == "footer") {
      // Read before the header or footer is opened, so an unknown word fails before the Writer is
      // called. The placement itself is passed on only at the closing call.
      Placement pages = placementOf(word(text));
      keyword == "header" ? out_.headerStart() : out_.footerStart();
      writeText(text, out_);
      out_.headerFooterEnd(pages);
    } else {
      fail("unknown line \"" + std::string(keyword) + "\"");
    }
  }

  // Checks what can be judged only when no line is left. A fault found here is reported with the
  // last line number counted.
  void finish() {
    if (columns_ > 0) fail("a table without its \"end\"");
    if (noteStyle_) fail("a footnote without its \"endnote\"");
    if (hidden_) fail("hidden text without its \"endhidden\"");
  }

 private:
  // A paragraph; one whose text ends in "{note}" stays open, with its
  // footnote, up to "endnote".
  template <typename Body>
  void paragraph(const std::string& style, std::string_view& text, Body body) {
    bool opensNote = endsInNoteBlock(text);
    // Tested before the first call for this paragraph, as noteStyle_ has room for one open
    // footnote only.
    if (opensNote && noteStyle_) fail("a footnote inside a footnote");
    if (!style.empty()) out_.styleStart(style);
    body();
    if (!opensNote) return endParagraph(style);
    out_.footnoteStart();
    // Set for a paragraph without a style too: an optional that holds an empty string still marks
    // the footnote as open.
    noteStyle_ = style;
  }

  void endParagraph(const std::string& style) {
    // The style closes after the paragraph end, around which it was opened.
    out_.paragraphEnd();
    if (!style.empty()) out_.styleEnd(style);
  }

  // Takes a closing "{note}" off the text.
  static bool endsInNoteBlock(std::string_view& text) {
    static constexpr std::string_view kNote = "{note}";
    // The length is tested first, since the subtraction would wrap around for a shorter text.
    if (text.size() < kNote.size() || text.substr(text.size() - kNote.size()) != kNote) return false;
    // With a backslash in front, as in "\{note}", the brace is text and opens nothing.
    if (text.size() > kNote.size() && text[text.size() - kNote.size() - 1] == '\\') return false;
    text.remove_suffix(kNote.size());
    return true;
  }

  void row(std::string_view text) {
    if (columns_ == 0) fail("\"row\" outside a table");
    std::vector<std::string_view> parts = cells(text);
    // Fewer cells are accepted; the Writer gets no calls for the columns left over.
    if (parts.size() > columns_) fail("a row with more cells than the table has columns");
    out_.rowStart();
    for (size_t i = 0; i < parts.size(); ++i) {
      // Cells are numbered from 1, the parts from 0.
      out_.cellStart(static_cast<int>(i) + 1);
      writeText(parts[i], out_);
      out_.cellEnd();
    }
  }

  Writer& out_;
  // Refers to the caller's string, which has to outlive this object, as the Writer does.
  const std::string& pictureFolder_;
  size_t columns_ = 0;
  std::optional<std::string> noteStyle_;  // the style of the paragraph whose footnote is open
  bool hidden_ = false;
};

}  // namespace

// Stops at the first fault and returns false with error set; on success error is left as it was.
bool writeDescription(std::string_view description, Writer& out, std::string& error,
                      const std::string& pictureFolder) {
  Description document(out, pictureFolder);
  int lineNumber = 0;
  try {
    size_t from = 0;
    while (from <= description.size()) {
      size_t end = description.find('\n', from);
      // A last line without a line feed runs to the end of the text; end + 1 then lies past the
      // size and ends the loop.
      if (end == std::string_view::npos) end = description.size();
      ++lineNumber;
      std::string_view line = trim(description.substr(from, end - from));
      if (!line.empty() && line.front() != '#') document.line(line);
      from = end + 1;
    }
    document.finish();
  } catch (const std::exception& fault) {
    // Faults of the writer (a character no code page has) are the line's too.
    error = "line " + std::to_string(lineNumber) + ": " + fault.what();
    return false;
  }
  return true;
}

}  // namespace qvx::icf

// Interprets a topic's records into blocks the way the on-line reader
// shows them, and lays the blocks out as lines.
#include "showtopic.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace qvx::bookread {

namespace {
bool startsWith(const std::string& text, const char* prefix) {
  return text.rfind(prefix, 0) == 0;
}

// Book lines and their characters: a UTF-8 character's continuation bytes
// take no column.
size_t columns(const std::string& text) {
  size_t n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

size_t byteOfColumn(const std::string& text, size_t column) {
  size_t at = 0;
  for (size_t n = 0; at < text.size(); ++at)
    if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80 && n++ == column) return at;
  return text.size();
}

std::string trimmed(const std::string& text) {
  size_t from = text.find_first_not_of(' ');
  if (from == std::string::npos) return {};
  return text.substr(from, text.find_last_not_of(' ') - from + 1);
}

std::vector<std::string> fields(const std::string& text, char separator) {
  std::vector<std::string> out;
  std::string field;
  std::istringstream in(text);
  while (std::getline(in, field, separator)) out.push_back(field);
  return out;
}

// A number of a record; a damaged record's larger one is taken as `most`,
// so that no indent or offset grows past what a record can hold.
size_t number(const std::string& text, size_t most = 255) {
  unsigned long value = std::strtoul(text.c_str(), nullptr, 10);
  return value > most ? most : value;
}

std::string topicRef(uint32_t topic) { return "(topic " + std::to_string(topic) + ")"; }

// Indents count from the book line's three leading blanks.
unsigned indent(const std::string& text) {
  size_t value = number(text);
  return value > 3 ? static_cast<unsigned>(value - 3) : 0;
}

bool isList(const std::string& tag) {
  return tag == "UL" || tag == "OL" || tag == "SL" || tag == "DL" || tag == "GL";
}

const char* alertLabel(const std::string& tag) {
  if (tag == "NOTE") return "Note: ";
  if (tag == "WARNING") return "Warning: ";
  if (tag == "CAUTION") return "Caution: ";
  if (tag == "DANGER") return "Danger: ";
  return nullptr;
}

struct Link {
  size_t offset, length;
  std::string target;  // kind + ID, or LNK/OUT and its fields
};

// The state of one topic's interpretation.
class TopicView {
 public:
  explicit TopicView(const Reading& reading) : reading_(reading) {}

  void line(const std::string& record) {
    if (startsWith(record, "ST  ")) return heading(trimmed(record.substr(4)));
    if (startsWith(record, "cz FLOW ")) return start(record.substr(8), Block::kFlow);
    if (startsWith(record, "cz OFF E") && record.size() > 12 &&
        record.compare(record.size() - 4, 4, " 0 0") == 0)
      return end(record.substr(8, record.size() - 12));
    if (startsWith(record, "cz OFF ")) return start(record.substr(7), Block::kLaidOut);
    if (startsWith(record, "cz BREAK")) return lineBreak(record.substr(std::min<size_t>(9, record.size())));
    if (startsWith(record, "cselect ")) return select(record.substr(8));
    if (startsWith(record, "SI ")) return spot(record.substr(3));
    if (record == "cmenu") return menu();
    if (record == "cemenu") inMenu_ = false;
    if (startsWith(record, "cmitem ")) return menuItem(record.substr(7));
    if (startsWith(record, "ctoce ")) return contentsEntry(record.substr(6));
    if (startsWith(record, "cidelm ") && record.size() > 7) delimiter_ = record[7];
    if (startsWith(record, "cgpsep ")) return indexGroup(record.substr(7));
    if (startsWith(record, "citerm ")) return indexTerm(record.substr(7));
    if (startsWith(record, " ")) return text(record);
    // Every other record (topic records, targets, highlights, reflow
    // settings) shapes the text but shows nothing itself.
  }

  std::vector<Block> blocks() && {
    // Footnotes stand at the end of the topic, before its menu.
    body_.insert(body_.end(), notes_.begin(), notes_.end());
    body_.insert(body_.end(), menu_.begin(), menu_.end());
    return std::move(body_);
  }

 private:
  std::vector<Block>& sink() { return inMenu_ ? menu_ : inFootnote_ ? notes_ : body_; }
  Block* current() { return open_ && !sink().empty() ? &sink().back() : nullptr; }

  Block& newBlock(Block::Kind kind, unsigned first, unsigned next, bool compact) {
    Block block;
    block.kind = kind;
    block.first = first;
    block.next = next;
    block.compact = compact;
    sink().push_back(block);
    open_ = true;
    return sink().back();
  }

  void heading(const std::string& title) {
    if (headed_) return;
    headed_ = true;
    Block& block = newBlock(Block::kHeading, 0, 0, false);
    block.lines.push_back(title);
    open_ = false;
  }

  void start(const std::string& operands, Block::Kind kind) {
    std::vector<std::string> words = fields(operands, ' ');
    const std::string tag = words.empty() ? std::string() : words[0];
    if (tag == "FN") inFootnote_ = true;
    if (const char* label = alertLabel(tag)) label_ = label;
    unsigned base = lists_.empty() ? 0 : lists_.back();
    unsigned first = words.size() > 1 ? indent(words[1]) : 0;
    unsigned next = words.size() > 2 ? indent(words[2]) : first;
    if (isList(tag)) {
      if (lists_.empty()) lastWasItem_ = false;
      lists_.push_back(first);
      open_ = false;
      return;
    }
    const bool item = tag == "LI" || tag == "DT";
    newBlock(kind, base + first, base + next, item && lastWasItem_);
    lastWasItem_ = item;
  }

  void end(const std::string& tag) {
    if (isList(tag) && !lists_.empty()) lists_.pop_back();
    if (tag == "FN") inFootnote_ = false;
    if (alertLabel(tag) != nullptr) label_.clear();
    // An outer list's next item follows a nested list without a gap.
    if (lists_.empty()) lastWasItem_ = false;
    open_ = false;
  }

  // The text after a break starts a line of its own at the break's indent.
  void lineBreak(const std::string& operand) {
    Block* block = current();
    if (block == nullptr) return;
    const unsigned at = (lists_.empty() ? 0 : lists_.back()) + indent(operand);
    newBlock(block->kind, at, at, true);
  }

  void select(const std::string& operands) {
    std::vector<std::string> words = fields(operands, ' ');
    if (words.size() < 3) return;
    size_t rest = words[0].size() + words[1].size() + 2;
    links_.push_back({number(words[0]), number(words[1]), operands.substr(rest)});
  }

  // What a link adds after its text: the topic it leads to; nothing for a
  // footnote mark, whose note follows in the same topic.
  std::string linkNote(const std::string& target) const {
    if (startsWith(target, "FTN")) return {};
    if (startsWith(target, "LNK ") || startsWith(target, "OUT ")) {
      std::vector<std::string> words = fields(target, ' ');
      return " (outside the book" + (words.size() > 2 ? ": " + words[2] : std::string()) + ")";
    }
    auto it = reading_.targets.find(target);
    return it == reading_.targets.end() ? std::string() : " " + topicRef(it->second);
  }

  std::string withLinks(std::string record) {
    std::sort(links_.begin(), links_.end(),
              [](const Link& a, const Link& b) { return a.offset > b.offset; });
    for (const Link& link : links_) {
      if (startsWith(link.target, "PIC")) {
        record = "   [" + describePicture(reading_.pictures, link.target.substr(3)) + "]";
        break;
      }
      record.insert(byteOfColumn(record, link.offset + link.length), linkNote(link.target));
    }
    links_.clear();
    return record;
  }

  void text(const std::string& record) {
    std::string line = withLinks(record);
    Block* block = current();
    if (block == nullptr) block = &newBlock(Block::kLaidOut, 0, 0, false);
    if (block->kind == Block::kFlow) {
      line = trimmed(line);
    } else {
      line = line.substr(std::min<size_t>(3, line.size()));
      line.erase(line.find_last_not_of(' ') + 1);
    }
    if (block->lines.empty() && !label_.empty()) {
      line = label_ + line;
      label_.clear();
    }
    block->lines.push_back(line);
  }

  void spot(const std::string& entry) {
    if (sink().empty()) newBlock(Block::kLaidOut, 0, 0, false);
    sink().back().spots.push_back(entry);
  }

  void menu() {
    inMenu_ = true;
    Block& block = newBlock(Block::kLaidOut, 0, 0, false);
    block.lines.push_back("Sub-topics:");
  }

  void menuItem(const std::string& operands) {
    std::string title;
    uint32_t topic = topicOfKey(reading_, operands, title);
    if (topic == 0) title = operands;
    if (menu_.empty()) menu();  // an entry without its menu record
    menu_.back().lines.push_back("  " + title + (topic != 0 ? " " + topicRef(topic) : ""));
  }

  // "depth level KEY TITLE": a line of the contents, indented by its depth.
  void contentsEntry(const std::string& operands) {
    std::vector<std::string> words = fields(operands, ' ');
    if (words.size() < 3) return;
    std::string title;
    uint32_t topic = topicOfKey(reading_, operands.substr(words[0].size() + words[1].size() + 2), title);
    std::string line(2 * number(words[0], 9), ' ');
    text("   " + line + title + (topic != 0 ? " " + topicRef(topic) : ""));
  }

  void indexGroup(const std::string& operands) {
    if (sink().empty() || !sink().back().lines.empty()) newBlock(Block::kLaidOut, 0, 0, false);
    text("   " + operands.substr(std::min<size_t>(1, operands.size())));
  }

  // delimiter, text, delimiter, level, then delimiter and key per topic.
  void indexTerm(const std::string& operands) {
    std::vector<std::string> parts = fields(operands, delimiter_);
    if (parts.size() < 3) return;
    std::string line(2 * number(parts[2], 3), ' ');
    line += parts[1];
    std::string refs;
    for (size_t k = 3; k < parts.size(); ++k) {
      std::string rest;
      uint32_t topic = topicOfKey(reading_, parts[k], rest);
      if (topic == 0) continue;
      refs += (refs.empty() ? "" : ", ") + std::to_string(topic);
    }
    if (!refs.empty()) line += (parts.size() > 4 ? " (topics " : " (topic ") + refs + ")";
    text("   " + line);
  }

  const Reading& reading_;
  std::vector<Block> body_, notes_, menu_;
  std::vector<unsigned> lists_;  // indents of the open lists
  std::vector<Link> links_;      // of the next book line
  std::string label_;            // an alert's kind, for its first line
  char delimiter_ = '\x10';
  bool open_ = false, inFootnote_ = false, inMenu_ = false, headed_ = false;
  bool lastWasItem_ = false;
};

// A flow block's text wrapped: words keep the blanks between them, a line
// break takes the blanks' place.
void wrap(const Block& block, size_t width, std::vector<std::string>& out) {
  std::string text;
  for (const std::string& line : block.lines) text += (text.empty() ? "" : " ") + line;
  std::string line(block.first, ' ');
  size_t at = 0;
  bool empty = true;
  while (at < text.size()) {
    size_t wordAt = text.find_first_not_of(' ', at);
    if (wordAt == std::string::npos) break;
    size_t wordEnd = std::min(text.find(' ', wordAt), text.size());
    std::string gap = text.substr(at, wordAt - at), word = text.substr(wordAt, wordEnd - wordAt);
    if (!empty && width > 0 && columns(line) + gap.size() + columns(word) > width) {
      out.push_back(line);
      line.assign(block.next, ' ');
      gap.clear();
    }
    line += (empty ? "" : gap) + word;
    empty = false;
    at = wordEnd;
  }
  if (!empty) out.push_back(line);
}
}  // namespace

std::vector<Block> showRecords(const Reading& reading, const std::vector<std::string>& records) {
  TopicView view(reading);
  for (const std::string& record : records) view.line(record);
  return std::move(view).blocks();
}

std::vector<Block> showTopic(const Reading& reading, const Topic& topic) {
  return showRecords(reading, topicLines(reading, topic));
}

std::vector<std::string> layOut(const std::vector<Block>& blocks, size_t width) {
  std::vector<std::string> out;
  for (const Block& block : blocks) {
    if (block.lines.empty() && block.spots.empty()) continue;
    if (!out.empty() && !block.compact) out.emplace_back();
    if (block.kind == Block::kHeading) {
      out.push_back(block.lines.front());
      out.push_back(std::string(columns(block.lines.front()), '='));
    } else if (block.kind == Block::kFlow) {
      wrap(block, width, out);
    } else {
      for (const std::string& line : block.lines) out.push_back(std::string(block.first, ' ') + line);
    }
    for (const std::string& spot : block.spots)
      out.push_back(std::string(block.next, ' ') + "(index entry: " + spot + ")");
  }
  return out;
}

}  // namespace qvx::bookread

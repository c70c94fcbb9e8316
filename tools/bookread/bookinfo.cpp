// The figures of `bookread BOOK info`.
#include "bookinfo.h"

namespace qvx::bookread {

namespace {
namespace bookinfo { constexpr size_t kBlock = 4096; }
// Header fields of the builder part (offsets in its first block).
constexpr size_t kPagblks = 22, kVUnique = 44, kVNormal = 42, kVGroups = 46, kTxtBlks = 56,
                 kTpmax = 62, kBookCp = 76, kXrefEntries = 2204;

// The value of a "cname=value" header record, from the records before the
// first topic.
std::string headerValue(const Book& book, const std::string& name) {
  // With no topics the bound is one past the last record number, so every record is looked
  // through. Otherwise the search stops before the first topic, whose text might hold a line that
  // looks like a header record.
  const uint32_t firstTopic = book.topics().empty() ? book.records().size() + 1 : book.topics()[0];
  // Record numbers count from 1 but records() from 0, hence r - 1. The second bound matters when
  // the topic table names a record past the last one.
  for (uint32_t r = 1; r < firstTopic && r <= book.records().size(); ++r)
    for (const Line& line : book.records()[r - 1]) {
      std::string text = toUtf8(renderLine(book, line));
      // For "title" the prefix is "ctitle=", 7 bytes or name.size() + 2, and the value is all that
      // follows it. A line shorter than the prefix just does not match.
      if (text.compare(0, name.size() + 2, "c" + name + "=") == 0) return text.substr(name.size() + 2);
    }
  return {};
}

// A count of 3 gives "3 blocks, 12288 bytes".
std::string blocks(uint32_t count) {
  return std::to_string(count) + (count == 1 ? " block, " : " blocks, ") +
         std::to_string(count * bookinfo::kBlock) + " bytes";
}
}  // namespace

std::vector<std::pair<std::string, std::string>> bookInfo(const Book& book, const PicturePart& pictures) {
  const std::string number = std::to_string(book.field(kBookCp));
  // The cross-reference size is the directory's entry count: each entry names one data block.
  return {
      {"Title", headerValue(book, "title")},
      {"Language", headerValue(book, "language")},
      {"Code page", headerValue(book, "cecp") + " (text stored in EBCDIC " + number + ")"},
      {"Topics", std::to_string(book.field(kTpmax))},
      {"Words", std::to_string(book.field(kVNormal)) + " (" + std::to_string(book.field(kVUnique)) +
                    " with their case variants)"},
      {"Lemmas", std::to_string(book.lemmaPairs()) + " pairs of a word form and its base form"},
      {"Pictures", std::to_string(pictures.pictures)},
      {"Picture part", blocks(pictures.blocks)},
      {"Builder part", blocks(book.field(kPagblks))},
      {"  vocabulary", blocks(book.field(kVGroups))},
      {"  text", blocks(book.field(kTxtBlks)) + ", " + std::to_string(book.records().size()) +
                     " records"},
      {"  cross-reference data", blocks(book.field(kXrefEntries))},
  };
}

}  // namespace qvx::bookread

// Index output: the index records of the interchange file.
#include <string>

#include "ground/context/convmsg.h"
#include "index.h"
#include "qvx/buildcmn/language.h"
#include "workfiles/recordline.h"
#include "qvx/msgnumbers.h"

namespace qvx::conv {
namespace {

constexpr char kDelimiter = 0x10;
// Index records stay below the interchange file's record limit.
namespace output { constexpr size_t kIndexRecordLimit = kIntRecordLimit - 1; }

// The language node for the headings' texts; released with the writer.
class LanguageNode {
 public:
  // Asks for code page 437 only when the conversion uses it; any other value, such as 1252, is
  // looked up as 850. A non-zero result and a null node both count as a missing language. The node
  // is freed here before the failure is reported, because the destructor does not run for an
  // object whose constructor is left by an exception.
  LanguageNode(const MessageSink& sink, const char* language, int16_t codePage) {
    uint16_t count = 0;
    if (GetLangInfoCP(&node_, language, &count, "", codePage == 437 ? 437 : 850) != 0 || node_ == nullptr) {
      FreeLangInfo(node_);
      q7bFail(sink, msgno::kDictionaryOfBooksLanguageIsNotInstalled, "%s", language);
    }
  }
  ~LanguageNode() { FreeLangInfo(node_); }
  // The destructor frees the node, so a copy would free it a second time.
  LanguageNode(const LanguageNode&) = delete;
  LanguageNode& operator=(const LanguageNode&) = delete;
  const LANGDATA& operator*() const { return *node_; }

 private:
  LANGDATA* node_ = nullptr;
};

class IndexWriter {
 public:
  IndexWriter(const IndexHeadingTexts& headings, ConverterState& state, FILE* out, const char* language)
      : headings_(headings), state_(state), g_(state.g), out_(out), language_(language),
        node_(state.sink, language, state.g.sCodePage) {}

  // The delimiter record comes first, then the first-level terms in list order, then the end
  // record. lastHeading is handed to each GetIdxHead call, and a group separator goes out before a
  // term unless the answer is kIdxSameGroup.
  void write(const IndexState& index) {
    put(std::string("cidelm ") + kDelimiter);
    int lastHeading = -1;
    for (const INDEXDATA* term = index.pixHead; term != nullptr; term = term->pixNext) {
      int heading = GetIdxHead(term->pszText, g_.sCodePage, language_, lastHeading);
      if (heading != kIdxSameGroup) put(std::string("cgpsep ") + kDelimiter + headingText(heading));
      writeTerm(*term, 1);
    }
    put("cendindex");
  }

 private:
  std::string headingText(int heading) const {
    // The book's own text wins even when it is empty; the language's text is used only when the
    // book has none. With both null the heading is empty, so no string is built from a null
    // pointer.
    auto either = [](const char* book, const char* language) { return std::string(book != nullptr ? book : language != nullptr ? language : ""); };
    switch (heading) {
      case kIdxSpecials: return either(headings_.spChars, (*node_).pSpChars);
      case kIdxNumerics: return either(headings_.numerics, (*node_).pNumerics);
      case kIdxCH: return "CH";
      case kIdxLL: return "LL";
      // Other headings are character codes: 65 becomes "A".
      default: return std::string(1, static_cast<char>(heading));
    }
  }

  // A term's record, then its sub-terms depth first. A first-level term
  // with sub-terms lists no topics of its own.
  void writeTerm(const INDEXDATA& term, int level) {
    std::string head = std::string("citerm ") + kDelimiter;
    std::string tail = std::string(1, kDelimiter) + static_cast<char>('0' + level);
    std::string text = term.pszText;
    // head takes 8 characters and tail 2, so a text longer than kIndexRecordLimit - 10 is cut.
    // Cutting the text and not the finished record keeps the delimiter and the level digit at its
    // end. The message quotes the text before the cut.
    if (head.size() + text.size() + tail.size() > output::kIndexRecordLimit) {
      convMessage(state_.sink, kCompDriver, msgno::kIndexEntryIsEnteredOneLevelHigherLevel, "%s", text.c_str());
      text.resize(output::kIndexRecordLimit - head.size() - tail.size());
    }
    std::string record = head + text + tail;
    if (level > 1 || term.pixChildHead == nullptr) appendTopics(record, term);
    put(record);
    for (const INDEXDATA* child = term.pixChildHead; child != nullptr; child = child->pixNext)
      writeTerm(*child, level + 1);
  }

  // Topics while the record stays below the limit; the first that does not
  // fit ends the list with message 5120.
  void appendTopics(std::string& record, const INDEXDATA& term) {
    for (const INDEXTOPIC* t = term.ptTopicHead; t != nullptr; t = t->ptNext) {
      // A topic without a key still adds its delimiter, with nothing after it.
      const char* key = t->pTopicNode->puzTopicKey != nullptr ? t->pTopicNode->puzTopicKey : "";
      std::string piece = std::string(1, kDelimiter) + key;
      if (record.size() + piece.size() > output::kIndexRecordLimit) {
        convMessage(state_.sink, kCompDriver, msgno::kIndexEntryIsEnteredOneLevelHigherLevel, "%s", term.pszText);
        return;
      }
      record += piece;
    }
  }

  void put(std::string record) {
    if (record.size() > output::kIndexRecordLimit) record.resize(output::kIndexRecordLimit);  // a book's long heading text
    PutLine(state_, record.c_str(), static_cast<int>(record.size()), out_);
  }

  const IndexHeadingTexts& headings_;
  ConverterState& state_;
  Q7Global& g_;
  FILE* out_;
  const char* language_;
  LanguageNode node_;
};

}  // namespace

// The writer is a temporary, so its language node is released before freeIndex runs. The index is
// freed once its records are written, so the caller cannot write it again.
int16_t Output_Index(IndexState& index, const IndexHeadingTexts& headings, ConverterState& state, FILE* out) {
  const char* language = state.g.puzLanguage != nullptr ? state.g.puzLanguage : "ENU";
  IndexWriter(headings, state, out, language).write(index);
  freeIndex(index);
  return 0;
}

}  // namespace qvx::conv

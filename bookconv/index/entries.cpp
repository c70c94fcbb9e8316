// Index entries: the language's rule, entering terms in collation order.
#include <cctype>
#include <cstring>
#include <iterator>
#include <string>

#include "ground/context/convmsg.h"
#include "index.h"
#include "qvx/codepage/codepage.h"
#include "qvx/msgnumbers.h"

namespace qvx::conv {
namespace {

// Ties a language code to the sorting rule its index terms are ordered by. Init_Index searches the
// table of these pairs.
struct RuleOfLanguage {
  const char* language;
  sortkey::Rule rule;
};
// Codes are matched exactly, case included. Each must have three characters, because Init_Index
// copies four bytes, the closing null among them.
constexpr RuleOfLanguage kRules[] = {
    {"ENU", sortkey::Rule::STD}, {"ENG", sortkey::Rule::STD}, {"DEU", sortkey::Rule::STD},
    {"DES", sortkey::Rule::STD}, {"FRC", sortkey::Rule::STD}, {"FRA", sortkey::Rule::STD},
    {"NLD", sortkey::Rule::STD}, {"NLB", sortkey::Rule::STD}, {"ITA", sortkey::Rule::STD},
    {"PTB", sortkey::Rule::STD}, {"PTG", sortkey::Rule::STD}, {"NOR", sortkey::Rule::NOR},
    {"NON", sortkey::Rule::NOR}, {"DAN", sortkey::Rule::DAN}, {"ESP", sortkey::Rule::ESP},
    {"SVE", sortkey::Rule::SNF}};

// The key of a text of the book's code page.
sortkey::Key keyOf(const std::string& text, const IndexState& index, const Q7Global& g) {
  // The text is first turned byte by byte into EBCDIC, the form the key builder is given here.
  // Keys can be compared meaningfully only when the same rule built them.
  const unsigned char* to500 = codepage::ebcdicTable(g.sCodePage);
  std::string ebcdic(text.size(), '\0');
  for (size_t i = 0; i < text.size(); ++i) ebcdic[i] = static_cast<char>(to500[static_cast<unsigned char>(text[i])]);
  return sortkey::CmnBuildSortKey(ebcdic, *index.rule);
}

std::string trimmed(const char* text) {
  std::string t = text != nullptr ? text : "";
  // The cast matters: isspace is undefined for negative char values, which bytes above 127 can be.
  auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  size_t end = t.size();
  while (end > 0 && space(t[end - 1])) --end;
  size_t start = 0;
  while (start < end && space(t[start])) ++start;
  return t.substr(start, end - start);
}

// The level an entry can go to: a level without its parent moves up.
int levelWithParent(const MessageSink& sink, const IndexState& index, int level, const std::string& text) {
  level = level < 1 ? 1 : level > 3 ? 3 : level;
  // Each step up sends its own message. A level 3 entry into an empty index goes to 2 and then to
  // 1, with two messages. Afterwards the parent pointers that Add_Index_Entry follows for the
  // returned level are not null.
  while ((level == 3 && (index.pixCurrent == nullptr || index.pixCurrent->pixChildCurrent == nullptr)) ||
         (level == 2 && index.pixCurrent == nullptr)) {
    convMessage(sink, kCompDriver, msgno::kIndexEntryIsEnteredOneLevelHigherLevel, "%s", text.c_str());
    --level;
  }
  return level;
}

void addTopic(IndexState& index, INDEXDATA& term, TopicNode* topic) {
  if (topic == nullptr) return;
  // Walking the links rather than the nodes lets an empty list and the end of a filled one be
  // handled alike. A topic already present is not added again, and the order of first reference is
  // kept.
  INDEXTOPIC** at = &term.ptTopicHead;
  for (; *at != nullptr; at = &(*at)->ptNext)
    if ((*at)->pTopicNode == topic) return;
  *at = index.pool.make<INDEXTOPIC>(INDEXTOPIC{nullptr, topic});
}

}  // namespace

int16_t Init_Index(IndexState& index, const char* language) {
  for (const RuleOfLanguage& r : kRules) {
    if (language != nullptr && std::strcmp(language, r.language) == 0) {
      std::memcpy(index.language, r.language, sizeof index.language);
      index.rule = &sortkey::keyRule(r.rule);
      return 0;
    }
  }
  return 1;
}

int16_t Add_Index_Entry(IndexState& index, int level, const char* text, TopicNode* topic, ConverterState& state) {
  const Q7Global& g = state.g;
  std::string t = trimmed(text);
  level = levelWithParent(state.sink, index, level, t);
  // The linked list and the key set chosen here belong to the same parent and must hold the same
  // terms in the same order.
  INDEXDATA* parent = level == 1 ? nullptr : level == 2 ? index.pixCurrent : index.pixCurrent->pixChildCurrent;
  INDEXDATA** list = parent == nullptr ? &index.pixHead : &parent->pixChildHead;
  TermSet& byKey = parent == nullptr ? index.terms : parent->children;

  sortkey::Key key = keyOf(t, index, g);
  bool found = false;
  INDEXDATA* before = Search_Index_List(byKey, key, found);
  INDEXDATA* term = before;
  if (!found) {
    term = index.pool.make<INDEXDATA>();
    term->pszText = index.pool.copy(t.c_str(), t.size());
    term->key = std::move(key);
    // The new term is linked right after its predecessor, or at the head when there is none. With
    // A and C in the list, B finds A, takes C as its next and becomes A's next.
    INDEXDATA** at = before == nullptr ? list : &before->pixNext;
    term->pixNext = *at;
    *at = term;
    // The set orders terms by their key, so the key must be in place before this insert and must
    // not change afterwards.
    byKey.insert(term);
  }
  addTopic(index, *term, topic);
  // A term that was already there becomes current too, so the deeper entries that follow go under
  // it.
  if (parent == nullptr)
    index.pixCurrent = term;
  else
    parent->pixChildCurrent = term;
  return 0;
}

int Compare_NLText(const char* a, const char* b, const IndexState& index, const Q7Global& g) {
  return sortkey::compareKeys(keyOf(a, index, g), keyOf(b, index, g));
}

INDEXDATA* Search_Index_List(const TermSet& list, const sortkey::Key& key, bool& found) {
  // This finds the first term not sorting before key. With keys 10, 20 and 30, a search for 25
  // stops at 30 and returns 20, and one for 5 returns null.
  auto at = list.lower_bound(key);
  found = at != list.end() && (*at)->key == key;
  if (found) return *at;
  return at == list.begin() ? nullptr : *std::prev(at);
}

bool Query_Index_Entries(const IndexState& index) { return index.pixHead != nullptr; }

void freeIndex(IndexState& index) {
  // The set points to terms in the pool, so both are emptied together. The language and rule stay
  // as they were.
  index.terms.clear();
  index.pool.clear();
  index.pixHead = index.pixCurrent = nullptr;
}

}  // namespace qvx::conv

// Finding attribute values in a tag, and the ordered attribute text lists.
#include "attrib.h"

#include <bit>
#include <cstring>
#include <strings.h>

#include "ground/words/tagindex.h"

namespace qvx::conv {

void AttribLists::add(int i, int16_t offset, int16_t length) {
  const uint64_t bit = uint64_t{1} << i;
  AttribLocNode*& head = list[static_cast<size_t>(i)];
  // The array of heads is not initialised, so a head may be read only once its bit is set. The
  // first node of a list gets nullptr as its successor instead of the stale head.
  head = AddAttribTree((used & bit) != 0 ? head : nullptr, offset, length);
  used |= bit;
}

void AttribLists::AttribFree(AttribLists& lists) {
  // The lists in use only, by their bits.
  for (uint64_t used = lists.used; used != 0; used &= used - 1) {
    // The lowest set bit gives the list number, and the loop step clears that bit: with used at
    // binary 1010, list 1 is freed and then list 3.
    AttribLocNode*& head = lists.list[static_cast<size_t>(std::countr_zero(used))];
    while (head != nullptr) {
      AttribLocNode* next = head->pNextNode;
      delete head;
      head = next;
    }
  }
  // The heads are not reset one by one. With the bits cleared, operator[] returns null for them,
  // and a second call, such as the destructor's, frees nothing.
  lists.used = 0;
}

AttribLocNode* AddAttribTree(AttribLocNode* list, int16_t offset, int16_t length) {
  return new AttribLocNode{offset, length, list};
}

namespace {

struct Span {
  size_t begin;
  size_t length;
  size_t next;  // where the scan goes on
};

// From a quote at `at`: the text up to the next single quote of the same
// kind (a doubled one stays in the value), without the quotes.
Span quoted(const unsigned char* line, size_t at, size_t end) {
  const unsigned char q = line[at];
  size_t i = at + 1;
  while (i < end) {
    if (line[i] == q) {
      if (i + 1 < end && line[i + 1] == q) {
        i += 2;
        continue;
      }
      break;
    }
    ++i;
  }
  // For 'it''s' with the opening quote at 0, the doubled quote at 3 and 4 is stepped over and the
  // scan stops at 6, giving begin 1, length 5, next 7. Without a closing quote the value runs to
  // end, and next is end too.
  return {at + 1, i - (at + 1), i < end ? i + 1 : end};
}

bool stops(unsigned char c, unsigned char tagEnd) { return c == ' ' || c == tagEnd; }

Span value(const unsigned char* line, size_t at, size_t end, unsigned char tagEnd) {
  // Inside quotes, blanks and the tag's end character belong to the value; without quotes either
  // one ends it.
  if (at < end && (line[at] == '\'' || line[at] == '"')) return quoted(line, at, end);
  size_t i = at;
  while (i < end && !stops(line[i], tagEnd)) ++i;
  return {at, i - at, i};
}

// An attribute of no known name: up to the next blank or end character,
// quoted parts passed over.
Span unknown(const unsigned char* line, size_t at, size_t end, unsigned char tagEnd) {
  size_t i = at;
  while (i < end && !stops(line[i], tagEnd)) i = (line[i] == '\'' || line[i] == '"') ? quoted(line, i, end).next : i + 1;
  return {at, i - at, i};
}

// Returns the first vocabulary entry that the text begins with, ignoring case, so the order of the
// vocabulary decides when several fit. The bound attr::kCount keeps the index below
// kOtherAttribList.
int matchingName(const char* at, const Q7UniStrings& uni) {
  for (int i = 0; i < uni.sNumUAttrib && i < attr::kCount; ++i) {
    const char* name = uni.ppuzUAttrib[i];
    if (mayBeginWith(at, name) && strncasecmp(at, name, std::strlen(name)) == 0) return i;
  }
  return -1;
}

}  // namespace

int16_t ParseAttrib(const char* line, int16_t offset, AttribLists& lists, const Q7UniStrings& uni,
                    const Q7Global& g) {
  const auto* text = reinterpret_cast<const unsigned char*>(line);
  const size_t end = std::strlen(line);
  const unsigned char tagEnd = tagEndChar(g);
  // A negative offset starts the scan at the beginning of the line.
  size_t pos = offset < 0 ? 0 : static_cast<size_t>(offset);
  while (pos < end) {
    if (text[pos] == ' ') {
      ++pos;
      continue;
    }
    if (text[pos] == tagEnd) return static_cast<int16_t>(pos + 1);
    const int name = matchingName(line + pos, uni);
    Span span = name >= 0 ? value(text, pos + std::strlen(uni.ppuzUAttrib[name]), end, tagEnd)
                          : unknown(text, pos, end, tagEnd);
    // Attributes without a known name are recorded too, in the spare list, with the span covering
    // the whole attribute, name included.
    const int listNo = name >= 0 ? name : kOtherAttribList;
    lists.add(listNo, static_cast<int16_t>(span.begin), static_cast<int16_t>(span.length));
    pos = span.next;
  }
  return static_cast<int16_t>(end);
}

std::string attribValue(const char* line, const AttribLists& lists, int name, bool* present) {
  const AttribLocNode* node = lists[name];
  // Lets the caller tell an attribute with an empty value from an absent one, since both return an
  // empty string.
  if (present != nullptr) *present = node != nullptr;
  if (node == nullptr) return {};
  // The text is as it stands in the line, so doubled quotes are still doubled; AddAttribInfoTree
  // is what reduces them.
  return std::string(line + node->sOffset, static_cast<size_t>(node->sLength));
}

AttribInfoNode* AddAttribInfoTree(RunPool& pool, AttribInfoNode* list, const char* text, int length) {
  std::string undone;
  for (int i = 0; i < length; ++i) {
    const char c = text[i];
    undone += c;
    // Skips the second of a pair, so a''b becomes a'b and three quotes in a row become two.
    if ((c == '\'' || c == '"' || c == '\\') && i + 1 < length && text[i + 1] == c) ++i;
  }
  auto* node = static_cast<AttribInfoNode*>(pool.allocate(sizeof(AttribInfoNode)));
  node->pAttribText = pool.copy(undone.c_str());
  if (list == nullptr) return node;
  // Walks to the tail to keep the order of arrival, where AddAttribTree puts the newest first. The
  // head is returned, and the caller must store it because an empty list gets a new one.
  AttribInfoNode* last = list;
  while (last->pNextNode != nullptr) last = last->pNextNode;
  last->pNextNode = node;
  return list;
}

}  // namespace qvx::conv

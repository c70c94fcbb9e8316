// Function 25: analyses a first word and generates, for each of its base-form
// entries, the forms of a second word with the same category type and
// descriptors; answers the distinct forms found.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "context/context.h"
#include "driver.h"
#include "qvx/lexkern/status.h"

namespace qvx::lex {
namespace {

using namespace morphfmt;

constexpr uint8_t kContinues = 128;
// An entry's further descriptors are dropped: of 25, the first 20 are kept, and with the zero end
// the list takes 84 bytes.
constexpr size_t kMaxNodeDescriptors = 20;

// One base-form entry of the first word.
struct Node {
  uint8_t type;
  std::vector<uint8_t> descriptors;  // 4 bytes each, then an all-zero end
};

// The reply walked by its counts and lengths; false when it is shorter
// than its counts say.
struct ReplyWalk {
  const uint8_t* p;
  size_t left;
  // Compares n with what is left before moving, so a failed take leaves the cursor where it was.
  // The pointer handed out lies inside the reply area and holds only until that area is written
  // again.
  bool take(size_t n, const uint8_t*& at) {
    if (n > left) return false;
    at = p;
    p += n;
    left -= n;
    return true;
  }
  bool byte(uint8_t& b) {
    const uint8_t* at;
    if (!take(1, at)) return false;
    b = *at;
    return true;
  }
  // Reads a length byte and that many bytes; a null `out` just steps over the word.
  bool word(std::string* out) {
    uint8_t n;
    const uint8_t* at;
    if (!byte(n) || !take(n, at)) return false;
    if (out) out->assign(reinterpret_cast<const char*>(at), n);
    return true;
  }
};

// Reads the layout that function 17 writes: the word, an entry count, then per entry a 12-byte
// head, the counted forms and the counted descriptors. The forms are only stepped over. On false,
// `nodes` may already hold the entries read so far.
bool analysisNodes(const uint8_t* reply, size_t used, std::vector<Node>& nodes) {
  ReplyWalk w{reply, used};
  uint8_t entries;
  if (!w.word(nullptr) || !w.byte(entries)) return false;
  for (int e = 0; e < entries; ++e) {
    const uint8_t* head;
    uint8_t forms, count;
    if (!w.take(12, head) || !w.byte(forms)) return false;
    for (int f = 0; f < forms; ++f)
      if (!w.word(nullptr)) return false;
    const uint8_t* rows;
    if (!w.byte(count) || !w.take(size_t{count} * kDescriptorSize, rows)) return false;
    Node node{head[kTagSize], {}};
    size_t kept = count < kMaxNodeDescriptors ? count : kMaxNodeDescriptors;
    node.descriptors.assign(rows, rows + kept * kDescriptorSize);
    // The added bytes are the zero end, so an entry without descriptors still gives a list of one
    // all-zero descriptor.
    node.descriptors.resize(node.descriptors.size() + kDescriptorSize, 0);
    nodes.push_back(std::move(node));
  }
  return true;
}

// Here each entry holds groups: a 2-byte number, counted words and counted descriptors.
// `collected` is shared by all calls, so a form already found for an earlier entry is not added
// again, and the order is that of first finding.
bool generatedWords(const uint8_t* reply, size_t used, std::vector<std::string>& collected) {
  ReplyWalk w{reply, used};
  uint8_t entries;
  if (!w.word(nullptr) || !w.byte(entries)) return false;
  for (int e = 0; e < entries; ++e) {
    const uint8_t* head;
    uint8_t groups;
    if (!w.take(12, head) || !w.byte(groups)) return false;
    for (int g = 0; g < groups; ++g) {
      const uint8_t* number;
      uint8_t words, count;
      if (!w.take(2, number) || !w.byte(words)) return false;
      for (int k = 0; k < words; ++k) {
        std::string text;
        if (!w.word(&text)) return false;
        if (std::find(collected.begin(), collected.end(), text) == collected.end()) collected.push_back(text);
      }
      // The descriptors are not used, but must be stepped over to reach the next group.
      const uint8_t* rows;
      if (!w.byte(count) || !w.take(size_t{count} * kDescriptorSize, rows)) return false;
    }
  }
  return true;
}

// The elements of a word: the first and those it continues into.
uint16_t wordLength(const LX_ELEMENT* elements, uint16_t from, uint16_t count) {
  // With the flag on elements 0 and 1 of 4, n grows to 3. The bound on count keeps a flagged last
  // element from reading past the list.
  uint16_t n = 1;
  while (from + n < count && (elements[from + n - 1].lx_input_f & kContinues)) ++n;
  return n;
}

std::string elementText(const LX_ELEMENT* elements, uint16_t count) {
  std::string text;
  for (uint16_t i = 0; i < count; ++i)
    if (elements[i].lx_data_p) text.append(reinterpret_cast<const char*>(elements[i].lx_data_p), elements[i].lx_data_len);
  return text;
}

uint16_t putText(ReplyCursor& c, const std::string& text) {
  if (text.size() > 255) return kRcReplyFull;
  uint16_t rc = putReplyByte(c, static_cast<uint8_t>(text.size()));
  if (rc == kRcOk) rc = putReplyBytes(c, reinterpret_cast<const uint8_t*>(text.data()), text.size());
  return rc;
}

uint16_t writeBoth(LX_CB& cb, const std::string& first, const std::string& second,
                   const std::vector<std::string>& forms) {
  cb.lx_reply_used = 0;
  ReplyCursor c{static_cast<uint8_t*>(cb.lx_reply_p), cb.lx_reply_size, &cb.lx_reply_used};
  // The count has one byte: 256 forms would be written as 0.
  if (forms.size() > 255) return kRcReplyFull;
  uint16_t rc = putText(c, first);
  if (rc == kRcOk) rc = putText(c, second);
  if (rc == kRcOk) rc = putReplyByte(c, static_cast<uint8_t>(forms.size()));
  for (size_t i = 0; rc == kRcOk && i < forms.size(); ++i) rc = putText(c, forms[i]);
  return rc;
}

uint16_t generateForNodes(LX_CB& cb, Context& ctx, const std::vector<Node>& nodes,
                          std::vector<std::string>& collected) {
  uint16_t rc = kRcOk;
  for (size_t i = 0; i < nodes.size() && rc == kRcOk; ++i) {
    // The control block borrows the node's bytes, so `nodes` must outlive the call; the caller
    // puts its own pointer back afterwards.
    cb.lx_morph_mask_inp = const_cast<uint8_t*>(nodes[i].descriptors.data());
    cb.lx_morph_pos = nodes[i].type;
    rc = NlpMorphGenerate(cb, ctx, 0);
    if (rc == kRcOk && !generatedWords(static_cast<const uint8_t*>(cb.lx_reply_p), cb.lx_reply_used, collected))
      rc = kRcUnexpected;
    // An entry that yields no form does not end the request, as another may; other failures stop
    // the loop.
    if (rc == kRcNoBaseForm || rc == kRcFormId) rc = kRcOk;
  }
  return rc;
}

}  // namespace

// Runs both steps through the caller's own control block, narrowed to one word at a time. The
// nodes and forms are copied out because each step writes its reply over the same area.
uint16_t NlpMorphBoth(LX_CB& cb, Context& ctx) {
  if (!cb.lx_reply_p) return kRcNoReplyArea;
  if (cb.lx_elements_ct < 2 || !cb.lx_elements_p) return kRcCombinedElements;
  LX_ELEMENT* elements = cb.lx_elements_p;
  uint16_t count = cb.lx_elements_ct;
  uint16_t firstCount = wordLength(elements, 0, count);
  // The first word took every element, so there is no second one.
  if (firstCount >= count) return kRcCombinedElements;
  uint16_t secondCount = wordLength(elements, firstCount, count);
  LXT_PBITMASK mask = cb.lx_morph_mask_inp;
  uint8_t pos = cb.lx_morph_pos;

  cb.lx_elements_ct = firstCount;
  uint16_t rc = NlpMorphAnalyse(cb, ctx, cb.lx_sent_begin_f);
  std::vector<Node> nodes;
  if (rc == kRcOk && !analysisNodes(static_cast<const uint8_t*>(cb.lx_reply_p), cb.lx_reply_used, nodes))
    rc = kRcUnexpected;
  if (rc == kRcOk && nodes.empty()) rc = kRcNoBaseForm;
  std::vector<std::string> collected;
  if (rc == kRcOk) {
    cb.lx_elements_p = elements + firstCount;
    cb.lx_elements_ct = secondCount;
    rc = generateForNodes(cb, ctx, nodes, collected);
  }
  // Reached on success and failure alike: from the first change to the block up to here nothing
  // returns early, so the caller gets its fields back.
  cb.lx_elements_p = elements;
  cb.lx_elements_ct = count;
  cb.lx_morph_mask_inp = mask;
  cb.lx_morph_pos = pos;
  cb.lx_reply_used = 0;
  if (rc != kRcOk) return rc;
  // Happens when every entry was passed over or gave no words.
  if (collected.empty()) return kRcNoBaseForm;
  return writeBoth(cb, elementText(elements, firstCount), elementText(elements + firstCount, secondCount),
                   collected);
}

}  // namespace qvx::lex

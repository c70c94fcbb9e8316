// The two text-iterator routine sets: set 2 walks an element list, set 1 a
// plain string; both join double-byte characters by the lead-byte class and
// the shift-out state.
#include "textiter.h"

#include "context/context.h"
#include "qvx/lexkern/status.h"
#include "services/lexalloc.h"

namespace qvx::lex {
namespace {

// Steps through text one character at a time behind two interchangeable tables of routines, so
// each slot must mean the same in both. Opening points the iterator at the caller's memory without
// copying it, so that memory must outlive the iterator. Every text character then goes through
// readChar, which decides its width, moves the offset and records the current and previous
// character. Shift state and the breaker's history sit in the flags word, so they carry over from
// one element to the next and travel with a saved position.
constexpr unsigned char kShiftOut = 14;
constexpr unsigned char kShiftIn = 15;
// Iterator flags that travel with a saved position: whether a character was
// read yet, and whether it was a double-byte one (the breaker's width test).
constexpr uint32_t kIterHasChar = 8;
constexpr uint32_t kIterWide = 16;

TextIter* openIter(TextIter* reuse, const void* text, size_t count, const uint8_t* classes,
                   uint32_t flags, bool elements) {
  // A block passed in is reused and wiped below; otherwise one is allocated here, to be released
  // by closeTextIter. A failed allocation gives null, which both open routines pass on.
  TextIter* it = reuse ? reuse : static_cast<TextIter*>(lexCalloc(sizeof(TextIter)));
  if (!it) return nullptr;
  *it = {};
  if (elements)
    it->elements = static_cast<const LX_ELEMENT*>(text);
  else
    it->text = static_cast<const unsigned char*>(text);
  it->count = count;
  it->classes = classes;
  // The mask drops kIterHasChar and kIterWide, so breakerAnswer has no earlier character to
  // compare the first one with.
  it->flags = flags & (kIterMixed | kIterBreakerSteps | kIterShiftOut);
  return it;
}

// The bytes of the element the iterator reads next, or null with the answer.
struct Span {
  const unsigned char* data;
  size_t length;
  uint8_t type;
};

bool isDoubleByte(const TextIter& it, unsigned char byte) {
  // Inside shift-out the lead-byte classes are not consulted: every byte but shift-in starts a
  // pair. Shift-in has to stay single, or it would be joined to the byte after it and noteShift
  // would not get to end the state.
  if ((it.flags & kIterMixed) && (it.flags & kIterShiftOut)) return byte != kShiftIn;
  return it.classes && it.classes[byte] == kClassLeadByte;
}

void noteShift(TextIter& it, unsigned char byte) {
  if (byte == kShiftOut) it.flags |= kIterShiftOut;
  if (byte == kShiftIn) it.flags &= ~kIterShiftOut;
}

void setCurrent(TextIter& it, uint32_t ch, size_t element, const unsigned char* at) {
  it.previous = it.currentChar;
  it.currentChar = ch;
  it.currentElement = element;
  it.currentAddr = at;
}

// In breaker mode, a character that starts a later element or differs in
// width from the one before answers the split code.
uint16_t breakerAnswer(TextIter& it, size_t start, size_t element, bool wide) {
  bool had = (it.flags & kIterHasChar) != 0;
  bool wasWide = (it.flags & kIterWide) != 0;
  it.flags = (it.flags | kIterHasChar) & ~kIterWide;
  if (wide) it.flags |= kIterWide;
  if (!(it.flags & kIterBreakerSteps) || !had) return kRcOk;
  // The split code does not mean that nothing was read. With 0x41 followed by the pair 0x81 0x40
  // in one element, the second read finds wide true and wasWide false and answers split, yet
  // 0x8140 is already consumed and current.
  return (start == 0 && element > 0) || wide != wasWide ? kIterSplitChar : kRcOk;
}

// Reads one character from data[offset]; a double-byte character whose trail
// byte is not in the span answers the split code.
uint16_t readChar(TextIter& it, const Span& span, size_t element) {
  const unsigned char* at = span.data + it.offset;
  size_t start = it.offset;
  unsigned char byte = *at;
  if (isDoubleByte(it, byte)) {
    // With length 3 and offset 2, a lead byte has no trail byte: it is delivered alone and the
    // offset becomes 3, so the next read leaves the span. This answer does not depend on breaker
    // mode and leaves the width history alone.
    if (it.offset + 1 >= span.length) {
      it.offset = span.length;
      setCurrent(it, byte, element, at);
      return kIterSplitChar;
    }
    it.offset += 2;
    setCurrent(it, static_cast<uint32_t>(byte) << 8 | at[1], element, at);
    return breakerAnswer(it, start, element, true);
  }
  it.offset += 1;
  noteShift(it, byte);
  setCurrent(it, byte, element, at);
  return breakerAnswer(it, start, element, false);
}

uint16_t nextInList(TextIter& it, uint32_t& ch) {
  while (it.element < it.count) {
    const LX_ELEMENT& e = it.elements[it.element];
    // Tested before the data pointer, so a non-text element may have null data. It bypasses
    // breakerAnswer and leaves the width history as it was.
    if (e.lx_type != 1) {  // a non-text element is one character 0
      setCurrent(it, 0, it.element, nullptr);
      ++it.element;
      it.offset = 0;
      ch = 0;
      return kRcOk;
    }
    // The position does not move here, so a repeated call gives the same answer.
    if (!e.lx_data_p && e.lx_data_len > 0) {
      ch = 0;
      return kRcNoData;
    }
    if (it.offset < e.lx_data_len) {
      uint16_t rc = readChar(it, Span{e.lx_data_p, e.lx_data_len, 1}, it.element);
      ch = it.currentChar;
      return rc;
    }
    // Reached for an empty element as well as a finished one; the offset must restart at 0 with
    // each new element.
    ++it.element;
    it.offset = 0;
  }
  setCurrent(it, 0, it.count, nullptr);
  ch = 0;
  return kRcEndOfText;
}

uint16_t nextInString(TextIter& it, uint32_t& ch) {
  if (!it.text && it.count > 0) {
    ch = 0;
    return kRcNoData;
  }
  if (it.offset >= it.count) {
    setCurrent(it, 0, 0, nullptr);
    ch = 0;
    return kRcEndOfText;
  }
  uint16_t rc = readChar(it, Span{it.text, it.count, 1}, 0);
  ch = it.currentChar;
  return rc;
}

TextIter* openList(TextIter* reuse, const void* text, size_t count, const uint8_t* classes,
                   uint32_t flags) {
  TextIter* it = openIter(reuse, text, count, classes, flags, true);
  if (it && count > 0) {
    const LX_ELEMENT& first = it->elements[0];
    if (first.lx_data_p && first.lx_data_len > 0 && first.lx_data_p[0] == kShiftOut)
      it->flags |= kIterShiftOut;
  }
  return it;
}

TextIter* openString(TextIter* reuse, const void* text, size_t count, const uint8_t* classes,
                     uint32_t flags) {
  TextIter* it = openIter(reuse, text, count, classes, flags, false);
  if (it && it->text && count > 0 && it->text[0] == kShiftOut) it->flags |= kIterShiftOut;
  return it;
}

void save(const TextIter& it, IterPosition& pos) {
  // The flags are saved because the bytes alone do not tell whether the position lies inside
  // shift-out.
  pos = {static_cast<uint32_t>(it.element), static_cast<uint32_t>(it.offset), it.flags,
         it.previous};
}

void restore(TextIter& it, const IterPosition& pos) {
  // The current character, its element and its address are not part of a position; they keep the
  // values of the last read until the next one.
  it.element = pos.element;
  it.offset = pos.offset;
  it.flags = pos.flags;
  it.previous = pos.previous;
}

int listAtEnd(const TextIter& it) {
  for (size_t e = it.element; e < it.count; ++e) {
    const LX_ELEMENT& el = it.elements[e];
    // The offset counts only in the element being read; later ones start at 0. With offset 3 of 3
    // and only empty text elements following, the answer is 1, although the iterator has not
    // stepped on. A remaining non-text element still counts as a character.
    if (el.lx_type != 1 || (e == it.element ? it.offset : 0) < el.lx_data_len) return 0;
  }
  return 1;
}
int stringAtEnd(const TextIter& it) { return it.offset >= it.count ? 1 : 0; }
uint32_t previous(const TextIter& it) { return it.previous; }
const unsigned char* position(const TextIter& it) { return it.currentAddr; }
uint8_t listElementType(const TextIter& it) {
  // At the end of the list nextInList sets currentElement to count, which gives type 0 here and
  // keeps the index in range.
  return it.currentElement < it.count ? it.elements[it.currentElement].lx_type : 0;
}
uint8_t stringElementType(const TextIter&) { return 1; }
uint32_t listCurrent(const TextIter& it) {
  return listElementType(it) == 1 ? it.currentChar : 0;
}
uint32_t stringCurrent(const TextIter& it) { return it.currentChar; }

}  // namespace

const IterRoutines kIterSet1 = {openString, save,     restore,  nextInString,      stringAtEnd,
                                previous,   position, stringElementType, stringCurrent};
const IterRoutines kIterSet2 = {openList, save,     restore,  nextInList,      listAtEnd,
                                previous, position, listElementType, listCurrent};

void closeTextIter(TextIter* it) { lexFree(it); }

// Only switches the table; an iterator already open is not reopened. Since openIter fills either
// elements or text, an iterator must be read with the set that opened it.
uint16_t NlpSetTextIter(uint16_t handle, int set) {
  Context* ctx = findContext(handle);
  if (!ctx) return kRcNoContext;
  if (!ctx->iter) return kRcOk;
  ctx->iter->set = set;
  if (set == 1) ctx->iter->routines = &kIterSet1;
  if (set == 2) ctx->iter->routines = &kIterSet2;
  return kRcOk;
}

}  // namespace qvx::lex

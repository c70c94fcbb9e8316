// Building and freeing the converter's vocabulary.
#include "vocab.h"

#include <cstring>

#include "ground/context/convmsg.h"
#include "ground/context/convstate.h"
#include "qvx/qvxmem.h"
#include "unistr.h"
#include "qvx/msgnumbers.h"

namespace qvx::conv {

namespace {

// Turns the word lists of vocab.h into static tables and copies them into a conversion's own
// Q7UniStrings. BuildUniStrings opens the string service if needed, fills the seven arrays through
// copyTable and closes the service; FreeUniStrings gives the memory back and leaves the record
// ready for another build.
#define QVX_CONV_TABLE_ENTRY(name, word) word,
const char* const kBlockTags[] = {QVX_CONV_BLOCK_TAGS(QVX_CONV_TABLE_ENTRY)};
const char* const kInlineTags[] = {QVX_CONV_INLINE_TAGS(QVX_CONV_TABLE_ENTRY)};
const char* const kP2Words[] = {QVX_CONV_P2_WORDS(QVX_CONV_TABLE_ENTRY)};
const char* const kTagEnds[] = {QVX_CONV_TAG_ENDS(QVX_CONV_TABLE_ENTRY)};
const char* const kEndMarks[] = {QVX_CONV_END_MARKS(QVX_CONV_TABLE_ENTRY)};
const char* const kMiscWords[] = {QVX_CONV_MISC_WORDS(QVX_CONV_TABLE_ENTRY)};
const char* const kAttributes[] = {QVX_CONV_ATTRIBUTES(QVX_CONV_TABLE_ENTRY)};
#undef QVX_CONV_TABLE_ENTRY

// A word added to a list or taken from it must be matched by its count here, or the build stops.
static_assert(blk::kCount == 73 && inl::kCount == 41 && p2::kCount == 3 && tend::kCount == 2 &&
              etag::kCount == 1 && misc::kCount == 183 && attr::kCount == 44);

// The table's size N comes from the array type, so it cannot disagree with the list. The count
// rises after each copy and thus covers finished words only.
template <size_t N>
void copyTable(int32_t token, const char* const (&table)[N], char**& words, int16_t& count) {
  words = static_cast<char**>(BMS_Calloc(N, sizeof(char*), __FILE__, __LINE__));
  count = 0;
  for (const char* word : table) {
    words[count] = static_cast<char*>(BMS_Malloc(std::strlen(word) + 1, __FILE__, __LINE__));
    Scm_Xincpy(token, words[count], word);
    ++count;
  }
}

void freeTable(char**& words, int16_t& count) {
  if (words != nullptr) {
    for (int16_t i = 0; i < count; ++i) BMS_Free(words[i], __FILE__, __LINE__);
    BMS_Free(words, __FILE__, __LINE__);
  }
  // Back to null, so a second call frees nothing and BuildUniStrings sees an unbuilt vocabulary.
  words = nullptr;
  count = 0;
}

}  // namespace

int16_t BuildUniStrings(ConverterState& state) {
  Q7UniStrings& s = state.uni;
  // The first array filled stands for all seven.
  if (s.ppuzUNILVerb != nullptr) return 0;
  int32_t& token = state.lToken;
  if (token == 0) {
    if (int32_t rc = Scm_Sopen(200, 437, "ephu*.tab", &token)) q7bFail(state.sink, msgno::kStringServiceOfBookConverterCannotBeOpened, "%d", rc);
  }
  copyTable(token, kBlockTags, s.ppuzUNILVerb, s.sNumNILVerb);
  copyTable(token, kInlineTags, s.ppuzUILVerb, s.sNumILVerb);
  copyTable(token, kP2Words, s.ppuzUP2Verb, s.sNumP2Verb);
  for (int16_t i = 0; i < s.sNumP2Verb; ++i) {
    const auto* word = reinterpret_cast<const unsigned char*>(s.ppuzUP2Verb[i]);
    // "chdlevel " gives 0x6368: "c" is 0x63 and "h" is 0x68.
    s.ausP2Start[i] = word[0] != '\0' && word[1] != '\0' ? foldedPair(word[0], word[1]) : 0;
  }
  copyTable(token, kTagEnds, s.ppuzUTEnd, s.sNumUTEnd);
  copyTable(token, kEndMarks, s.ppuzUETag, s.sNumUETag);
  copyTable(token, kMiscWords, s.ppuzUMisc, s.sNumUMisc);
  copyTable(token, kAttributes, s.ppuzUAttrib, s.sNumUAttrib);
  int32_t rc = Scm_Sclose(token);
  // Cleared through the reference to state.lToken before rc is looked at, so the token is 0 even
  // when closing fails. This also ends a service the caller had opened.
  token = 0;
  if (rc != 0) q7bFail(state.sink, msgno::kStringServiceOfBookConverterCannotBeClosed, "%d", rc);
  return 0;
}

void FreeUniStrings(Q7UniStrings& s) {
  freeTable(s.ppuzUNILVerb, s.sNumNILVerb);
  freeTable(s.ppuzUILVerb, s.sNumILVerb);
  freeTable(s.ppuzUP2Verb, s.sNumP2Verb);
  freeTable(s.ppuzUTEnd, s.sNumUTEnd);
  freeTable(s.ppuzUETag, s.sNumUETag);
  freeTable(s.ppuzUMisc, s.sNumUMisc);
  freeTable(s.ppuzUAttrib, s.sNumUAttrib);
}

}  // namespace qvx::conv

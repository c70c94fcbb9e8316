// The tokenizer's language set-up: the handler, its row, the vowel code
// table, the sentence-end code and the East Asian segmenters' blocks.
#include <algorithm>
#include <iterator>

#include "analysis/handlers/handlers.h"
#include "analysis/ja/japanese.h"
#include "analysis/state.h"
#include "analysis/zh/chinese.h"
#include "context/context.h"
#include "qvx/lexkern/status.h"
#include "tokenizer.h"

namespace qvx::lex {
namespace {

// Prepares the tokenizer for a language by choosing its handler, handler row, vowel table and
// sentence-end code, and by allocating work buffers for the Chinese and Japanese segmenters when
// they are first needed. The set-up is kept in the context and switched as a whole, so a failed
// allocation leaves the previous language in force. Segmenter blocks survive a change of language
// and are released by the free functions at the end, which also close the tokenizer's iterator.
constexpr uint16_t kQuestionMark = 117;
constexpr uint16_t kGreekQuestionMark = 80;  // the semicolon

constexpr uint8_t kVowelCodes[36] = {1,  5,  9, 15, 21, 25, 1, 5, 9, 15, 21, 1,
                                     5,  9,  15, 21, 1, 5,  9, 15, 21, 25, 3, 1,
                                     14, 15, 1,  1,  0, 0,  15, 4, 1, 0,  0, 0};

constexpr uint16_t kVowelLanguages[] = {2168, 3820, 4714,  4839,  4841,  5991,  5997,
                                        6011, 6156, 7011,  7013,  9771,  14034, 14122,
                                        14134, 16072, 16077, 17919, 18835};
constexpr uint16_t kChinese[] = {4029, 4030};
constexpr uint16_t kEastAsian[] = {4029, 4030, 10564, 11438};

// A linear search, so the lists need no order; the array size is deduced, so an id can be added
// without changing a count.
template <size_t N>
bool among(const uint16_t (&ids)[N], uint16_t id) {
  return std::find(std::begin(ids), std::end(ids), id) != std::end(ids);
}

// The Japanese segmenter's buffers, in the order it knows them.
struct JapaneseBlock {
  uint32_t headSize;  // 128
  uint8_t* head;
  uint32_t entryCount;  // 64 entries of 20 bytes
  uint8_t* entries;
  uint8_t* work;  // 2400 bytes
  uint8_t* candidates;  // 200 entries of 15 bytes
  uint16_t candidateCount;
  uint8_t* lattice;  // 6800 bytes
};

void* take(Context& ctx, const char* name, size_t size) {
  uint16_t rc = 0;
  // The engine's code is dropped: callers test for null and report kRcNoMemory.
  return ctx.ops->engine.alloc(ctx, name, size, &rc);
}
void give(Context& ctx, void* block) {
  // Accepting null lets the free functions clean up a block that was only partly built.
  if (block) ctx.ops->engine.free(block);
}

uint16_t makeJapaneseBlock(Context& ctx, TokLanguage& lang) {
  if (lang.japanese) return kRcOk;
  auto* block = static_cast<JapaneseBlock*>(take(ctx, "JPNBLOCK", sizeof(JapaneseBlock)));
  if (!block) return kRcNoMemory;
  *block = {};
  // Stored before the buffers are allocated, because NlpFreeJpnBlock finds the block through the
  // context. After this function lang.japanese is either complete or null.
  lang.japanese = block;
  block->headSize = 128;
  block->head = static_cast<uint8_t*>(take(ctx, "JPNHEAD", 128));
  block->entryCount = 64;
  block->entries = static_cast<uint8_t*>(take(ctx, "JPNENTRY", 64 * 20));
  block->work = static_cast<uint8_t*>(take(ctx, "JPNWORK", 2400));
  block->candidates = static_cast<uint8_t*>(take(ctx, "JPNCAND", 200 * 15));
  block->candidateCount = 200;
  block->lattice = static_cast<uint8_t*>(take(ctx, "JPNLATT", 6800));
  if (block->head && block->entries && block->work && block->candidates && block->lattice)
    return kRcOk;
  NlpFreeJpnBlock(ctx);
  return kRcNoMemory;
}

uint16_t makeChineseBlock(Context& ctx, TokLanguage& lang) {
  if (!lang.chinese) {
    auto* block = static_cast<ChineseBlock*>(take(ctx, "CHNBLOCK", sizeof(ChineseBlock)));
    if (!block) return kRcNoMemory;
    *block = {};
    lang.chinese = block;
  }
  auto* block = static_cast<ChineseBlock*>(lang.chinese);
  // A capacity other than 0 tells that all the buffers exist, which is why it is set only after
  // the three allocations have succeeded. The header can outlive its buffers, and the next call
  // then fills it again.
  if (block->textCapacity != 0) return kRcOk;
  block->text = static_cast<uint8_t*>(take(ctx, "CHNFIRST", kChineseTextStart));
  block->work = static_cast<uint8_t*>(take(ctx, "CHNSECND", kChineseTextStart));
  block->candidates = static_cast<ChineseCandidate*>(
      take(ctx, "CHNENTRY", kChineseCandidateStart * sizeof(ChineseCandidate)));
  if (block->text && block->work && block->candidates) {
    block->textCapacity = kChineseTextStart;
    block->candidateCapacity = kChineseCandidateStart;
    return kRcOk;
  }
  // The 0 frees the buffers that were obtained and keeps the zeroed header for another try.
  NlpFreeTokLanguage(ctx, 0);
  return kRcNoMemory;
}

}  // namespace

bool isEastAsian(uint16_t language) { return among(kEastAsian, language); }

uint16_t NlpSetTokLanguage(Context& ctx, uint16_t language) {
  if (!ctx.analysis) return kRcNoHandler;
  TokLanguage& lang = ctx.analysis->language;
  // The handler is tested too, so that a context not yet set up does not pass for one whose id
  // happens to match.
  if (lang.handler && lang.id == language) return kRcOk;
  const TokLanguage before = lang;
  lang.id = language;
  lang.vowelCodes = nullptr;
  lang.stateWord = 0;
  lang.sentenceEnd = kQuestionMark;
  lang.handler = NlpHandleLanguage;
  uint16_t rc = kRcOk;
  if (among(kVowelLanguages, language)) {
    lang.vowelCodes = kVowelCodes;
  } else if (language == kLangGreek) {
    lang.sentenceEnd = kGreekQuestionMark;
    lang.vowelCodes = kVowelCodes;
  } else if (among(kChinese, language)) {
    rc = makeChineseBlock(ctx, lang);
    lang.handler = NlpChineseHandler;
  } else if (language == kLangJapanese) {
    rc = makeJapaneseBlock(ctx, lang);
    lang.handler = NlpJapaneseHandler;
  }
  lang.handlerRow = NlpHandlerRowOf(language);
  // A failed block leaves the set-up in force as it was (with the blocks
  // that exist), so the next request tries again.
  if (rc != kRcOk) {
    // The copy in before may be older than the blocks: a first Chinese request that fails leaves a
    // new header which the copy does not know, and restoring the copy alone would lose it.
    void* japanese = lang.japanese;
    void* chinese = lang.chinese;
    lang = before;
    lang.japanese = japanese;
    lang.chinese = chinese;
  }
  return rc;
}

// Releases the Chinese block only; handler, id and tables stay as they are. With whole 0 the
// header remains, zeroed, so its capacity of 0 makes makeChineseBlock allocate afresh.
void NlpFreeTokLanguage(Context& ctx, int whole) {
  if (!ctx.analysis) return;
  TokLanguage& lang = ctx.analysis->language;
  auto* block = static_cast<ChineseBlock*>(lang.chinese);
  if (!block) return;
  give(ctx, block->text);
  give(ctx, block->work);
  give(ctx, block->candidates);
  *block = {};
  if (!whole) return;
  give(ctx, block);
  lang.chinese = nullptr;
}

void NlpFreeJpnBlock(Context& ctx) {
  if (!ctx.analysis) return;
  TokLanguage& lang = ctx.analysis->language;
  auto* block = static_cast<JapaneseBlock*>(lang.japanese);
  if (!block) return;
  for (void* buffer : {static_cast<void*>(block->head), static_cast<void*>(block->entries),
                       static_cast<void*>(block->work), static_cast<void*>(block->candidates),
                       static_cast<void*>(block->lattice)})
    give(ctx, buffer);
  give(ctx, block);
  // Cleared so that a second call does nothing and a later Japanese request builds a new block.
  lang.japanese = nullptr;
}

void NlpFreeTokenizer(Context& ctx) {
  NlpFreeTokLanguage(ctx, 1);
  NlpFreeJpnBlock(ctx);
  TokState& st = ctx.analysis->tokenizer;
  // Closed before the state is reset, since the state holds the pointer to the iterator. The reset
  // also forgets the remembered token positions and the element writer, so a continuation request
  // is then refused until a text is opened again.
  if (st.iter) ctx.ops->engine.iterClose(st.iter);
  st = {};
}

}  // namespace qvx::lex

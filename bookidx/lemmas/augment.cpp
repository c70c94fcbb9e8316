// The first half of the index phase: normalised words and lemmas.
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "sort/collate.h"
#include "lemmas.h"
#include "reader/reader.h"
#include "sort/sorts.h"
#include "reader/vocabulary.h"

namespace qvx::bookidx {

namespace {
constexpr const char* kModule = "BLDINDEX";
constexpr size_t kMaxWord = 63;               // the reader's longest word
constexpr size_t kFirstPairs = 32768 / sizeof(LemmaPair);
constexpr size_t kMorePairs = 2048;
constexpr uint16_t kMorphology = 17;
constexpr int kLexDamaged = 9, kLexUnknownLevel = 125;  // the library's answers to activation

size_t textLength(const unsigned char* text) {
  return std::strlen(reinterpret_cast<const char*>(text));
}

// text folded to small letters into out (room for kMaxWord + 1); false when
// the text is longer than a word.
bool foldLower(const unsigned char* text, size_t len, unsigned char* out) {
  if (len > kMaxWord) return false;
  for (size_t i = 0; i < len; ++i) out[i] = kFoldLower[text[i]];
  out[len] = 0;
  return true;
}

bool allSmall(const unsigned char* text) {
  if (*text == 0) return false;
  for (; *text != 0; ++text)
    if (!isSmallOnly(*text)) return false;
  return true;
}

// The texts lie where the reader met them, so a walk in the list's order
// reads them at random: each is asked for a few words ahead.
constexpr int32_t kWordsAhead = 8;

void addNormalWords(XG& xg) {
  const int32_t entries = xg.unique;
  int32_t added = 0;
  // The words kWordsAhead on are folded first, and the word index is asked
  // for their slots meanwhile: its look-ups miss the cache otherwise.
  struct Folded {
    unsigned char text[kMaxWord + 1];
    size_t len;
    bool ask;  // it has capitals, and fits a word
  };
  std::array<Folded, kWordsAhead> ahead;
  auto fold = [&](int32_t i) {
    Folded& folded = ahead[static_cast<size_t>(i) % kWordsAhead];
    if (i + kWordsAhead < entries) __builtin_prefetch(xg.wordptr[i + kWordsAhead]);
    const unsigned char* text = xg.wordptr[i];
    folded.len = textLength(text);
    folded.ask = foldLower(text, folded.len, folded.text) && std::memcmp(folded.text, text, folded.len) != 0;
    if (folded.ask) xg.words.prefetch(folded.text, folded.len);
  };
  for (int32_t i = 0; i < entries && i < kWordsAhead; ++i) fold(i);
  for (int32_t i = 0; i < entries; ++i) {
    const Folded& folded = ahead[static_cast<size_t>(i) % kWordsAhead];
    // The hash index holds the list's words and those added here alike.
    if (folded.ask && bldfind(folded.text, folded.len, xg) < 0) {
      bldvadd(kModule, folded.text, folded.len, 0, xg);
      ++added;
    }
    if (i + kWordsAhead < entries) fold(i + kWordsAhead);
  }
  bldmsg(bldfmt(" BLDINDEX: Normalized words added: %d", added), xg);
}

void addPair(uint16_t word, uint16_t lemma, XG& xg) {
  if (xg.lemmas == xg.lem_room) {
    size_t size = sizeof(LemmaPair) * static_cast<size_t>(xg.lem_room);
    size_t extra = sizeof(LemmaPair) * (xg.lem_room == 0 ? kFirstPairs : kMorePairs);
    xg.lem_work = bumptbl("BLDINDEX:lem_data", xg.lem_work, size, extra, xg);
    xg.lem_room = static_cast<int32_t>(size / sizeof(LemmaPair));
  }
  bldlempairs(xg)[xg.lemmas++] = LemmaPair{word, lemma};
}

// The reply reader reads the whole area when an answer reports no length,
// so every question must find the area zero. The library counts each byte
// it writes into the area in lx_reply_used, so clearing what the last
// answer used keeps it zero at a few dozen bytes a question, not 4 KB.
void clearReply(LX_CB& cb, XG& xg) {
  std::memset(xg.lex_reply, 0, std::min<size_t>(xg.lex_reply_dirty, cb.lx_reply_size));
  xg.lex_reply_dirty = 0;
  cb.lx_reply_used = 0;
}

// An answer that writes nothing reports 0 (most words: not found); an
// answer that succeeds yet reports 0, or more than the area, is taken to
// have written anywhere.
void noteReply(const LX_CB& cb, XG& xg) {
  const bool unreported = cb.lx_reply_used == 0 && cb.lx_rc == LX_RC_OK;
  const bool whole = unreported || cb.lx_reply_used > cb.lx_reply_size;
  xg.lex_reply_dirty = whole ? cb.lx_reply_size : cb.lx_reply_used;
}

// Sends one small-letter word to the library; its answer code.
uint16_t askMorphology(const unsigned char* text, size_t len, XG& xg) {
  LX_CB& cb = *xg.CB_p;
  for (size_t i = 0; i < len; ++i) xg.wordcopy[i] = kFoldUpper[text[i]];
  xg.wordcopy[len] = 0;
  xg.wdln = static_cast<uint16_t>(len);
  *xg.lex_element = LX_ELEMENT{};
  xg.lex_element->lx_data_p = xg.wordcopy;
  xg.lex_element->lx_data_len = xg.wdln;
  xg.lex_element->lx_type = 1;
  clearReply(cb, xg);
  cb.lx_rqst_type = 0;
  cb.lx_elements_p = xg.lex_element;
  cb.lx_elements_ct = 1;
  cb.lx_func_code = kMorphology;
  NlpEntry(&cb);
  noteReply(cb, xg);
  ++xg.morf_tot;
  return cb.lx_rc;
}

// The pairs of one word from the forms of its reply.
void addLemmas(const unsigned char* text, uint16_t number, XG& xg) {
  const LX_CB& cb = *xg.CB_p;
  std::vector<MorphForm> forms =
      bldmorphforms(xg.lex_reply, cb.lx_reply_used, cb.lx_reply_size, kMaxWord);
  unsigned char fold[kMaxWord + 1], previous[kMaxWord + 1] = {};
  for (const MorphForm& form : forms) {
    foldLower(form.text, form.len, fold);
    bool repeat = bytecmp(fold, previous) == 0;
    std::memcpy(previous, fold, form.len + 1);
    if (repeat || bytecmp(fold, text) == 0) continue;
    // Counted like a word of the text, so the one-byte codes go to the
    // words a search meets most.
    const int32_t before = xg.unique;
    uint16_t lemma = bldlookup(kModule, fold, form.len, xg);
    if (xg.unique != before) ++xg.new_lems;
    addPair(number, lemma, xg);
  }
}

void addLemmaPairs(XG& xg) {
  // A snapshot of the list: adding a lemma may sort the list again, and the
  // walk must still meet every word exactly once.
  struct Word {
    const unsigned char* text;
    uint16_t number;
  };
  std::vector<Word> words;
  words.reserve(static_cast<size_t>(xg.unique));
  for (int32_t i = 0; i < xg.unique; ++i) words.push_back({xg.wordptr[i], xg.wordocc[i]});
  for (size_t k = 0; k < words.size(); ++k) {
    if (k + kWordsAhead < words.size()) __builtin_prefetch(words[k + kWordsAhead].text);
    const Word& word = words[k];
    if (!allSmall(word.text)) continue;
    size_t len = textLength(word.text);
    if (len > kMaxWord) continue;
    uint16_t rc = askMorphology(word.text, len, xg);
    if (lexNoAnswer(rc)) continue;
    if (rc != LX_RC_OK) bldretn(kModule, "Morphology error", rc, xg);
    addLemmas(word.text, word.number, xg);
  }
  bldmsg(bldfmt(" BLDINDEX: Lemmas added: %d", xg.lemmas), xg);
}

void openContext(XG& xg) {
  if (xg.CB_p == nullptr) xg.CB_p = static_cast<LX_CB*>(bldgstor("BLDINDEX:CB_p", sizeof(LX_CB), xg));
  if (xg.DIVEZ != 0) return;
  std::string path = bldfinddict(xg.pLEXfile);
  const int rc = path.empty() ? 4 : lexopen(path.c_str(), *xg.CB_p, xg);
  // A file that is there but that the library refuses as no dictionary of a
  // known form (or of an unknown level) is damaged, not missing.
  if (rc == kLexDamaged || rc == kLexUnknownLevel)
    bldretn(kModule, bldfmt("Dictionary %s is damaged", path.c_str()), BLDX_BAD_DICTIONARY, xg);
  if (rc == kLexNoLock) bldretn(kModule, "Can't take the linguistic library's lock", BLDX_NO_LOCK, xg);
  if (rc != 0)
    bldretn(kModule, bldfmt("Can't open %s", xg.pLEXfile != nullptr ? xg.pLEXfile : ""),
            BLDX_NO_DICTIONARY, xg);
  xg.DIVEZ = 1;
  LX_CB& cb = *xg.CB_p;
  cb.lx_func_code = kMorphology;
  cb.lx_morph_mask_f = cb.lx_morph_paradigm_f = cb.lx_morph_pcode_f = cb.lx_morph_pos_f = 1;
}
}  // namespace

unsigned char* bumptbl(const char* name, unsigned char* table, size_t& size, size_t extra,
                       XG& xg) {
  auto* bigger = static_cast<unsigned char*>(bldgstor(name, size + extra, xg));
  if (size != 0) std::memcpy(bigger, table, size);
  bldgfree(name, table, size, xg);
  size += extra;
  return bigger;
}

void bldlemmas(XG& xg) {
  openContext(xg);
  bldmsg("BLDINDEX: Augmenting BOOK vocabulary", xg);
  addNormalWords(xg);
  bldabort(xg);
  bldsorta(xg.wordptr, xg.unique, xg);
  xg.sorted = xg.unique;
  addLemmaPairs(xg);
  bldsortdue(xg);
}

}  // namespace qvx::bookidx

// The book file builder's work record and the services every phase uses:
// storage, the cancel test, the build log, the error exit and the reader of
// the interchange file. One record lives for one call of BOOKIDX.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "qvx/bldxinit.h"
#include "qvx/bookfile/bookfile.h"
#include "qvx/buildcmn/stage.h"

#include "blockpool.h"
#include "wordindex.h"
#include "qvx/lexkern/lxcb.h"

namespace qvx::bookidx {

inline constexpr size_t kVocabBlockSize = 32768;
inline constexpr int kVocabBlocks = 100;
inline constexpr int kLemmaBlocks = 100;
inline constexpr int kTopicBlocks = 8;
inline constexpr int kXrefBlocks = 20;
inline constexpr int32_t kMaxVocabulary = 61440;  // word numbers 0 to 0xEFFF
inline constexpr size_t kSourcePortion = 8192;    // the interchange file is read in these
inline constexpr size_t kRecordBuffer = 257;      // 256 characters and the line end

// Members in the order the phases know them; counts and sizes are the
// phases' own. Files are closed and buffers released by bldretn or bldmain.
struct XG {
  int32_t non_sp;
  int32_t sorted;
  int32_t stg;
  int32_t unique;
  int32_t work2stg;
  unsigned char* vocblk[kVocabBlocks];
  int32_t vocblks;
  uint16_t* freqptr;
  uint16_t* wordocc;
  unsigned char** occptr;
  unsigned char** wordptr;
  int32_t* wordcnt;
  uint16_t* anptr;
  uint16_t* B_chunk;
  unsigned char* txt_work;
  uint16_t ultras;
  int32_t max_uhfl;
  FILE* SOURCE;
  FILE* STATUS;
  FILE* BOOK;
  unsigned char** uhfl_ptr;
  FILE* TEXT;
  FILE* TSRC;
  FILE* XREF;
  unsigned char* vocab;
  unsigned char* vocab_st;
  uint16_t* workS;
  uint16_t* Xbfr;
  unsigned char* index;
  unsigned char* lem_work;
  unsigned char* work2;
  unsigned char* work4;
  unsigned char* xbuf_st;
  unsigned char* xbuf;
  BOOL32* pABORT;
  char* pBOOKnam;
  char* pLEXfile;
  char* pMSGfile;
  char* pSRCname;
  char* pTSRname;
  char* pTXTname;
  char* pXRFname;
  int32_t bf_bytes;
  int32_t src_eof;
  int32_t BUFbytes;
  int32_t SRCEeof;
  int32_t cecp;
  LX_CB* CB_p;
  unsigned char wordcopy[66];
  uint16_t wdln;
  int32_t b_delim;
  int32_t limit;
  int32_t newwords;
  uint16_t new_lems;
  int32_t max_recs;
  int32_t morf_tot;
  int32_t lem_refs;
  unsigned char* normflgs;
  uint16_t* wordnum;
  uint16_t lem_blks;
  unsigned char* lem_cblk[kLemmaBlocks];
  unsigned char* top_cblk[kTopicBlocks];
  int32_t top_blks;
  uint16_t xrf_blks;
  unsigned char* xrf_cblk[kXrefBlocks];
  uint16_t xrf_dbls;
  unsigned char** lemptr;
  int32_t xrf_ptrs;
  int32_t lemmas;
  uint16_t debug;
  int32_t VHF_core;
  int32_t DIVEZ;
  int32_t uhfl_max;
  int32_t defaults;
  int32_t ndx_blks;
  uint16_t msgs;
  const unsigned char* tr_table;
  // The book index header record in host form; it is encoded into the first
  // index block when the builder part is written.
  book::BookIndexHeader header;
  // Number of index blocks in `index` (the first holds the header record)
  // and the blocks allocated for it; the buffer grows with what is written.
  int32_t index_blks;
  int32_t index_cap;
  // The linguistic request's element and 4096-byte reply area, held here so
  // that every exit releases them.
  LX_ELEMENT* lex_element;
  unsigned char* lex_reply;
  // Bytes from the reply area's start that may not be zero: what the last
  // answer reported using, or the whole area when it reported nothing
  // usable (and before the first question).
  size_t lex_reply_dirty;
  // Room of the lemma pair table `lem_work`, in pairs (`lemmas` are used).
  int32_t lem_room;
  // Left by the index phase for the text and cross-reference phases, indexed
  // by vocabulary number: the word's two-byte word code value, and its
  // one-byte word code or -1 when it has none.
  uint16_t* wordcode;
  int16_t* shortcode;
  // Every word of the list by its text (to its vocabulary number), and each
  // vocabulary number's position in the list, kept up by every addition and
  // every sort of the list: a word is found without comparing it with others.
  // The texts lie in the vocabulary blocks, which never move.
  WordIndex words;
  std::vector<int32_t> placeOf;
  // Left by the index phase: for each index position, the position after
  // the last of its case variants, found once for the phases that walk them.
  std::vector<int32_t> runEnd;
  // The list's re-sort every `limit` additions is only noted (bldsortlater)
  // and made when the order is read: its first `sortDue` entries are then
  // sorted as they would have been (0: none due).
  int32_t sortDue;
  // Every block of bldgstor: released one by one by bldgfree, the rest at
  // once by bldfree or with the record.
  BlockPool pool;
};

// bldretn ends the build by throwing qvx::StageExit; BOOKIDX catches it
// and returns its code.
using qvx::StageExit;

// ---- error exit and cancel ------------------------------------------------------
// Logs "module: text", closes what is open, removes the work files (and the
// book file) unless debug is set, and ends the build with `code`.
[[noreturn]] void bldretn(const char* module, const std::string& text, int32_t code, XG& xg);
// The same clean-up without the log line and the throw (for BOOKIDX when
// something other than bldretn ends the build).
void bldcleanup(XG& xg);
// Ends the build with 55 when the caller's cancel word is set.
void bldabort(XG& xg);

// ---- storage --------------------------------------------------------------------
// A zeroed block of `size` bytes; tests the cancel word first; ends the build
// with 28 ("Main storage exceeded", module `name`) when none is left.
void* bldgstor(const char* name, size_t size, XG& xg);
// Frees a block of bldgstor; nothing when size is 0 or block is null.
void bldgfree(const char* name, void* block, size_t size, XG& xg);
// Releases every buffer the record still holds; the record's buffer
// pointers are not to be used after it.
void bldfree(XG& xg);

// ---- log -----------------------------------------------------------------------
// With msgs set: opens the log (when named) and writes "Begin BUILD at: ...".
void bldlogbegin(XG& xg);
// Writes text and a line end to the log (standard error when no log is open),
// only when msgs is set.
void bldmsg(const std::string& text, XG& xg);
// "End BUILD at: ..." when msgs is set; closes the log.
void bldlogend(XG& xg);
// printf-style formatting into a string.
std::string bldfmt(const char* format, ...) __attribute__((format(printf, 1, 2)));

// ---- interchange file reader -------------------------------------------------------
// Allocates the input buffer when none is held and opens the interchange file
// for binary reading. False when it does not open.
bool bldfopen(XG& xg);
// bldfgets results besides a record length (which counts its line end).
inline constexpr int32_t kEndOfSource = 0;
inline constexpr int32_t kRecordTooLong = -1;
// The next record: its bytes with a NUL stored as a blank and CR LF stored as
// one line feed. Returns the bytes stored (an empty line gives 1, the line
// feed alone), kEndOfSource at the end (an unfinished last line is dropped),
// or kRecordTooLong when max bytes were stored before the record ended.
int32_t bldfgets(unsigned char* buffer, int32_t max, XG& xg);

}  // namespace qvx::bookidx

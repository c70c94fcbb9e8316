// The book's index: terms of three levels with the topics that refer to
// them, kept in the collation order of the book's language, and written as
// the index records of the interchange file.
#pragma once
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>

#include "ground/context/convstate.h"
#include "qvx/sortkey/sortkey.h"
#include "qvx/buildcmn/stage.h"

namespace qvx::conv {

struct INDEXTOPIC {
  INDEXTOPIC* ptNext;
  TopicNode* pTopicNode;
};

struct INDEXDATA;
// The terms of one list by their keys, so an entry finds its place without
// walking the list.
struct TermOrder {
  using is_transparent = void;
  bool operator()(const INDEXDATA* a, const INDEXDATA* b) const;
  bool operator()(const INDEXDATA* a, const sortkey::Key& k) const;
  bool operator()(const sortkey::Key& k, const INDEXDATA* b) const;
};
using TermSet = std::set<INDEXDATA*, TermOrder>;

struct INDEXDATA {
  INDEXDATA* pixNext;          // next term of the same level
  INDEXDATA* pixChildHead;     // first sub-term
  INDEXDATA* pixChildCurrent;  // sub-term that received the last entry
  char* pszText;               // the first text entered
  INDEXTOPIC* ptTopicHead;
  sortkey::Key key;  // built once, when the term is entered
  TermSet children;  // the sub-terms by key
};

inline bool TermOrder::operator()(const INDEXDATA* a, const INDEXDATA* b) const { return a->key < b->key; }
inline bool TermOrder::operator()(const INDEXDATA* a, const sortkey::Key& k) const { return a->key < k; }
inline bool TermOrder::operator()(const sortkey::Key& k, const INDEXDATA* b) const { return k < b->key; }

// The index of one conversion. Terms, texts and topic lists live in the
// index's pool until the index is written (or the conversion ends).
struct IndexState {
  INDEXDATA* pixHead = nullptr;
  TermSet terms;                    // the first-level terms by key
  INDEXDATA* pixCurrent = nullptr;  // first-level term that received the last entry
  char language[4] = "ENU";
  const sortkey::TabNProcs* rule = &sortkey::keyRule(sortkey::Rule::STD);
  RunPool pool;
};

// Heading texts the book gives (BIFDOC "SPCHARS=" and "NUMERICS="); null:
// the language's own.
struct IndexHeadingTexts {
  const char* spChars = nullptr;
  const char* numerics = nullptr;
};

// Stores the language and loads its sorting rule: 0, or 1 for a language
// without a rule (the rule in force stays).
int16_t Init_Index(IndexState& index, const char* language);

// Enters text (white space around it dropped) at level 1 to 3 with its
// topic (may be null). A level without its parent level is entered one level
// higher with message 5120. Returns 0.
int16_t Add_Index_Entry(IndexState& index, int level, const char* text, TopicNode* topic,
                        ConverterState& state);

// -1, 0 or 1: the order of two texts of the book's code page under the
// index's rule.
int Compare_NLText(const char* a, const char* b, const IndexState& index, const Q7Global& g);

// The term of list whose key equals key (found true), or the last term that
// sorts before it (null: the head).
INDEXDATA* Search_Index_List(const TermSet& list, const sortkey::Key& key, bool& found);

bool Query_Index_Entries(const IndexState& index);

// Heading codes of GetIdxHead besides a letter of the book's code page.
inline constexpr int kIdxSameGroup = 0;
inline constexpr int kIdxSpecials = 1;
inline constexpr int kIdxNumerics = 2;
inline constexpr int kIdxCH = 3;
inline constexpr int kIdxLL = 4;

// The heading of a first-level term in language, or kIdxSameGroup when it is
// lastHeading (which it then becomes). Start lastHeading at -1.
int GetIdxHead(const char* text, int16_t codePage, const char* language, int& lastHeading);

// Writes the index records ("cidelm", "cgpsep", "citerm", "cendindex") and
// frees the index. Ends the conversion with 5096 when the book's language
// is unknown. Returns 0.
int16_t Output_Index(IndexState& index, const IndexHeadingTexts& headings, ConverterState& state, FILE* out);

// Frees every term.
void freeIndex(IndexState& index);

// The index of the conversion (made at first use).
IndexState& bookIndex(ConverterState& state);
// The stage that starts the index in a language (before pass 1, and at the
// book's "LANGUAGE="); a language without a rule keeps the rule in force.
void initIndexStage(ConverterState& state, const char* language);

// Reads one index entry of level (1 to 3) from line at pos (just after its
// tag) up to the end tag of its level or the line's end, writes its "SI "
// record to out and enters it for topic; pos ends past the entry. A tag
// other than the end tag inside the entry writes -5328 and ends the
// conversion.
void HandleIndexEntry(const char* line, size_t& pos, int level, ConverterState& state, TopicNode* topic, FILE* out);
// The same, giving the "SI " record to the caller instead of writing it.
std::string readIndexEntry(const char* line, size_t& pos, int level, ConverterState& state, TopicNode* topic);
// Hands every I1, I2 and I3 entry of a heading to HandleIndexEntry.
void ParseTopicIndex(const char* heading, TopicNode* topic, ConverterState& state, FILE* out);

}  // namespace qvx::conv

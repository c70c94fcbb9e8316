// Fakes of the engine-services seam: what text analysis's tests put in place
// of the real engine, each answering from data the test sets.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "context/engineservices.h"

namespace qvx::lex::fake {

struct FakeEngine {
  // Dictionary token -> word -> its hits (a word with no hits is unknown).
  std::map<uint8_t, std::map<std::string, std::vector<LookupHit>>> dictionaries;
  // Word -> the function-17 reply bytes; a word without one answers 87.
  std::map<std::string, std::vector<uint8_t>> morphReplies;
  // Words the verifier finds in any dictionary (it also finds the words of
  // `dictionaries` in the tokens a request lists).
  std::set<std::string> knownWords;
  // Tokens of `dictionaries` that are user lists: function 24 writes a found
  // word's entry into the reply area, which it needs.
  std::set<uint8_t> userLists;
  // Verifier calls so far (one a request).
  int verifyCalls = 0;
  // Function 4: the spelling it gives the joined parts (the parts' texts
  // one after the other when unset), the answers of its first calls before
  // it answers 81 (e.g. {76, 76}), and its calls so far with the reply
  // size of each.
  std::map<std::string, std::string> rebuilt;
  std::vector<uint16_t> func4Script;
  std::vector<uint32_t> func4Sizes;
  // Dictionary token -> its capability word; a token not listed has no
  // activated slot.
  std::map<uint8_t, uint16_t> capabilities;
  // Function 17 calls so far; with morphAlwaysFull every call answers 76.
  int morphCalls = 0;
  bool morphAlwaysFull = false;
  // Word -> the function-8 reply bytes (count, then decompositions); a word
  // without one answers 104. With decomposeAlwaysFull every call answers 93.
  std::map<std::string, std::vector<uint8_t>> decompositions;
  bool decomposeAlwaysFull = false;
  // Word -> the reply bytes of function 18 (generated forms) and of
  // function 5 (synonym entries); a word without one answers 87. With the
  // AlwaysFull switches every call answers 76.
  std::map<std::string, std::vector<uint8_t>> generated;
  std::map<std::string, std::vector<uint8_t>> synonyms;
  bool generateAlwaysFull = false;
  bool synonymsAlwaysFull = false;
  // The code of every byte (256 entries); page 850's when empty.
  std::vector<uint16_t> codes;
  // Stem lengths: dictionary token -> the words it knows (their bytes); a
  // look-up finds each that begins the text. Calls so far, and the answer of
  // every call when set (0: the words).
  std::map<uint8_t, std::set<std::string>> stems;
  int stemCalls = 0;
  uint16_t stemAnswer = 0;
  // The language the fake dictionaries report (general ones, kind 0); the
  // stem and dictionary look-ups answer from `dictionaries` (a hit's
  // category is its part-of-speech id).
  uint16_t dictLanguage = 10564;
  // The sentence-begin search: dictionary token -> word -> its base forms
  // (a word not listed is unknown); its calls so far.
  std::map<uint8_t, std::map<std::string, std::vector<std::string>>> sentenceForms;
  int sentenceCalls = 0;
  // Phonetic forms: dictionary token -> the rule of its word-form record; a
  // token not listed has none.
  std::map<uint8_t, std::function<std::string(const std::string&)>> phonetic;
};

// The data the fake table answers from; reset empties it.
FakeEngine& fakeEngine();
void resetFakeEngine();
// The operations table of fakes: the real one with the fakes' rows.
const EngineOps& fakeEngineOps();
// Puts a context on the table of fakes.
void useFakes(Context& ctx);

}  // namespace qvx::lex::fake

// National-language strings: headings fetched from the language table in
// the book's code page (437 books get the table's texts converted).
#include "nlv.h"

#include "ground/context/attribinfo.h"
#include "ground/context/convmsg.h"
#include "qvx/buildcmn/language.h"
#include "ground/words/vocab.h"
#include "qvx/msgnumbers.h"

namespace qvx::conv {

namespace {

using Field = char* LANGDATA::*;

// The heading of field in the book's language, or nothing when field is
// null. A language the table lacks writes -5096 and ends the conversion.
bool fetch(const ConverterState& state, Field field, std::string& heading) {
  // Leaves before the language lookup, so an unsupported kind cannot end the conversion and
  // heading keeps its value.
  if (field == nullptr) return false;
  const std::string language = bookLanguage(state.g);
  LANGDATA* node = nullptr;
  uint16_t count = 0;
  // Every code page other than 437 asks for the 850 texts.
  const uint32_t codePage = state.g.sCodePage == 437 ? 437 : 850;
  if (GetLangInfoCP(&node, language.c_str(), &count, "", codePage) != 0 || node == nullptr) {
    FreeLangInfo(node);
    q7bFail(state.sink, msgno::kDictionaryOfBooksLanguageIsNotInstalled, "%s", language.c_str());
  }
  // The text is copied into heading before the node that holds it is freed. A heading the language
  // lacks becomes an empty string and still counts as fetched.
  heading = node->*field != nullptr ? node->*field : "";
  FreeLangInfo(node);
  return true;
}

// Takes topic types, while sectionField takes block tag indexes. The two numberings are separate,
// so a kind must go to the matching function.
Field bifdocField(int kind) {
  switch (kind) {
    case kTopicFigList: return &LANGDATA::pFigures;
    case kTopicTList: return &LANGDATA::pTables;
    case kTopicToc: return &LANGDATA::pContents;
    case kTopicFront: return &LANGDATA::pFront;
    case kTopicIndex: return &LANGDATA::pIndex;
    default: return nullptr;
  }
}

Field sectionField(int kind) {
  switch (kind) {
    case blk::kAbstract: return &LANGDATA::pAbstract;
    case blk::kAppendix: return &LANGDATA::pAppendix;
    case blk::kGlossary: return &LANGDATA::pGlossary;
    case blk::kPreface: return &LANGDATA::pPreface;
    case blk::kSynopsis: return &LANGDATA::pSynopsis;
    default: return nullptr;
  }
}

void storePrefix(TopicNode& topic, ConverterState& state, Field field) {
  std::string heading;
  // For an unsupported kind the prefix stays as it was; sectionPrefix relies on this when it tests
  // for null afterwards.
  if (fetch(state, field, heading)) topic.puzTopicPrefix = state.pool.copy(heading.c_str());
}

}  // namespace

std::string bookLanguage(const Q7Global& g) {
  const AttribInfoNode* first = g.pAttribInfo[2];
  // An empty language text counts as none, so it also falls back to "ENU".
  return first != nullptr && first->pAttribText != nullptr && first->pAttribText[0] != '\0' ? first->pAttribText
                                                                                              : "ENU";
}

void GetBifdocNLVString(TopicNode& topic, ConverterState& state, int kind) {
  storePrefix(topic, state, bifdocField(kind));
}

void OutBifdocNLVString(std::string& out, ConverterState& state, int kind) {
  std::string heading;
  // Front matter has two texts: this longer-lived kind adds pFrontDes to what out already holds,
  // while kTopicFront selects pFront.
  if (kind == 12) {
    if (fetch(state, &LANGDATA::pFrontDes, heading)) out += heading;
    return;
  }
  // Kind 175 takes pTOC, a different field from the pContents that kTopicToc selects. An
  // unsupported kind leaves out unchanged.
  if (fetch(state, kind == 175 ? &LANGDATA::pTOC : bifdocField(kind), heading)) out = heading;
}

void GetNLVString(TopicNode& topic, ConverterState& state, int kind) { storePrefix(topic, state, sectionField(kind)); }

void OutNLVString(std::string& out, ConverterState& state, int kind) {
  std::string heading;
  // The picture label is handled here alone, so GetNLVString given kind 1 stores no prefix.
  if (fetch(state, kind == 1 ? &LANGDATA::pPicture : sectionField(kind), heading)) out = heading;
}

}  // namespace qvx::conv

namespace qvx::conv {
std::string titlePageNLVString(ConverterState& state) {
  std::string heading;
  // The result needs no test: the field is not null, so fetch either fills heading or ends the
  // conversion.
  fetch(state, &LANGDATA::pTitle, heading);
  return heading;
}
}  // namespace qvx::conv

namespace qvx::conv {
std::string languageInternalName(const ConverterState& state) {
  std::string name;
  fetch(state, &LANGDATA::pIntName, name);
  return name;
}
}  // namespace qvx::conv

// Link and citation operands built from the description registries.
#include "links.h"

#include <cctype>
#include <cstring>

#include "ground/context/convmsg.h"
#include "qvx/msgnumbers.h"

namespace qvx::conv {

namespace {

// Turns link and citation tags into the operand text of their records. LDESC tags first register
// long descriptions in the global list, and a later link looks its description up by ID, then its
// document description if it names one. The lookups walk the registry lists from their anchors, so
// the first node with a matching ID wins, and a null ID matches nothing. Both kinds of description
// must therefore be registered before the link that needs them.
const LDescNode* findLDesc(const Q7Global& g, const char* id) {
  for (const LDescNode* n = g.pLDescAnchor; n != nullptr; n = n->pNextNode)
    if (id != nullptr && std::strcmp(n->puzLDescID, id) == 0) return n;
  return nullptr;
}

const DocDescNode* findDocDesc(const Q7Global& g, const char* id) {
  for (const DocDescNode* n = g.pDocDescAnchor; n != nullptr; n = n->pNextNode)
    if (id != nullptr && std::strcmp(n->puzDocID, id) == 0) return n;
  return nullptr;
}

// The object word of a long description's type.
std::string objectWord(const std::string& type) {
  // A type outside this table yields an empty word, which a link writes as "<>" or as no prefix.
  static const struct {
    const char* type;
    const char* word;
  } kWords[] = {{"BOOK", "BOOK"},   {"FIG", "FIG"},         {"HEAD", "HDR"},     {"IMAGE", "IMAGE"},
                {"INTERNET", "INTERNET"}, {"LI", "LIS"},    {"OTHER", "OTHER"},  {"PROGRAM", "PROGRAM"},
                {"SPOT", "SPT"},    {"TABLE", "TBL"}};
  for (const auto& w : kWords)
    if (type == w.type) return w.word;
  return {};
}

std::string bracketed(const std::string& text) { return "<" + text + ">"; }

}  // namespace

void StartLTag(std::string& out, const SelectNode& select, ConverterState& state) {
  LDescNode* desc = const_cast<LDescNode*>(findLDesc(state.g, select.pRefIDText));
  if (desc == nullptr) {
    convMessage(state.sink, kCompDriver, -msgno::kLinkNamesLongDescriptionThatIsNotDefined);
    Q7Abort(-msgno::kLinkNamesLongDescriptionThatIsNotDefined);
  }
  const std::string type = desc->puzObjtype;
  const DocDescNode* doc = nullptr;
  // A PROGRAM description is never resolved to a document, so its document ID is ignored even when
  // set.
  if (type != "PROGRAM" && desc->puzDocID[0] != '\0') {
    doc = findDocDesc(state.g, desc->puzDocID);
    if (doc == nullptr) {
      convMessage(state.sink, kCompDriver, msgno::kLongDescriptionNamesDocumentDescriptionThatIsNot);
      Q7Abort(msgno::kLongDescriptionNamesDocumentDescriptionThatIsNot);
    }
  }
  const bool outside = doc == nullptr && (type == "PROGRAM" || type == "OTHER" || type == "IMAGE");
  // This changes the registered description itself, so later links see the uppercase object too.
  // The cast matters because toupper is undefined for negative char values.
  for (char* c = desc->puzObject; *c != '\0'; ++c) *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
  // Type HEAD with object "intro" and no document gives "HDRINTRO".
  if (!outside && doc == nullptr) {  // a type of this book: its words alone
    out += objectWord(type);
    out += desc->puzObject;
    return;
  }
  // PROGRAM with object "calc" and data "x" gives "OUT <PROGRAM> <CALC> <x> ", keeping the
  // trailing blank.
  out += outside ? "OUT" : "LNK";
  out += " " + bracketed(objectWord(type)) + " " + bracketed(desc->puzObject) + " " + bracketed(desc->puzData) + " ";
  if (doc != nullptr)
    out += bracketed(doc->puzDocNum) + " " + bracketed(doc->puzDocLevel) + " " + bracketed(doc->puzDocID);
}

void StartCitTag(std::string& out, const SelectNode& select, const ConverterState& state) {
  const DocDescNode* doc = findDocDesc(state.g, select.pRefIDText);
  // The fields stand in the order StartLTag uses, with object, data and document level left empty.
  out += "LNK " + bracketed("BOOK") + " <> <> " + bracketed(doc != nullptr ? doc->puzDocNum : "") + " <> " +
         bracketed(doc != nullptr ? doc->puzDocID : "");
}

void StartLDescTag(const char* line, const AttribLists& lists, ConverterState& state) {
  bool hasType = false;
  const std::string type = attribValue(line, lists, attr::kObjtype, &hasType);
  if (!hasType) {
    convMessage(state.sink, kCompDriver, -msgno::kLongDescriptionHasNoObjectTypeOBJTYPE);
    Q7Abort(-msgno::kLongDescriptionHasNoObjectTypeOBJTYPE);
  }
  // The document ID is not looked up here, so its description may be registered after this one.
  state.g.pLDescAnchor = AddLDescTree(state, state.g.pLDescAnchor, attribValue(line, lists, attr::kId),
                                      attribValue(line, lists, attr::kDocid), attribValue(line, lists, attr::kObject),
                                      type, attribValue(line, lists, attr::kData));
}

}  // namespace qvx::conv

// The identifier, description, select and highlight registries of pass 1.
#include "registries.h"

#include <cctype>
#include <cstring>
#include <strings.h>

#include <vector>

#include "ground/context/convmsg.h"
#include "qvx/msgnumbers.h"

namespace qvx::conv {

// Keeps linked lists whose nodes and texts come from the run pool, so nothing here frees them.
// Identifiers, descriptions and highlights go on the front of their lists, select runs on the end,
// and the caller must store the head each function returns. Identifier lookups do not walk the
// list: they use an index kept in the global state, which idIndex brings up to date from pIDAnchor
// on demand. A new identifier is therefore found only once its returned head has been stored
// there.
std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

namespace {

IDNode* newID(ConverterState& state, IDNode* list, const std::string& id, const char* mapped, const char* kind) {
  auto* node = state.pool.make<IDNode>();
  node->pNextNode = list;
  node->pRealID = state.pool.copy(id.c_str());
  node->pMappedID = state.pool.copy(mapped);
  // A null kind is stored as empty text, so GetIDType gives null only for an identifier that is
  // not registered.
  node->pRefType = state.pool.copy(upper(std::string(kind != nullptr ? kind : "").substr(0, 10)).c_str());
  return node;
}

// The index of g's identifiers, brought up to the list's front.
const IdIndex& idIndex(const Q7Global& g) {
  IdIndex& index = g.idIndex;
  // New nodes only ever go on the front, so an unchanged head means nothing was added. A node
  // linked in further back would be missed.
  if (index.head == g.pIDAnchor) return index;
  std::vector<const IDNode*> fresh;
  const IDNode* n = g.pIDAnchor;
  // Collects the nodes newer than the indexed head: with C, B, A in the list and B indexed last,
  // only C is taken.
  for (; n != nullptr && n != index.head; n = n->pNextNode) fresh.push_back(n);
  // Reaching the end without meeting the old head means fresh already holds the whole list, so the
  // old entries can go. On first use both are null and nothing needs clearing.
  if (n != index.head) {  // not the list it followed: take the whole list
    index.byReal.clear();
    index.byMapped.clear();
  }
  // Oldest first, so that the newest node of a text stays.
  for (auto it = fresh.rbegin(); it != fresh.rend(); ++it) {
    index.byReal[(*it)->pRealID] = *it;
    index.byMapped[(*it)->pMappedID] = *it;
  }
  index.head = g.pIDAnchor;
  return index;
}

const IDNode* byRealID(const char* id, const Q7Global& g) {
  const IdIndex& index = idIndex(g);
  const IDNode* const* found = index.byReal.find(id);
  return found != nullptr ? *found : nullptr;
}

}  // namespace

IDNode* AddIDTree(ConverterState& state, IDNode* list, const char* id, int length, const char* kind) {
  const std::string real = upper(std::string(id, static_cast<size_t>(length)));
  // The index follows only pIDAnchor, so a different list has to be walked node by node for
  // duplicates.
  if (list == state.g.pIDAnchor ? byRealID(real.c_str(), state.g) != nullptr : [&] {
        for (IDNode* n = list; n != nullptr; n = n->pNextNode)
          if (strcasecmp(n->pRealID, real.c_str()) == 0) return true;
        return false;
      }())
    q7bFail(state.sink, msgno::kIdentifierIsDefinedMoreThanOnce, "%s", real.c_str());
  // The counter is shared by all lists and moves on with each registration: at 12 this gives "L12"
  // and leaves 13.
  const std::string mapped = "L" + std::to_string(state.g.ulAutoIDNum++);
  return newID(state, list, real, mapped.c_str(), kind);
}

IDNode* AddIDTree2(ConverterState& state, IDNode* list, const char* id, int length, const char* mapped,
                   const char* kind) {
  // The running number is not used up here. If the identifier is already there, the new pair hides
  // the older one in lookups.
  return newID(state, list, upper(std::string(id, static_cast<size_t>(length))), mapped, kind);
}

const char* GetMappedID(const char* id, const Q7Global& g) {
  const IDNode* n = byRealID(id, g);
  return n != nullptr ? n->pMappedID : nullptr;
}

const char* GetRealID(const char* mapped, const Q7Global& g) {
  const IdIndex& index = idIndex(g);
  const IDNode* const* found = index.byMapped.find(mapped);
  return found != nullptr ? (*found)->pRealID : nullptr;
}

const char* GetIDType(const char* id, const Q7Global& g) {
  const IDNode* n = byRealID(id, g);
  return n != nullptr ? n->pRefType : nullptr;
}

void RemoveBlanks(char* text, int length) {
  for (int i = 0; i < length && text[i] != '\0'; ++i)
    if (text[i] == ' ') text[i] = '_';
}

LDescNode* AddLDescTree(ConverterState& state, LDescNode* list, const std::string& id, const std::string& docId,
                        const std::string& object, const std::string& objtype, const std::string& data) {
  auto* node = state.pool.make<LDescNode>();
  node->pNextNode = list;
  node->puzLDescID = state.pool.copy(upper(id).c_str());
  node->puzDocID = state.pool.copy(upper(docId).c_str());
  node->puzObject = state.pool.copy(object.c_str());
  node->puzObjtype = state.pool.copy(upper(objtype).c_str());
  node->puzData = state.pool.copy(data.c_str());
  return node;
}

DocDescNode* AddDocDescTree(ConverterState& state, DocDescNode* list, const char* line, const std::string& id,
                            const AttribLists& lists) {
  auto* node = state.pool.make<DocDescNode>();
  node->pNextNode = list;
  node->puzDocID = state.pool.copy(upper(id).c_str());
  node->puzDocNum = state.pool.copy(attribValue(line, lists, attr::kNum).c_str());
  node->puzDocLevel = state.pool.copy(upper(attribValue(line, lists, attr::kLevel)).c_str());
  return node;
}

SelectNode* AddSelectTree(RunPool& pool, SelectNode* list, int16_t start, int16_t end, int16_t level,
                          const char* id, const char* type) {
  auto* node = pool.make<SelectNode>();
  node->sOffset = start;
  // The end is the position just past the run: start 5 and end 12 give length 7.
  node->sLength = static_cast<int16_t>(end - start);
  node->sReferenceLevel = level;
  // Null stays null here, unlike the kind in newID, so a run without an identifier differs from
  // one with an empty identifier.
  node->pRefIDText = id != nullptr ? pool.copy(id) : nullptr;
  node->pRefType = type != nullptr ? pool.copy(type) : nullptr;
  // Only an empty list gets a new head; otherwise the run goes last, which keeps the runs in the
  // order they were added.
  if (list == nullptr) return node;
  SelectNode* last = list;
  while (last->pNextNode != nullptr) last = last->pNextNode;
  last->pNextNode = node;
  return list;
}

HighlightNode* AddHighlightTree(RunPool& pool, HighlightNode* stack, int16_t level) {
  auto* node = pool.make<HighlightNode>();
  node->pNextNode = stack;
  node->sHighlightLevel = level;
  return node;
}

HighlightNode* DelHighlightTree(HighlightNode* stack, int16_t level) {
  // Walks the links rather than the nodes, so removing the first node changes stack itself and the
  // return value is right in every case. Levels 3, 2, 1 without 2 become 3, 1: the level need not
  // be on top.
  for (HighlightNode** at = &stack; *at != nullptr; at = &(*at)->pNextNode)
    if ((*at)->sHighlightLevel == level) {
      *at = (*at)->pNextNode;  // the node stays in the pool until the run ends
      break;
    }
  return stack;
}

}  // namespace qvx::conv

// Building the lattice of one segment: from each offset that has nodes,
// candidate words connect by the dictionary's connection rules, and costs
// and restart counts propagate to the words' ends. The limits of offsets
// and edges end the lattice early instead of failing the run.
#include "lattice.h"

#include <algorithm>
#include <new>

#include "context/engineservices.h"
#include "qvx/bytes.h"
#include "qvx/lexkern/status.h"

namespace qvx::lex::ja {
namespace {

constexpr uint32_t kNoCost = 0xFFFFFFFF;
constexpr size_t kRuleSize = 20;

bool ruleHas(const uint8_t* mask, uint16_t category) {
  return category >= 1 && category <= 128 && jaMaskHas(mask, category);
}

bool edgeBefore(const Edge& a, const Edge& b) {
  if (a.length != b.length) return a.length > b.length;
  if (a.code != b.code) return a.code < b.code;
  return a.source < b.source;
}

}  // namespace

Lattice::Lattice(Run& run, uint32_t start) : run_(run), start_(start) {
  size_t remaining = run.work.bytes.size() - start;
  limit_ = static_cast<uint32_t>(std::min(remaining, kMaxOffsets - 1));
}

int Lattice::nodeAt(uint32_t offset, uint16_t category) {
  if (offset >= heads_.size()) heads_.resize(offset + 1);
  for (int n : heads_[offset])
    if (nodes_[n].category == category) return n;
  nodes_.push_back(Node{offset, category, kNoCost, 0xFFFF, {}, false});
  heads_[offset].push_back(static_cast<int>(nodes_.size() - 1));
  return static_cast<int>(nodes_.size() - 1);
}

void Lattice::addEdge(int node, uint16_t length, uint16_t code, uint16_t source) {
  if (nodes_[node].offset + length > limit_) return;
  Edge e;
  e.length = length;
  e.code = code;
  e.source = source;
  // The katakana and Latin runs cost more than a word a dictionary knows.
  e.cost = static_cast<uint16_t>(wordCost(code) + (source == kSourceKatakana || source == kSourceLatin ? 3 : 0));
  std::vector<int>& list = nodes_[node].edges;
  auto at = list.begin();
  while (at != list.end() && edgeBefore(edges_[*at], e)) ++at;
  if (at != list.end() && !edgeBefore(e, edges_[*at])) return;  // an equal edge
  // A full pool ends the lattice at this offset: the segment ends early.
  if (edges_.size() >= kMaxEdges) {
    full_ = true;
    return;
  }
  edges_.push_back(std::move(e));
  list.insert(at, static_cast<int>(edges_.size() - 1));
}

void Lattice::connect(uint32_t offset, uint32_t length, uint16_t source, uint16_t rule) {
  if (length > 0xFFFF) return;
  const JaTables& t = run_.tables;
  for (uint32_t steps = 0; rule != 0 && rule < t.countD && steps < t.countD; ++steps) {
    const uint8_t* r = t.d + kRuleSize * rule;
    uint16_t result = getLe16(r + 2);
    const std::vector<int> here = heads_[offset];
    for (int n : here)
      if (ruleHas(r + 4, nodes_[n].category)) addEdge(n, static_cast<uint16_t>(length), result, source);
    rule = getLe16(r);
  }
}

// Costs and counts along every edge of the offset's nodes; zero-length
// edges lead to nodes of the same offset, so it goes round until nothing
// changes. false: the offset's nodes reach past the lattice (never, as
// edges past the limit are not added).
bool Lattice::propagate(uint32_t offset) {
  for (int round = 0; round < 8; ++round) {
    bool changed = false;
    for (size_t i = 0; i < heads_[offset].size(); ++i) {
      int n = heads_[offset][i];
      for (int e : std::vector<int>(nodes_[n].edges)) {
        Edge& edge = edges_[e];
        uint32_t to = offset + edge.length;
        if (to > limit_) return false;
        int target = nodeAt(to, edge.code);
        edges_[e].target = target;
        const Node& from = nodes_[n];
        uint32_t cost = from.cost + edges_[e].cost;
        uint16_t count = static_cast<uint16_t>(from.count + (from.category == kCodeBoundary && edges_[e].code == kCodeStart));
        Node& t = nodes_[target];
        if (cost < t.cost || count < t.count) changed = true;
        t.cost = std::min(t.cost, cost);
        t.count = std::min(t.count, count);
      }
    }
    if (!changed) return true;
  }
  return true;
}

bool Lattice::stops(uint32_t at) const { return run_.work.marks[start_ + at] & (kMarkHard | kMarkSoft); }

void Lattice::treeWords(uint32_t offset) {
  const JaTables& t = run_.tables;
  const WorkText& w = run_.work;
  if (t.countA == 0 || t.countB == 0) return;
  size_t len = 1;
  uint32_t at = offset;
  uint16_t code = charAt(w, start_ + at, len);
  uint16_t node = getLe16(t.b + 2 * (code % t.countB));
  while (node != 0 && node < t.countA) {
    // Siblings ascend by code; the walk is bounded by the table.
    for (uint32_t steps = 0; node != 0 && node < t.countA && getLe16(t.a + 8 * node) < code && steps < t.countA; ++steps)
      node = getLe16(t.a + 8 * node + 4);
    if (node == 0 || node >= t.countA || getLe16(t.a + 8 * node) != code) return;
    at += static_cast<uint32_t>(len);
    uint16_t category = getLe16(t.a + 8 * node + 6);
    if (category != 0 && !(w.marks[start_ + at] & kMarkNoWord)) connect(offset, at - offset, kSourceTree, category);
    node = getLe16(t.a + 8 * node + 2);
    if (start_ + at >= w.bytes.size() || at > limit_ || stops(at)) return;
    code = charAt(w, start_ + at, len);
  }
}

void Lattice::runWord(uint32_t offset, bool (*inRun)(uint16_t), uint16_t source, uint32_t category) {
  const WorkText& w = run_.work;
  uint32_t at = offset;
  while (start_ + at < w.bytes.size() && at < limit_ && (at == offset || !stops(at))) {
    size_t len = 1;
    if (!inRun(charAt(w, start_ + at, len))) break;
    // A run longer than the lattice ends at its last whole character: the
    // next segment takes the rest.
    if (at + len > limit_) break;
    at += static_cast<uint32_t>(len);
  }
  if (at > offset) connect(offset, at - offset, source, categoryCode(run_.tables, category));
}

void Lattice::typeRun(uint32_t offset) {
  const WorkText& w = run_.work;
  uint32_t at = offset;
  uint16_t type = 0;
  while (start_ + at < w.bytes.size() && at < limit_ && (at == offset || !stops(at))) {
    size_t len = 1;
    uint16_t t = charType(charAt(w, start_ + at, len));
    if (at == offset || (w.marks[start_ + at] & (kMarkNoBoundary | kMarkNoWord))) type = t;
    if (t != type || at + len > limit_) break;
    at += static_cast<uint32_t>(len);
  }
  if (at > offset) connect(offset, at - offset, kSourceTypeRun, categoryCode(run_.tables, 33));
}

void Lattice::candidates(uint32_t offset) {
  const uint32_t position = start_ + offset;
  JaCandidates here;
  here.position = position;
  here.categoryCodes = run_.tables.c;
  here.categoryCount = run_.tables.countC;
  // The gathered candidates come in the order of their positions.
  const std::vector<JaCandidate>& gathered = run_.gathered.items;
  auto at = std::lower_bound(gathered.begin(), gathered.end(), position,
                             [](const JaCandidate& c, uint32_t p) { return c.position < p; });
  for (; at != gathered.end() && at->position == position; ++at)
    if (!here.add(at->length, at->category, at->kind)) memory_ = false;
  for (uint16_t i = 0; i < run_.dictCount; ++i) {
    uint8_t token = run_.dictTokens[i];
    JaDictUse use;
    if (run_.engine.jaDictUse(run_.ctx, token, use) != kRcOk || use.search != JaSearchTime::AtPosition) continue;
    here.dict = token;
    if (run_.engine.jaLookup(run_.ctx, token, run_.work.view(), position, here) == kRcNoMemory) memory_ = false;
  }
  for (const JaCandidate& c : here.items) {
    uint16_t code = c.kind == kJaFromDict ? categoryCode(run_.tables, c.category) : static_cast<uint16_t>(c.category);
    if (offset + c.length <= limit_) connect(offset, c.length, static_cast<uint16_t>(c.kind), code);
  }
  treeWords(offset);
  runWord(offset, isNumeral, kSourceNumerals, 35);
  runWord(offset, isKatakana, kSourceKatakana, 37);
  runWord(offset, isLatin, kSourceLatin, 38);
}

uint16_t Lattice::build(bool second) {
  try {
    // The offsets' node lists grow with the nodes: a segment reaches a few
    // offsets of the hundreds it may, and a list for each of those, made
    // afresh for every segment, was most of a long run's time.
    heads_.clear();
    nodes_.clear();
    edges_.clear();
    full_ = false;
    reach_ = 0;
    int first = nodeAt(0, kCodeStart);
    nodes_[first].cost = 0;
    nodes_[first].count = 0;
    const std::vector<uint8_t>& marks = run_.work.marks;
    for (uint32_t o = 0; o <= reach_ && o <= limit_; ++o) {
      if (o >= heads_.size() || heads_[o].empty()) continue;
      connect(o, 0, kSourceBookkeeping, categoryCode(run_.tables, 0));
      propagate(o);
      if (o > 0 && (marks[start_ + o] & kMarkHard)) {
        reach_ = o;
        break;
      }
      if (marks[start_ + o] & kMarkNoBoundary)
        std::erase_if(heads_[o], [&](int n) { return nodes_[n].category == kCodeBoundary; });
      for (int n : std::vector<int>(heads_[o]))
        if (nodes_[n].category == kCodeBoundary && nodes_[n].count == 0)
          addEdge(n, 0, kCodeStart, kSourceBookkeeping);
      propagate(o);
      if (o < limit_ && start_ + o < run_.work.bytes.size()) candidates(o);
      if (second && o == 0) typeRun(o);
      propagate(o);
      for (int n : heads_[o])
        for (int e : nodes_[n].edges) reach_ = std::max(reach_, o + edges_[e].length);
      if (full_) {
        reach_ = o;
        break;
      }
    }
  } catch (const std::bad_alloc&) {
    return kRcNoMemory;
  }
  return memory_ ? kRcOk : kRcNoMemory;
}

int Lattice::boundaryAt(uint32_t offset) const {
  if (offset >= heads_.size()) return -1;
  for (int n : heads_[offset])
    if (nodes_[n].category == kCodeBoundary) return n;
  return -1;
}

}  // namespace qvx::lex::ja

// Choosing a segment: its end is the last word boundary within reach that
// few restarts lead to; the cheapest paths to it are marked backwards,
// equal alternatives merged, and the marked paths enumerated as words.
#include <algorithm>
#include <cstring>
#include <new>
#include <tuple>

#include "lattice.h"
#include "qvx/lexkern/status.h"

namespace qvx::lex::ja {
namespace {

constexpr uint32_t kFaultNoEnd = 2093;
constexpr uint32_t kFaultNoPath = 2156;
constexpr uint32_t kFaultBadCode = 2142;
constexpr uint16_t kMaxRestarts = 3;
constexpr size_t kMaxDepth = 2 * kMaxOffsets;

void setBit(uint8_t* mask, uint16_t code) {
  if (code >= 1 && code <= 128) jaMaskSet(mask, code);
}

uint16_t fault(Run& run, uint32_t number) {
  if (!run.fault) run.fault = number;
  return kRcUnexpected;
}

// The marked edges of a node as (length, code, source), for comparing two
// targets.
std::vector<std::tuple<uint16_t, uint16_t, uint16_t>> markedEdges(const std::vector<Node>& nodes,
                                                                  const std::vector<Edge>& edges, int n) {
  std::vector<std::tuple<uint16_t, uint16_t, uint16_t>> out;
  for (int e : nodes[n].edges)
    if (edges[e].onPath) out.emplace_back(edges[e].length, edges[e].code, edges[e].source);
  return out;
}

}  // namespace

void Lattice::clearMarks() {
  for (Node& n : nodes_) n.onPath = false;
  for (Edge& e : edges_) {
    e.onPath = false;
    e.merged = false;
    e.alternatives.clear();
  }
}

// An edge is on a path when its target is and it costs no more than the
// target's cost (the tolerance is 0).
void Lattice::markFrom(int end) {
  nodes_[end].onPath = true;
  for (uint32_t o = nodes_[end].offset + 1; o-- > 0;) {
    for (int round = 0; round < 8; ++round) {
      bool changed = false;
      for (int n : heads_[o])
        for (int e : nodes_[n].edges) {
          Edge& edge = edges_[e];
          if (edge.onPath || edge.target < 0 || !nodes_[edge.target].onPath) continue;
          if (nodes_[edge.target].offset > nodes_[end].offset) continue;
          if (nodes_[n].cost + edge.cost > nodes_[edge.target].cost) continue;
          edge.onPath = true;
          if (!nodes_[n].onPath) changed = true;
          nodes_[n].onPath = true;
        }
      if (!changed) break;
    }
  }
}

// Two marked edges of a node, of one length, whose targets go on alike
// become one word with both codes; the first keeps the smaller cost.
void Lattice::mergeAlternatives() {
  for (Node& node : nodes_) {
    if (!node.onPath) continue;
    for (size_t i = 0; i < node.edges.size(); ++i) {
      Edge& first = edges_[node.edges[i]];
      if (!first.onPath || first.merged) continue;
      for (size_t j = i + 1; j < node.edges.size(); ++j) {
        Edge& second = edges_[node.edges[j]];
        if (!second.onPath || second.merged || second.length != first.length) continue;
        if (first.length == 0) continue;
        if (markedEdges(nodes_, edges_, first.target) != markedEdges(nodes_, edges_, second.target)) continue;
        second.merged = true;
        first.alternatives.push_back(second.code);
        first.cost = std::min(first.cost, second.cost);
      }
    }
  }
}

bool Lattice::paths(int end, std::vector<std::vector<Word>>& out) {
  std::vector<Word> words;
  std::vector<int> stack;  // nodes on the way, against cycles of empty edges
  bool sound = true;
  auto walk = [&](auto& self, int n) -> void {
    if (out.size() >= kMaxPaths || !sound) return;
    if (n == end) {
      out.push_back(words);
      return;
    }
    if (stack.size() >= kMaxDepth || std::find(stack.begin(), stack.end(), n) != stack.end()) return;
    stack.push_back(n);
    for (int e : nodes_[n].edges) {
      const Edge& edge = edges_[e];
      if (!edge.onPath || edge.merged || edge.target < 0 || !nodes_[edge.target].onPath) continue;
      if (edge.length > 0) {
        if (edge.code < 1) {
          sound = false;
          break;
        }
        Word w{start_ + nodes_[n].offset, edge.length, edge.source, {}};
        setBit(w.mask, edge.code);
        for (uint16_t alt : edge.alternatives) setBit(w.mask, alt);
        words.push_back(w);
      }
      self(self, edge.target);
      if (edge.length > 0) words.pop_back();
      if (out.size() >= kMaxPaths) break;  // enumeration stops at the limit
    }
    stack.pop_back();
  };
  walk(walk, 0);
  return sound;
}

uint16_t chooseSegment(Run& run, uint32_t start, Segment& segment) {
  try {
    Lattice lattice(run, start);
    int end = -1;
    for (int attempt = 0; attempt < 2 && end < 0; ++attempt) {
      uint16_t rc = lattice.build(attempt == 1);
      if (rc != kRcOk) return rc;
      for (uint32_t o = lattice.reach(); o > 0 && end < 0; --o) {
        int n = lattice.boundaryAt(o);
        if (n >= 0 && lattice.nodes()[n].count < kMaxRestarts) end = n;
      }
    }
    if (end < 0) return fault(run, kFaultNoEnd);
    lattice.markFrom(end);
    // The segment ends at the last boundary on a path that no restart leads
    // to; without one, at the end found.
    int last = end;
    for (uint32_t o = lattice.nodes()[end].offset; o > 0; --o) {
      int n = lattice.boundaryAt(o);
      if (n >= 0 && lattice.nodes()[n].onPath && lattice.nodes()[n].count == 0) {
        last = n;
        break;
      }
    }
    lattice.clearMarks();
    lattice.markFrom(last);
    lattice.mergeAlternatives();
    segment.start = start;
    segment.length = lattice.nodes()[last].offset;
    segment.paths.clear();
    if (!lattice.paths(last, segment.paths)) return fault(run, kFaultBadCode);
    if (segment.paths.empty()) return fault(run, kFaultNoPath);
  } catch (const std::bad_alloc&) {
    return kRcNoMemory;
  }
  return kRcOk;
}

}  // namespace qvx::lex::ja

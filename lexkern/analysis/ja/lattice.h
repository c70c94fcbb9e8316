// The lattice of one segment: nodes per offset (one per category code),
// edges of candidate words between them, and the cheapest paths through.
#pragma once
#include <vector>

#include "segmenter.h"

namespace qvx::lex::ja {

struct Node {
  uint32_t offset;
  uint16_t category;
  uint32_t cost;
  uint16_t count;  // boundary restarts on the way here
  std::vector<int> edges;
  bool onPath = false;
};

struct Edge {
  uint16_t length, code, source, cost;
  int target = -1;
  std::vector<uint16_t> alternatives;  // codes merged into this edge
  bool onPath = false;
  bool merged = false;  // an alternative of another edge
};

class Lattice {
 public:
  Lattice(Run& run, uint32_t start);
  // Builds the lattice; the second attempt adds the character-type run at
  // the start. 73 or 60.
  uint16_t build(bool second);
  // The 100-node at `offset` (-1 none).
  int boundaryAt(uint32_t offset) const;
  uint32_t reach() const { return reach_; }
  void markFrom(int node);
  void clearMarks();
  void mergeAlternatives();
  // The paths from the start to `end`, at most kMaxPaths; each edge of
  // length above 0 a word. false on an internal fault (a code below 1).
  bool paths(int end, std::vector<std::vector<Word>>& out);
  const std::vector<Node>& nodes() const { return nodes_; }

 private:
  int nodeAt(uint32_t offset, uint16_t category);
  void addEdge(int node, uint16_t length, uint16_t code, uint16_t source);
  void connect(uint32_t offset, uint32_t length, uint16_t source, uint16_t rule);
  bool propagate(uint32_t offset);
  void candidates(uint32_t offset);
  void treeWords(uint32_t offset);
  void runWord(uint32_t offset, bool (*inRun)(uint16_t), uint16_t source, uint32_t category);
  void typeRun(uint32_t offset);
  bool stops(uint32_t offset) const;

  Run& run_;
  uint32_t start_;
  uint32_t limit_;  // offsets past the segment's start the lattice may reach
  std::vector<std::vector<int>> heads_;
  std::vector<Node> nodes_;
  std::vector<Edge> edges_;
  uint32_t reach_ = 0;
  bool full_ = false;
  bool memory_ = true;
};

}  // namespace qvx::lex::ja

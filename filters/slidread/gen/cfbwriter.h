// A compound-file writer for tests, made from the published Compound File
// Binary format (version 3: 512-byte sectors, allocation table with
// extension sectors, directory with red-black sibling trees, mini table and
// mini stream), with switches that write damaged variants.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace qvx::slid::test {

// A storage with its children, or a stream with its bytes. Names are ASCII
// (stored as 16-bit units), at most 31 characters.
struct CfbNode {
  std::string name;
  bool storage = false;
  std::string data;
  std::vector<CfbNode> children;

  static CfbNode Stream(std::string name, std::string data);
  static CfbNode Storage(std::string name, std::vector<CfbNode> children);
};

enum class CfbDamage {
  None,
  BadSignature,         // the first byte of the signature changed
  CyclicFatChain,       // target (a large stream): its middle sector links back to its first
  CyclicMiniChain,      // target (a small stream of 2 or more mini sectors): likewise
  CyclicSiblings,       // target (a storage, "" the root): its sibling tree runs in a circle
  ChildToParent,        // target (a storage): its child is its parent
  ChainLongerThanFile,  // target (a large stream): its chain runs on past the file's end
  ExtensionLoop,        // the first extension sector links to itself, and the header
                        // counts more table sectors than it lists
  StartBeyondFile,      // target: its start sector (or mini sector) lies past the end
  UnterminatedName,     // target: its name fills all 32 units with no terminator
  HugeSize,             // target: its size is 0xFFFFFFFF
};

struct CfbOptions {
  // At least this many allocation-table sectors (the rest of their entries
  // free); over 109 they need extension sectors.
  uint32_t fatSectors = 0;
  CfbDamage damage = CfbDamage::None;
  std::string target;  // "Storage/Stream" path of the damaged entry
};

// The bytes of a compound file whose root storage holds `top`.
std::string WriteCompoundFile(const std::vector<CfbNode>& top, const CfbOptions& options = {});

// The name the UnterminatedName damage gives an entry named `name`.
std::string UnterminatedNameOf(const std::string& name);

// What an independent reader should find: one line per storage ("storage
// PATH") and stream ("stream PATH SIZE FNV1A64-HEX"), paths joined by "/",
// sorted.
std::string CfbManifest(const std::vector<CfbNode>& top);
uint64_t Fnv1a64(const std::string& bytes);

}  // namespace qvx::slid::test

// What the engine's own files share: its fatal exits, fault numbers and the
// small helpers over the word forms.
#pragma once
#include <cstdint>

#include "engine.h"

namespace qvx::lex::engine {

inline constexpr const char* kEngineModule = "LXENGINE";
inline constexpr uint32_t kFaultRunWord = 212;

// First-fault numbers of a damaged word section (status kStatusDamaged).
enum Fault : uint32_t {
  kFaultHeader = 1301,        // the word section's header or a table lies outside it
  kFaultTakeOver = 1302,      // an entry takes over more letters than the previous word has
  kFaultTooLong = 1303,       // an entry's word passes 64 letters
  kFaultPastBlock = 1304,     // an entry runs past its block
  kFaultIndexPoint = 1305,    // an index point outside the block or not at a full word
  kFaultLetter = 1306,        // a letter decodes to code 0
  kFaultRange = 1307,         // a first-letter or key-index record names blocks outside the section
  kFaultEnding = 1308,        // an ending or stem-class record lies outside the tables
};

[[noreturn]] void raise(Engine& e, uint16_t status);
[[noreturn]] void raiseDamaged(Engine& e, uint32_t fault);
// The engine status of a file services' failure code.
uint16_t fileStatus(uint16_t rc);
DictRecord* recordOf(Context& ctx, uint8_t token);
// The user dictionaries of the access module whose words the spelling aid
// and the decomposition search read through the module (kinds 4, 5, 8, 9).
bool NlpModuleWordsKind(const DictRecord& r);
// Rebuilds the small-letter form from position `from` on; the alphabet form
// is cut there.
void refreshSmallForm(Engine& e, size_t from);

}  // namespace qvx::lex::engine

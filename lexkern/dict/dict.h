// The dictionary services inside the library: loading binary dictionaries,
// the header probe, activation, deactivation and the listing of found files.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "dict/kinds/kinds.h"
#include "qvx/dict/languages.h"
#include "qvx/lexkern/lxcb.h"

namespace qvx::plat {
class NamedMutex;
}

namespace qvx::lex {

struct Context;
struct MorphCache;
struct RecordMarks;
struct ParadigmCache;
namespace engine {
struct DecodedBlocks;
}

inline constexpr size_t kMaxDictName = 256;
inline constexpr uint16_t kRcSomeLeftOut = 37;  // a word list was read or written without some words
inline constexpr size_t kEngineBufferSize = 16220;
inline constexpr size_t kHyphenBufferSize = 9216;
inline constexpr size_t kEngineWorkBuffer = 128;

// A binary dictionary in memory (private to the context that loaded it).
struct LoadedDict {
  uint8_t* image = nullptr;  // 64-byte head, index area, index table, sections
  size_t imageSize = 0;
  bool imageMapped = false;  // sections mapped from the file (unmapped, not freed)
  // The file's bytes [mappedFrom, mappedTo) stand at image + mappedAt when
  // the image is mapped: the word blocks are read there, not from the file.
  uint64_t mappedFrom = 0, mappedTo = 0, mappedAt = 0;
  uint8_t* data = nullptr;  // 64-byte head and the data area
  size_t dataSize = 0;
  uint8_t* morph = nullptr;
  uint8_t* engine = nullptr;
  uint8_t* work = nullptr;
  int fd = -1;
  // The algorithmic hyphenation part (when loaded): its head and directory,
  // where it starts in the file and how many bytes of the file it may use.
  uint8_t* hyphPart = nullptr;
  size_t hyphPartSize = 0;
  uint64_t hyphPartAt = 0;
  uint64_t hyphPartLimit = 0;
  engine::DecodedBlocks* decoded = nullptr;  // the word blocks searches decoded, made at first use
  void (*freeDecoded)(LoadedDict&) = nullptr; // frees them: the word engine, above, knows their type
  RecordMarks* recordMarks = nullptr;        // where its reference records start, made at first use
  ParadigmCache* paradigms = nullptr;        // the paradigms its look-ups read, made at first use
};

// What a load answers: the kind, level and language of the file and the
// slot's flags word.
struct LoadAnswer {
  uint8_t kind = 0;
  uint8_t level = 0;
  uint8_t content = 0;
  uint16_t language = 0;
  uint16_t flags = 0;
};

inline constexpr uint16_t kFlagAlgHyph = 64;  // the algorithmic hyphenation part is loaded
inline constexpr uint16_t kFlagEntryOffset = 256;
inline constexpr uint16_t kFlagDataArea = 512;
inline constexpr uint16_t kFlagIndexBlocks = 1024;
inline constexpr uint16_t kFlagLoaded = 2048;
inline constexpr uint16_t kFlagNewerLayout = 8192;

uint16_t NlpLoadDict(const char* path, bool algHyph, LoadedDict& dict, LoadAnswer& answer,
                     Context* ctx);
// Loads from an open descriptor (taken over: closed by the unload); the
// mutex name is made from `path`.
uint16_t NlpLoadDictFd(int fd, const char* path, bool algHyph, LoadedDict& dict,
                       LoadAnswer& answer, Context* ctx = nullptr);
uint16_t NlpUnloadDict(LoadedDict& dict);
// Reads exactly `count` bytes at `offset`: 73, the file error, or 9 when the
// file ends first.
uint16_t readFileAt(int fd, uint64_t offset, void* buffer, size_t count);

// Waits up to 5000 ms for a dictionary's load mutex: false when the wait
// fails; a time-out goes on without it (held stays false).
bool waitLoadMutex(plat::NamedMutex& mutex, bool& held);

// "\SEM32\" and the path with every separator, ':' and '.' made '_'.
std::string loadMutexName(const char* path);
// The newer layout by the build date (level 23 headers).
bool newerLayoutByDate(const uint8_t* header);

// The built-in table of dictionary names (function 512).
const void* builtinDictionaryTable(uint8_t& rows);

// Everything a slot keeps about its dictionary: the probe's findings, the
// row of its kind and what the row's open made of the file.
struct DictRecord {
  char path[kMaxDictName + 1];
  DictKind kind;
  uint8_t level;
  uint8_t content;
  uint16_t language;
  uint8_t languageIndex;
  uint16_t flags;
  const DictKindOps* ops;
  void* impl;              // the kind's own record, owned through ops
  MorphCache* morphCache;  // function 17's word result cache, made at first use
};

// The loaded image of a binary dictionary (kinds 0-2), null for any other.
LoadedDict* loadedDict(const DictRecord& r);
// The companion loaded with an English main dictionary (its ".def" file), or null.
LoadedDict* companionDict(const DictRecord& r);
// The language index the engine's rules and the morphology go by: the loaded
// header's where the file has index blocks, else the probe's.
uint8_t dictContent(const DictRecord& r);

// The probe's findings about a file.
struct ProbeResult {
  uint8_t kind = 0;
  uint8_t content = 0;
  uint8_t level = 0;
  uint16_t language = 0;
};
// Recognises the file at `path`; a binary word list is first extracted into
// a text list, and `path` (of pathSize bytes) then names that list.
uint16_t NlpProbeDict(const Context& ctx, char* path, size_t pathSize, bool retried,
                      ProbeResult& result);
uint16_t NlpResolveDictName(Context& ctx, const char* name, char* fullPath, ProbeResult& result);

// The first extension slot's text (without the dot) of a kind, or null.
const char* dictExtensionOfKind(const Context& ctx, uint16_t kind);

uint16_t NlpActivateDicts(LX_CB& cb, Context& ctx);
uint16_t NlpDeactivateDicts(LX_CB& cb, Context& ctx);
uint16_t deactivateDictSlot(Context& ctx, int slot);

}  // namespace qvx::lex

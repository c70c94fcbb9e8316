// The filter information query: names and values of the plug-in's string
// table, its description and a few numbered texts.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core.h"

namespace qvx::filt {
namespace {

// Answers numbered requests about a filter from its string table. Each call to MyJ7JGetInfo
// rebuilds the name and value pairs through LoadJ7JStrings and then picks by request. Only the
// language set by request 8 lasts between calls, in the shared loading state. The caller's buffers
// come without a size, so request 2 is there to be asked first: parameter 0 gives the longest text
// for requests 3 and 4, any other the block size for request 5.
constexpr int kMaxPairs = 20;
constexpr size_t kMaxPairText = 79;  // the texts are read into 80-byte fields

// An unknown id, an id out of range and an empty text all give an empty string. The limit leaves
// out the closing zero.
std::string stringOf(const FilterDefinition& filter, int64_t id, size_t limit) {
  if (id < 0 || id > UINT32_MAX || !filter.strings) return {};
  for (size_t i = 0; i < filter.stringCount; ++i) {
    if (filter.strings[i].id == static_cast<uint32_t>(id) && filter.strings[i].text) {
      std::string text = filter.strings[i].text;
      if (text.size() > limit) text.resize(limit);
      return text;
    }
  }
  return {};
}

// Writes one byte more than it returns, for the closing zero.
int32_t copyOut(char* buffer, const std::string& text) {
  if (!buffer) return 0;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<int32_t>(text.size());
}

void put32(unsigned char* at, int32_t value) { std::memcpy(at, &value, sizeof value); }

int32_t blockSize(const std::vector<InfoPair>& pairs) {
  // One pair "Ab" and "xyz" takes 4 + 8 + 3 + 4 = 19 bytes; writeBlock puts its texts at offsets
  // 12 and 15 from the block's start.
  size_t size = 4 + 8 * pairs.size();
  for (const InfoPair& pair : pairs) size += pair.name.size() + 1 + pair.value.size() + 1;
  return static_cast<int32_t>(size);
}

// Request 5: the count, an offset pair per entry, then the texts.
int32_t writeBlock(intptr_t handle, const std::vector<InfoPair>& pairs) {
  auto* block = reinterpret_cast<unsigned char*>(handle);
  if (!block) return 0;
  put32(block, static_cast<int32_t>(pairs.size()));
  size_t text = 4 + 8 * pairs.size();
  for (size_t i = 0; i < pairs.size(); ++i) {
    put32(block + 4 + 8 * i, static_cast<int32_t>(text));
    std::memcpy(block + text, pairs[i].name.c_str(), pairs[i].name.size() + 1);
    text += pairs[i].name.size() + 1;
    put32(block + 8 + 8 * i, static_cast<int32_t>(text));
    std::memcpy(block + text, pairs[i].value.c_str(), pairs[i].value.size() + 1);
    text += pairs[i].value.size() + 1;
  }
  return static_cast<int32_t>(pairs.size());
}

int32_t longestText(const std::vector<InfoPair>& pairs) {
  size_t longest = 0;
  for (const InfoPair& pair : pairs) {
    longest = std::max(longest, pair.name.size());
    longest = std::max(longest, pair.value.size());
  }
  return static_cast<int32_t>(longest);
}

}  // namespace

std::vector<InfoPair> LoadJ7JStrings(const LoadingState& k, const FilterDefinition& filter) {
  std::vector<InfoPair> pairs;
  for (int i = 0; i < kMaxPairs; ++i) {
    std::string name;
    if (k.infoLanguageSet)
      name = stringOf(filter, int64_t{k.infoLanguage} * 20 + 81 + i, kMaxPairText);
    // For language 2 the first name is sought under id 121, then under 20; its value is always id
    // 21.
    if (name.empty()) name = stringOf(filter, 20 + 2 * i, kMaxPairText);
    std::string value = stringOf(filter, 21 + 2 * i, kMaxPairText);
    // The first gap ends the list, so pairs must be numbered without holes.
    if (name.empty() || value.empty()) break;
    pairs.push_back({std::move(name), std::move(value)});
  }
  return pairs;
}

int32_t MyJ7JGetInfo(const FilterDefinition& filter, int32_t request, intptr_t parameter,
                     char* buffer) noexcept try {
  LoadingState& k = Core().loading;
  std::vector<InfoPair> pairs = LoadJ7JStrings(k, filter);
  auto count = static_cast<int32_t>(pairs.size());
  switch (request) {
    case 1:
      return count;
    case 2:
      return parameter == 0 ? longestText(pairs) : blockSize(pairs);
    case 3:
    case 4:
      if (parameter < 0 || parameter >= count) return 0;
      return copyOut(buffer, request == 3 ? pairs[parameter].name : pairs[parameter].value);
    case 5:
      return writeBlock(parameter, pairs);
    case 6: {
      if (!buffer) return -1;
      std::string text;
      // Language 2 looks under id 120 before the general text 99.
      if (k.infoLanguageSet) text = stringOf(filter, int64_t{k.infoLanguage} * 20 + 80, 80);
      if (text.empty()) text = stringOf(filter, 99, 80);
      return copyOut(buffer, text);
    }
    case 7:
      return std::atoi(stringOf(filter, 98, 8).c_str());
    case 8:
      // The number is not checked: a language without strings falls back to the general ones. The
      // answer is -1 although the language is stored.
      k.infoLanguage = static_cast<int32_t>(parameter);
      k.infoLanguageSet = true;
      return -1;
    case 9:
      return copyOut(buffer, stringOf(filter, 60 + int64_t{parameter}, 10));
    case 10:
      return copyOut(buffer, stringOf(filter, 80 + int64_t{parameter}, 10));
    case 11:
      // Here the parameter is the text limit, so the buffer needs one byte more.
      return copyOut(buffer,
                     stringOf(filter, 90, parameter > 0 ? static_cast<size_t>(parameter) : 0));
    case 12:
      return copyOut(buffer, stringOf(filter, 500 + int64_t{parameter}, 80));
    default:
      return -1;
  }
} catch (...) {
  // The function is noexcept, so a failed allocation has to end here as -1.
  return -1;
}

}  // namespace qvx::filt

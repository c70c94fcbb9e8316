// The dictionary candidates of a run, gathered ahead of the lattices that
// use them: at each double-byte character, every word of each general or
// indexed dictionary that begins there.
#include <algorithm>

#include "context/engineservices.h"
#include "context/segrecords.h"
#include "qvx/lexkern/status.h"
#include "segmenter.h"

namespace qvx::lex::ja {
namespace {

constexpr uint16_t kNotFound = 87;

// Bytes of double-byte characters from `at`, at most 64, ending at the
// first single-byte character or mark.
size_t extentAt(const WorkText& w, size_t at) {
  size_t end = at;
  while (end + 2 <= w.bytes.size() && end - at + 2 <= kMaxGatherBytes && w.bytes[end] >= 0x81 &&
         (end == at || !(w.marks[end] & (kMarkHard | kMarkSoft | kMarkNoBoundary | kMarkNoWord))))
    end += 2;
  return end - at;
}

// A general dictionary: each stem that begins the text, with the categories
// of the word it spells.
uint16_t gatherGeneral(Run& run, uint8_t token, size_t at, size_t extent, JaCandidates& out) {
  StemResults stems;
  const uint8_t* text = run.work.bytes.data() + at;
  uint16_t rc = run.engine.stemLookup(run.ctx, token, text, extent, stems);
  if (rc == kNotFound) return kRcOk;
  if (rc != kRcOk) return rc;
  for (uint16_t s = 0; s < stems.count && s < kMaxStems; ++s) {
    size_t length = stems.stems[s].length;
    if (length == 0 || length > extent || length % 2) continue;
    // The look-up below gives every word of that length: each length once.
    bool seen = false;
    for (uint16_t k = 0; k < s; ++k) seen = seen || stems.stems[k].length == length;
    if (seen) continue;
    LookupResults found;
    rc = run.engine.lookupDict(run.ctx, token, text, length, found);
    if (rc != kRcOk) continue;
    for (uint16_t i = 0; i < found.count && i < kMaxLookupResults; ++i)
      if (found.records[i].posId < 32 && !out.add(static_cast<uint32_t>(length), found.records[i].posId, kJaFromDict))
        return kRcNoMemory;
  }
  return kRcOk;
}

// Drops what an earlier dictionary already gave at this offset and length;
// the candidates from `from` on are this offset's, those before lie earlier.
void keepFirstDictionary(JaCandidates& all, size_t from) {
  const auto here = all.items.begin() + static_cast<long>(from);
  std::vector<JaCandidate> kept;
  for (auto c = here; c != all.items.end(); ++c) {
    bool earlier = std::any_of(kept.begin(), kept.end(), [&](const JaCandidate& k) {
      return k.position == c->position && k.length == c->length && k.dict != c->dict;
    });
    if (!earlier) kept.push_back(*c);
  }
  all.items.erase(here, all.items.end());
  all.items.insert(all.items.end(), kept.begin(), kept.end());
}

}  // namespace

uint16_t gatherCandidates(Run& run, size_t end) {
  const WorkText& w = run.work;
  JaCandidates& out = run.gathered;
  for (size_t& at = run.gatheredTo; at < end && at < w.bytes.size();) {
    size_t len = 1;
    charAt(w, at, len);
    size_t extent = len == 2 ? extentAt(w, at) : 0;
    if (extent > 0) {
      size_t before = out.items.size();
      for (uint16_t i = 0; i < run.dictCount; ++i) {
        uint8_t token = run.dictTokens[i];
        JaDictUse use;
        if (run.engine.jaDictUse(run.ctx, token, use) != kRcOk) continue;
        out.position = static_cast<uint32_t>(at);
        out.dict = token;
        uint16_t rc = kRcOk;
        if (use.search == JaSearchTime::Gathered) {
          const JaText text{w.bytes.data(), w.marks.data(), at + extent};
          rc = run.engine.jaLookup(run.ctx, token, text, at, out);
        } else if (use.general && use.language == kJapaneseLanguage) {
          rc = gatherGeneral(run, token, at, extent, out);
        }
        if (rc != kRcOk) return rc;
      }
      keepFirstDictionary(out, before);
    }
    at += len;
  }
  return kRcOk;
}

}  // namespace qvx::lex::ja

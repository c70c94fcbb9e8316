// The map from the word-analysis engine's statuses to return codes.
#include "qvx/lexkern/status.h"

#include <iterator>

namespace qvx::lex {
namespace {

struct StatusPair {
  uint16_t status;
  uint16_t rc;
};

// Searched from the top; the first match wins.
constexpr StatusPair kStatusMap[] = {
    {0x000, 73}, {0x001, 73}, {0x002, 39}, {0x003, 81}, {0x004, 76}, {0x005, 86},
    {0x100, 87}, {0x101, 65}, {0x102, 62}, {0x104, 90}, {0x105, 42}, {0x106, 86},
    {0x107, 43}, {0x108, 10}, {0x109, 9},  {0x10A, 104}, {0x10B, 9}, {0x200, 86},
    {0x201, 19}, {0x202, 11}, {0x203, 37}, {0x204, 86}, {0x205, 25}, {0x206, 93},
    {0x208, 12}, {0x209, 86}, {0x400, 47}, {0x401, 49}, {0x402, 49}, {0x403, 50},
    {0x404, 48}, {0x405, 51}, {0x406, 58}, {0x408, 86},
};
static_assert(std::size(kStatusMap) == 34);

}  // namespace

uint16_t NlpMapEngineStatus(uint16_t status) {
  for (const StatusPair& pair : kStatusMap)
    if (pair.status == status) return pair.rc;
  return kRcUnexpected;
}

}  // namespace qvx::lex

// The filter-code table of the picture filter modules and its groups.
#include "errormap.h"

#include <array>

namespace qvx::artconv {
namespace {

constexpr int kUnknown = -5898;

// Index: code - 5300. Entries not set hold kUnknown: a non-zero filter code
// never becomes success.
constexpr std::array<int16_t, 100> detailTable() {
  std::array<int16_t, 100> t{};
  for (auto& v : t) v = kUnknown;
  const std::pair<int, int16_t> set[] = {
      {1, 5822},   {2, 5824},   {3, 5826},   {4, 5828},   {5, 5830},   {6, -5832},
      {7, 5834},   {8, 5836},   {9, 5838},   {10, -5840}, {11, -5842}, {12, 5844},
      {13, 5846},  {14, -5848}, {15, -5850}, {16, -5852}, {17, 5854},  {18, -5856}, {19, 5860},
      {41, 5862},  {42, 5864},  {43, 5866},  {44, 5868},  {50, -5870}, {51, -5872},
      {52, -5874}, {53, -5876}, {54, -5858}, {80, -5882}, {81, -5884}, {82, -5886}};
  for (auto [index, value] : set) t[static_cast<size_t>(index)] = value;
  return t;
}
constexpr auto kDetail = detailTable();

int group(int detail) {
  switch (detail) {
    case 5822: case 5834: case 5836: return 5806;
    case 5824: case 5846: return 5808;
    case 5826: return 5804;
    case 5828: case 5830: case 5838: case 5854: return 5810;
    case 5844: return 5802;
    case 5860: return 5860;
    case 5862: case 5864: case 5866: case 5868: return 5814;
    case -5832: case -5840: case -5848: case -5852: case -5858: case -5870: case -5872:
    case -5874: case -5882: case -5884: case -5886: return -5818;
    case -5856: case -5876: return -5816;
    case -5842: case -5850: return -5812;
    default: return kUnknown;
  }
}

}  // namespace

int qvxIMKerrorToBuildGerror(const bldginit& block, int32_t code) {
  if (code == 0) return 0;
  if (code < 5300 || code > 5399) return kUnknown;
  const int detail = kDetail[static_cast<size_t>(code - 5300)];
  return block.debug == 1 ? detail : group(detail);
}

}  // namespace qvx::artconv

// The letter code's fixed tables and word operations.
#include "qvx/lexkern/lettercode.h"

#include <array>
#include <initializer_list>

#include "qvx/lexkern/status.h"

namespace qvx::lex {
namespace {

// Builds lookup tables over the 256 letter codes at compile time and offers the word operations
// that go with them. A capital is its small letter's code plus 128, which the case, shift and
// accent maps rely on. The range tests define the letter sets, and the builders turn them into
// tables, so that classifying a word costs one lookup per letter. Packing stores two codes in a
// byte, and unpacking splits them again.
struct Range {
  int first, last;
};

constexpr bool inRanges(int code, std::initializer_list<Range> ranges) {
  for (Range r : ranges)
    if (code >= r.first && code <= r.last) return true;
  return false;
}

// These ranges and those of capital() must stay 128 apart, as 1 to 26 and 129 to 154 are, or the
// small and capital maps no longer undo each other. Codes 57 and 58 have no capital.
constexpr bool smallWithCapital(int c) {
  return inRanges(c, {{1, 26}, {29, 56}, {59, 61}, {81, 111}, {119, 125}});
}
constexpr bool capital(int c) {
  return inRanges(c, {{129, 154}, {157, 184}, {187, 189}, {209, 239}, {247, 253}});
}
// Small letters the word classification counts.
constexpr bool smallLetter(int c) {
  // Unlike smallWithCapital, this takes in 57 and 58 and leaves out 119.
  return inRanges(c, {{1, 26}, {29, 61}, {81, 111}, {120, 125}});
}

using Table = LetterTable;

constexpr Table makeSmallMap() {
  Table t{};
  for (int c = 0; c < 256; ++c) t[c] = static_cast<uint8_t>(capital(c) ? c - 128 : c);
  return t;
}

constexpr Table makeCapitalMap() {
  Table t{};
  for (int c = 0; c < 256; ++c) t[c] = static_cast<uint8_t>(smallWithCapital(c) ? c + 128 : c);
  return t;
}

constexpr Table makeLetterClass() {
  Table t{};
  // Codes in neither list, such as 0 and 63 to 80, become kClassOther.
  for (int c = 0; c < 256; ++c) {
    if (inRanges(c, {{1, 1},     {5, 5},     {9, 9},     {15, 15},   {21, 21},   {25, 25},
                     {29, 50},   {52, 52},   {54, 57},   {59, 59},   {81, 81},   {85, 85},
                     {87, 87},   {89, 89},   {95, 95},   {101, 101}, {105, 111}, {120, 124},
                     {129, 129}, {133, 133}, {137, 137}, {143, 143}, {149, 149}, {153, 153},
                     {157, 178}, {180, 180}, {182, 184}, {187, 187}, {209, 209}, {213, 213},
                     {215, 215}, {217, 217}, {223, 223}, {229, 229}, {233, 239}, {250, 252}}))
      t[c] = kClassVowel;
    else if (inRanges(c, {{2, 4},     {6, 8},     {10, 14},   {16, 20},   {22, 24},   {26, 26},
                          {51, 51},   {53, 53},   {58, 58},   {60, 62},   {82, 84},   {86, 86},
                          {88, 88},   {90, 94},   {96, 100},  {102, 104}, {130, 132}, {134, 136},
                          {138, 142}, {144, 148}, {150, 152}, {154, 154}, {179, 179}, {181, 181},
                          {188, 189}, {210, 212}, {214, 214}, {216, 216}, {218, 222}, {224, 226},
                          {228, 228}, {230, 232}}))
      t[c] = kClassConsonant;
    else
      t[c] = kClassOther;
  }
  return t;
}

constexpr Table makeCacheBucket() {
  Table t{};
  // The default for the lower half; the steps below overwrite it and so must follow it.
  for (int c = 0; c < 128; ++c) t[c] = 30;
  for (int c = 1; c <= 28; ++c) t[c] = static_cast<uint8_t>(c);
  // Plain arrays (0 ends a group): every compiler evaluates them as
  // constants, which initializer lists held in an array are not everywhere.
  struct Group {
    // The longest group has seven codes, which leaves just the one place its ending 0 needs.
    int codes[8];
    int bucket;
  };
  constexpr Group groups[] = {
      {{29, 35, 40, 45, 52, 55, 56}, 1}, {{30, 36, 41, 46}, 5}, {{31, 37, 42, 47, 57}, 9},
      {{32, 38, 43, 48, 54, 59}, 15},    {{33, 39, 44, 49}, 21}, {{34, 50}, 25},
      {{51}, 3}, {{53}, 14}, {{58}, 19}, {{60}, 4}, {{61}, 20}};
  for (const Group& g : groups)
    for (int i = 0; g.codes[i]; ++i) t[g.codes[i]] = static_cast<uint8_t>(g.bucket);
  for (int c = 64; c <= 73; ++c) t[c] = 29;
  for (int c = 128; c < 256; ++c) {
    // The upper half repeats every 32 codes and stays within 1 to 28: 128 gives 1, 155 gives 28,
    // and 156 to 159 wrap to 1 to 4.
    int r = (c - 128) % 32;
    t[c] = static_cast<uint8_t>(r < 28 ? r + 1 : r - 27);
  }
  return t;
}

// What maps A and B share: accented vowels to their base vowel, capitals
// to small letters.
constexpr Table makeShiftBase() {
  Table t{};
  for (int c = 0; c < 256; ++c) t[c] = static_cast<uint8_t>(c);
  constexpr uint8_t vowels[5] = {1, 5, 9, 15, 21};
  // Each start covers five codes in the order of the vowels, so 35 to 39 become 1, 5, 9, 15 and
  // 21. The last three starts are the capitals of the first three.
  for (int g : {29, 35, 40, 157, 163, 168})
    for (int i = 0; i < 5; ++i) t[g + i] = vowels[i];
  t[128] = 0;
  for (int c = 129; c <= 156; ++c) t[c] = static_cast<uint8_t>(c - 128);
  // Lies between two of the vowel groups and is only lowered to its small letter.
  t[162] = 34;
  for (int c = 173; c <= 208; ++c) t[c] = static_cast<uint8_t>(c - 128);
  // The gaps in this list, such as 209, 213 and 233 to 239, keep their own code here because maps
  // A and B each set them differently.
  for (int c : {210, 211, 212, 214, 216, 218, 219, 220, 221, 222, 224, 225, 226, 227, 228, 230,
                231, 232})
    t[c] = static_cast<uint8_t>(c - 128);
  for (int c = 240; c <= 255; ++c)
    if (c != 251) t[c] = static_cast<uint8_t>(c - 128);
  return t;
}

constexpr Table makeShiftMapA() {
  Table t = makeShiftBase();
  // The first nine pairs are those of map B turned round: A takes 106 to 81 and B takes 81 to 106.
  // Capital 209 goes to 106, the partner of its small letter 81, while 234 goes to its own small
  // letter 106.
  constexpr std::pair<int, int> pairs[] = {
      {106, 81},  {107, 85},  {108, 87},  {110, 89},  {111, 95},  {120, 109}, {121, 123},
      {122, 101}, {124, 105}, {209, 106}, {213, 107}, {215, 108}, {217, 110}, {223, 111},
      {229, 122}, {233, 124}, {234, 106}, {235, 107}, {236, 108}, {237, 120}, {238, 110},
      {239, 111}, {251, 121}};
  for (auto [from, to] : pairs) t[from] = static_cast<uint8_t>(to);
  return t;
}

constexpr Table makeShiftMapB() {
  Table t = makeShiftBase();
  constexpr std::pair<int, int> pairs[] = {{81, 106},  {85, 107},  {87, 108}, {89, 110},
                                           {95, 111},  {101, 122}, {105, 124}, {109, 120},
                                           {123, 121}};
  for (auto [from, to] : pairs) t[from] = static_cast<uint8_t>(to);
  // Lowers the capitals by 128, with 215 as the one exception. So 209 gives 81 here, not the 106
  // that map A gives.
  for (int c = 209; c <= 239; ++c) t[c] = static_cast<uint8_t>(c == 215 ? 86 : c - 128);
  t[251] = 251 - 128;
  return t;
}

// The accent map of the word normalisation: each accented Latin letter to
// its base letter of the charter's accent groups, keeping its case (the
// capital of a code is the code plus 128); every other code stays.
constexpr Table makeAccentMap() {
  Table t{};
  for (int c = 0; c < 256; ++c) t[c] = static_cast<uint8_t>(c);
  constexpr std::pair<int, int> groups[] = {
      {29, 1},  {35, 1},  {40, 1},  {45, 1},  {52, 1},  {55, 1},  {56, 1},  {30, 5},  {36, 5},
      {41, 5},  {46, 5},  {31, 9},  {37, 9},  {42, 9},  {47, 9},  {32, 15}, {38, 15}, {43, 15},
      {48, 15}, {54, 15}, {59, 15}, {33, 21}, {39, 21}, {44, 21}, {49, 21}, {34, 25}, {50, 25},
      {51, 3},  {60, 4},  {53, 14}, {61, 20}};
  // Each pair also sets the capitals: 29 to 1 brings 157 to 129.
  for (auto [accented, base] : groups) {
    t[accented] = static_cast<uint8_t>(base);
    t[accented + 128] = static_cast<uint8_t>(base + 128);
  }
  t[57] = 9;   // dotless i has no capital of its own
  t[58] = 19;  // sharp s: one s here; languages that spell it out say so
  return t;
}

// Most codes unpackWord writes before its closing 0, so a buffer of 65 bytes holds the result of
// any input.
constexpr size_t kMaxUnpacked = 64;
constexpr size_t kUnpackLimit = kMaxPackedCodes + 1;

}  // namespace

// constinit makes the build fail if a table can't be computed at compile time, so initializers
// elsewhere never find one unfilled.
constinit const LetterTable kSmallMap = makeSmallMap();
constinit const LetterTable kCapitalMap = makeCapitalMap();
constinit const LetterTable kLetterClass = makeLetterClass();
constinit const LetterTable kCacheBucket = makeCacheBucket();
constinit const LetterTable kShiftMapA = makeShiftMapA();
constinit const LetterTable kShiftMapB = makeShiftMapB();
constinit const LetterTable kAccentMap = makeAccentMap();

namespace {

// A word's case is classified for every word looked up: a table lookup per
// letter, not the range tests.
constexpr uint8_t kCaseCapital = 1, kCaseSmallLetter = 2;

constexpr Table makeCaseTable() {
  Table t{};
  // Both tests must hold for the small bit: 57 and 58 fail the second and 119 the first, so none
  // of the three counts as small.
  for (int c = 0; c < 256; ++c)
    t[c] = static_cast<uint8_t>((capital(c) ? kCaseCapital : 0) |
                                (smallLetter(c) && smallWithCapital(c) ? kCaseSmallLetter : 0));
  return t;
}

constinit const Table kCaseTable = makeCaseTable();

}  // namespace

bool isSmallWithCapital(uint8_t code) { return smallWithCapital(code); }
bool isCapital(uint8_t code) { return kCaseTable[code] & kCaseCapital; }
bool countsAsSmall(uint8_t code) { return kCaseTable[code] & kCaseSmallLetter; }

// Keeps the first letter's bits apart from the rest. Codes 129, 2, 3 set capitalFirst and
// smallPresent; 129, 130 set capitalFirst and capitalLater. An empty word sets nothing.
WordCase classifyWord(const uint8_t* codes, size_t length) {
  WordCase wc{};
  if (length == 0) return wc;
  uint8_t later = 0, all = kCaseTable[codes[0]];
  for (size_t i = 1; i < length; ++i) later |= kCaseTable[codes[i]];
  all |= later;
  wc.capitalFirst = kCaseTable[codes[0]] & kCaseCapital;
  wc.capitalLater = later & kCaseCapital;
  wc.smallPresent = all & kCaseSmallLetter;
  return wc;
}

// Stops at the first code that is not a digit, so the array must hold one after the number; no
// digits give 0. The value wraps at 65536: the digits of 70000 give 4464.
uint16_t numberFromDigits(const uint8_t* codes) {
  uint32_t value = 0;
  for (const uint8_t* c = codes; *c >= kLetterDigitZero && *c <= kLetterDigitNine; ++c)
    value = (value * 10 + (*c - kLetterDigitZero)) & 0xFFFF;
  return static_cast<uint16_t>(value);
}

// Only codes 1 to 16 survive, as a byte holds four bits for each. Codes 3, 5, 2, 7 become 0x42,
// 0x16 and an ending 0, and the count returned, 3, includes that 0. An empty word writes nothing
// at all.
size_t packWord(const uint8_t* codes, size_t count, uint8_t* out) {
  if (count == 0) return 0;
  auto nibble = [](uint8_t code) { return static_cast<uint8_t>((code - 1) & 0x0F); };
  size_t n = 0;
  // The first byte holds its two codes the other way round.
  if (count >= 2) out[n++] = static_cast<uint8_t>(nibble(codes[1]) << 4 | nibble(codes[0]));
  for (size_t i = 2; i + 1 < count; i += 2)
    out[n++] = static_cast<uint8_t>(nibble(codes[i]) << 4 | nibble(codes[i + 1]));
  out[n++] = 0;
  return n;
}

// The byte count should leave out packWord's ending 0, which would otherwise come out as two more
// codes of 1.
uint16_t unpackWord(const uint8_t* packed, size_t byteCount, uint8_t* codes, size_t* count) {
  size_t n = 0;
  for (size_t i = 0; i < byteCount && n < kMaxUnpacked; ++i) {
    codes[n++] = static_cast<uint8_t>((packed[i] >> 4) + 1);
    if (n < kMaxUnpacked) codes[n++] = static_cast<uint8_t>((packed[i] & 0x0F) + 1);
  }
  // Undoes the swapped first byte: 0x42 splits into 5, 3 and becomes 3, 5.
  if (n >= 2) {
    uint8_t first = codes[0];
    codes[0] = codes[1];
    codes[1] = first;
  }
  codes[n] = 0;
  if (count) *count = n;
  // A word of more than kMaxPackedCodes codes answers 87, though its codes and count have been
  // written by then.
  return n < kUnpackLimit ? kRcOk : 87;
}

}  // namespace qvx::lex

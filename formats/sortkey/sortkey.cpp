// Builds the collation key of a code page 500 text under a sorting rule.
#include <algorithm>
#include <cstring>
#include <string>

#include "qvx/sortkey/sortkey.h"

namespace qvx::sortkey {
namespace {

constexpr unsigned char kKeyBlank = 0x20;
// Weight that puts a letter after every other letter of the alphabet.
constexpr unsigned char kPastLastLetter = 196;

// Code page 500 characters the edits and special procedures look at.
namespace sortkey { constexpr unsigned char kLowerA = 0x81, kUpperA = 0xC1; }
constexpr unsigned char kLowerRingA = 0x47, kUpperRingA = 0x67;
constexpr unsigned char kLowerH = 0x88, kUpperH = 0xC8;
namespace sortkey { constexpr unsigned char kLowerL = 0x93, kUpperL = 0xD3; }
constexpr unsigned char kLowerE = 0x85, kUpperE = 0xC5, kLowerS = 0xA2;
constexpr unsigned char kLowerAe = 0x9C, kUpperAe = 0x9E, kSharpS = 0x59;
constexpr unsigned char kLowerThorn = 0x8E, kUpperThorn = 0xAE;

using Text = std::vector<unsigned char>;

struct Ligature {
  unsigned char ligature;
  unsigned char second;
};
constexpr Ligature kStdLigatures[] = {{kLowerAe, kLowerE},     {kUpperAe, kUpperE},
                                      {kSharpS, kLowerS},      {kLowerThorn, kLowerH},
                                      {kUpperThorn, kUpperH}};

bool isA(unsigned char c) { return c == sortkey::kLowerA || c == sortkey::kUpperA; }
bool isL(unsigned char c) { return c == sortkey::kLowerL || c == sortkey::kUpperL; }

Text editIn(const unsigned char* text, size_t length, EditProc edit) {
  // The Nordic rules keep the ae ligature a letter of their alphabet.
  const Ligature* first = edit == EditProc::StdEi ? kStdLigatures : kStdLigatures + 2;
  const Ligature* last = std::end(kStdLigatures);
  Text out;
  out.reserve(length + 8);
  for (const unsigned char* c = text; c != text + length; ++c) {
    out.push_back(*c);
    for (const Ligature* l = first; l != last; ++l)
      if (l->ligature == *c) out.push_back(l->second);
  }
  return out;
}

struct PartBuffer {
  Key weights;
  std::vector<size_t> positions;  // 1-based, for a position part
};

// The weights of one text under one rule, part by part.
class KeyBuilder {
 public:
  KeyBuilder(const TabNProcs& rule, Text text)
      : rule_(rule), text_(std::move(text)) {}

  Key build() {
    for (size_t i = 0; i < text_.size(); ++i) weigh(i);
    return assemble();
  }

 private:
  unsigned char weight(int part, unsigned char c) const {
    if (part == 0 && raised_ != 0 && (c == raised_ || c == raisedUpper_)) return kPastLastLetter;
    return rule_.Key[part].Table[c];
  }

  void weigh(size_t i) {
    unsigned char c = text_[i];
    for (int k = 0; k < kKeyParts; ++k) {
      unsigned char w = weight(k, c);
      if (w == 0) continue;
      parts_[k].weights.push_back(w);
      if (rule_.Key[k].Position) parts_[k].positions.push_back(i + 1);
    }
    raised_ = raisedUpper_ = 0;  // a raised letter counts only right after its pair's start
    for (int s = 0; s < rule_.SphCount; ++s)
      if (rule_.Sph[s].ch == c) special(rule_.Sph[s].proc, i);
  }

  void special(SpecialProc proc, size_t i) {
    switch (proc) {
      case SpecialProc::DoCh:
        raise(kLowerH, kUpperH);
        break;
      case SpecialProc::DoLl:
        if (i == 0 || !isL(text_[i - 1])) raise(sortkey::kLowerL, sortkey::kUpperL);
        break;
      case SpecialProc::DoAa:
        // A letter already joined to the one before it starts no new pair.
        if (i > 0 && isA(text_[i - 1]) && pairedAt_ != i - 1) joinAa(i);
        break;
    }
  }

  void raise(unsigned char lower, unsigned char upper) {
    raised_ = lower;
    raisedUpper_ = upper;
  }

  // "aa" sorts as the single letter a ring: the two letters' alphabetic and
  // diacritic weights become the ring's, their case weights one of four.
  void joinAa(size_t i) {
    bool firstUpper = text_[i - 1] == sortkey::kUpperA;
    bool secondUpper = text_[i] == sortkey::kUpperA;
    unsigned char ring = firstUpper ? kUpperRingA : kLowerRingA;
    for (int k = 0; k < 3; ++k) {
      Key& w = parts_[k].weights;
      w.resize(w.size() - 2);
      if (k < 2)
        w.push_back(rule_.Key[k].Table[ring]);
      else
        w.push_back(static_cast<unsigned char>(68 + (firstUpper ? 4 : 0) + (secondUpper ? 1 : 0)));
    }
    pairedAt_ = i;
  }

  void appendPart(Key& key, int k) {
    const TabDef& def = rule_.Key[k];
    PartBuffer& part = parts_[k];
    if (part.weights.empty()) return;
    if (def.Position) {
      key.push_back(kKeyBlank);
      bool everyCharacter = part.weights.size() == text_.size();
      for (size_t j = 0; j < part.weights.size(); ++j) {
        if (!everyCharacter) key.push_back(static_cast<unsigned char>(part.positions[j] % 191 + 64));
        key.push_back(part.weights[j]);
      }
      return;
    }
    if (def.Reverse) std::reverse(part.weights.begin(), part.weights.end());
    while (!part.weights.empty() && part.weights.back() == def.MinKey) part.weights.pop_back();
    key.insert(key.end(), part.weights.begin(), part.weights.end());
  }

  Key assemble() {
    Key key;
    for (int k = 0; k < kKeyParts; ++k) appendPart(key, k);
    key.push_back(0);
    key.push_back(0);
    return key;
  }

  const TabNProcs& rule_;
  Text text_;
  PartBuffer parts_[kKeyParts];
  unsigned char raised_ = 0, raisedUpper_ = 0;  // letters weighing past the alphabet
  size_t pairedAt_ = static_cast<size_t>(-1);
};

}  // namespace

Key CmnBuildSortKey(const unsigned char* text, size_t length, const TabNProcs& rule) {
  while (length > 0 && text[length - 1] == kKeyBlank) --length;
  return KeyBuilder(rule, editIn(text, length, rule.EditIn)).build();
}

Key CmnBuildSortKey(std::string_view text, const TabNProcs& rule) {
  return CmnBuildSortKey(reinterpret_cast<const unsigned char*>(text.data()), text.size(), rule);
}

int compareKeys(const Key& a, const Key& b) {
  size_t n = std::min(a.size(), b.size());
  int c = n == 0 ? 0 : std::memcmp(a.data(), b.data(), n);
  if (c != 0) return c < 0 ? -1 : 1;
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

}  // namespace qvx::sortkey

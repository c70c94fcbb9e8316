// Writes the morphology sections: every lemma's forms become a stem and a
// paradigm of endings per form slot (slot 1 the lemma itself), paradigms
// and endings shared between lemmas; every word entry gets a record of its
// base-form references.
#include "morphwriter.h"

#include <algorithm>
#include <map>

#include "qvx/dict/dictformat.h"
#include "qvx/dict/morphformat.h"
#include "qvx/bytes.h"

namespace qvx::dictc {
namespace {

using namespace lex::morphfmt;
using Codes = std::vector<uint8_t>;

void push16(std::vector<uint8_t>& v, uint32_t value) { qvx::appendBe16(v, static_cast<uint16_t>(value)); }
void push32(std::vector<uint8_t>& v, uint32_t value) { qvx::appendBe32(v, value); }
void set16(std::vector<uint8_t>& v, size_t at, uint32_t value) { lex::dictfmt::put16(v.data() + at, static_cast<uint16_t>(value)); }
void set32(std::vector<uint8_t>& v, size_t at, uint32_t value) { lex::dictfmt::put32(v.data() + at, value); }

// ---- nibble writer ----------------------------------------------------------

// Nibbles of a stream, one per element, packed into bytes (high nibble
// first) only when a block is full.
struct Nibbles {
  std::vector<uint8_t> n;
  bool wide = false;  // profile 2: byte numbers are 24-bit
  void put(uint8_t v) { n.push_back(v & 0x0F); }
  void number(uint32_t v) {
    for (; v >= 15; v -= 15) put(15);
    put(static_cast<uint8_t>(v));
  }
  void byteNumber(uint32_t v) {
    if (wide) {
      for (int s = 20; s >= 0; s -= 4) put(static_cast<uint8_t>(v >> s));
      return;
    }
    for (;; v -= 255) {
      uint8_t b = static_cast<uint8_t>(v >= 255 ? 255 : v);
      put(b >> 4);
      put(b & 0x0F);
      if (b != 255) return;
    }
  }
};

// A default reference list: lemma numbers from 0, written as reference
// numbers from 1.
void writeRefList(Nibbles& n, const std::vector<uint32_t>& lemmas) {
  for (size_t i = 0; i < lemmas.size(); ++i) {
    uint32_t value = lemmas[i];
    uint8_t code = static_cast<uint8_t>(std::min<uint32_t>(value, 3));
    if (i + 1 < lemmas.size()) code |= kRefMore;
    n.put(code);
    if (value < 3) continue;
    uint32_t rest = value - 3;
    n.put(static_cast<uint8_t>(std::min<uint32_t>(rest, 15)));
    if (rest >= 15) n.byteNumber(rest - 15);
  }
}

// One record for `span` consecutive entries with the same references.
std::vector<uint8_t> referenceRecord(const std::vector<uint32_t>& lemmas, uint32_t span, bool wide) {
  Nibbles n;
  n.wide = wide;
  writeRefList(n, lemmas);
  if (span > 1) {
    uint32_t k = span - 2;
    n.put(static_cast<uint8_t>(kHeadRun | std::min<uint32_t>(k, 3)));
    if (k >= 3) n.number(k - 3);
  }
  n.put(0);  // no sub-lists
  return n.n;
}

void packBlock(const std::vector<uint8_t>& nibbles, uint32_t blockSize, std::vector<uint8_t>& out) {
  size_t start = out.size();
  out.resize(start + blockSize, 0);
  for (size_t i = 0; i < nibbles.size(); ++i)
    out[start + i / 2] |= static_cast<uint8_t>(i % 2 ? nibbles[i] : nibbles[i] << 4);
}

// One record of a part and the first entry it stands for.
struct PartRecord {
  uint32_t first;
  std::vector<uint8_t> nibbles;
};

// A part of section 2: index block(s) (first entry of every data block plus
// `bias`), then the records as one nibble stream per block (a record never
// crosses a block).
bool packPart(const std::vector<PartRecord>& records, size_t entries, uint32_t bias, uint32_t blockSize,
              std::vector<uint8_t>& out, std::string& error) {
  std::vector<uint8_t> data;
  std::vector<uint32_t> firsts;
  std::vector<uint8_t> block;
  size_t room = size_t{blockSize} * 2;
  for (const PartRecord& r : records) {
    if (r.nibbles.size() > room) return error = "a reference record is longer than a block", false;
    if (firsts.empty() || block.size() + r.nibbles.size() > room) {
      if (!firsts.empty()) packBlock(block, blockSize, data);
      block.clear();
      firsts.push_back(r.first + bias);
    }
    block.insert(block.end(), r.nibbles.begin(), r.nibbles.end());
  }
  if (!firsts.empty()) packBlock(block, blockSize, data);
  if (firsts.size() > 0xFFFF || entries + bias > 0xFFFFFF)
    return error = "too many word entries for the reference index", false;
  std::vector<uint8_t> index(kRefPositions, 0);
  set16(index, kRefBlockCount, static_cast<uint32_t>(firsts.size()));
  for (uint32_t f : firsts) {
    index.push_back(static_cast<uint8_t>(f >> 16));
    index.push_back(static_cast<uint8_t>(f >> 8));
    index.push_back(static_cast<uint8_t>(f));
  }
  size_t indexBlocks = (index.size() + blockSize - 1) / blockSize;
  if (indexBlocks > 0xFFFF) return error = "the reference index is too large", false;
  set16(index, kRefIndexBlocks, static_cast<uint32_t>(indexBlocks));
  index.resize(indexBlocks * blockSize, 0);
  out = std::move(index);
  out.insert(out.end(), data.begin(), data.end());
  return true;
}

// The reference part: one record per run of entries with the same lemmas.
bool referencePart(const std::vector<std::vector<uint32_t>>& refs, uint32_t blockSize, bool wide,
                   std::vector<uint8_t>& out, std::string& error) {
  std::vector<PartRecord> records;
  for (size_t p = 0; p < refs.size();) {
    size_t q = p + 1;
    while (q < refs.size() && refs[q] == refs[p]) ++q;
    if (refs[p].empty()) return error = "a word entry without a lemma", false;
    records.push_back({static_cast<uint32_t>(p), referenceRecord(refs[p], static_cast<uint32_t>(q - p), wide)});
    p = q;
  }
  return packPart(records, refs.size(), 0, blockSize, out, error);
}

// The form numbers of an entry's references (per reference, at most five;
// none when more).
using FormNumbers = std::vector<std::vector<uint32_t>>;

// The value part: a run for consecutive entries whose references all have
// one and the same form number, a record of one item with that value for
// such an entry alone (shorter and quicker to read than a run of one),
// else a record of one item with a list per reference.
bool valuePart(const std::vector<FormNumbers>& values, uint32_t blockSize, bool wide,
               std::vector<uint8_t>& out, std::string& error) {
  auto sharedValue = [](const FormNumbers& v) -> uint32_t {
    for (const auto& list : v)
      if (list.size() != 1 || list[0] != v[0][0]) return 0;
    return v.empty() ? 0 : v[0][0];
  };
  std::vector<PartRecord> records;
  for (size_t p = 0; p < values.size();) {
    Nibbles n;
    n.wide = wide;
    size_t q = p + 1;
    uint32_t v = sharedValue(values[p]);
    while (v && q < values.size() && sharedValue(values[q]) == v) ++q;
    if (v && q - p > 1) {
      n.put(0);
      n.number(v);
      n.byteNumber(static_cast<uint32_t>(q - p));
    } else if (v) {
      n.put(1);  // one item
      n.put(1);  // over one sub-number, one value for every reference
      n.number(v);
    } else {
      n.put(1);  // one item, for every sub-number the search gives
      n.put(0);  // a list per reference
      n.number(static_cast<uint32_t>(values[p].size()));
      for (const auto& list : values[p]) {
        if (list.size() == 1) {
          n.number(list[0]);
          continue;
        }
        n.put(0);
        n.number(static_cast<uint32_t>(list.size()));
        for (uint32_t v : list) n.number(v);
      }
    }
    records.push_back({static_cast<uint32_t>(p), std::move(n.n)});
    p = q;
  }
  return packPart(records, values.size(), kValueIndexBias, blockSize, out, error);
}

// ---- categories ------------------------------------------------------------

struct Category {
  std::string name;  // as the lemma list writes it
  uint8_t tag[kTagSize] = {};
  uint8_t type = 0;
};

// "name" or "name:type"; nouns are type 2 and verbs type 1 unless given.
bool parseCategory(const std::string& field, Category& c, std::string& error) {
  c.name = field;
  std::string name = field;
  size_t colon = field.rfind(':');
  std::string lower;
  if (colon != std::string::npos) {
    name = field.substr(0, colon);
    std::string t = field.substr(colon + 1);
    if (t.empty() || t.size() > 3 || t.find_first_not_of("0123456789") != std::string::npos ||
        std::stoul(t) > 255)
      return error = "bad category type in \"" + field + "\"", false;
    c.type = static_cast<uint8_t>(std::stoul(t));
  }
  for (char ch : name) lower += static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch + 32 : ch);
  if (colon == std::string::npos) c.type = lower == "noun" ? 2 : lower == "verb" ? 1 : 0;
  std::string upper;
  for (char ch : name) upper += static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
  std::string tag = toPage500(upper);
  if (tag.empty() || tag.size() > kTagSize)
    return error = "a category tag needs 1-7 characters of code page 500: \"" + field + "\"", false;
  std::copy(tag.begin(), tag.end(), c.tag);
  return true;
}

bool descriptorBytes(const std::string& text, uint8_t out[kDescriptorSize], std::string& error) {
  std::string e = toPage500(text);
  if (e.empty() || e.size() > kDescriptorSize)
    return error = "a descriptor needs 1-4 characters of code page 500: \"" + text + "\"", false;
  std::fill(out, out + kDescriptorSize, 0x40);  // blank padded
  std::copy(e.begin(), e.end(), out);
  return true;
}

// The rows and, when a paradigm is to be read ahead (`preload`, its
// reference; 0: none), the last row "FF0" and the one paradigm reference
// it names.
bool categoryTable(const std::vector<Category>& cats, uint32_t preload, const CompileOptions& o,
                   std::vector<uint8_t>& out, std::string& error) {
  out.assign(kCategoryFirstRow, 0);
  set16(out, kCategoryRows, static_cast<uint32_t>(cats.size() + (preload ? 1 : 0)));
  for (const Category& c : cats) {
    out.insert(out.end(), c.tag, c.tag + kTagSize);
    out.push_back(c.type);
  }
  if (preload) {
    const uint8_t row[kCategoryRowSize] = {kPreloadTag[0], kPreloadTag[1], kPreloadTag[2], 0, 0, 1, 0, 0};
    static_assert(kPreloadNumber == 4);
    out.insert(out.end(), row, row + kCategoryRowSize);
    set16(out, kParadigmRefCount, 1);
    push32(out, preload);
  }
  std::vector<const Category*> described;
  for (const Category& c : cats)
    if (o.descriptors.count(c.name)) described.push_back(&c);
  for (const auto& entry : o.descriptors) {
    const std::string& name = entry.first;
    if (std::none_of(cats.begin(), cats.end(), [&](const Category& c) { return c.name == name; }))
      return error = "descriptors for a category no lemma has: \"" + name + "\"", false;
  }
  if (described.empty()) return true;
  size_t dir = out.size();
  set16(out, kDirectoryAt, static_cast<uint32_t>(dir));
  out.push_back(static_cast<uint8_t>(described.size()));
  out.resize(out.size() + described.size() * kDirectoryRowSize, 0);
  for (size_t i = 0; i < described.size(); ++i) {
    size_t row = dir + 1 + i * kDirectoryRowSize;
    std::copy(described[i]->tag, described[i]->tag + kTagSize, out.begin() + static_cast<long>(row));
    set16(out, row + kTagSize, static_cast<uint32_t>(out.size()));
    const std::vector<std::string>& slots = o.descriptors.at(described[i]->name);
    for (size_t s = 0; s < slots.size(); ++s)
      for (const std::string& d : formAlternatives(slots[s])) {
        push16(out, static_cast<uint32_t>(s + 1));
        uint8_t bytes[kDescriptorSize];
        if (!descriptorBytes(d, bytes, error)) return false;
        out.insert(out.end(), bytes, bytes + kDescriptorSize);
      }
    out.push_back(kDescriptorEnd);
    out.resize(out.size() + kDescriptorRowSize - 1, 0);
  }
  if (out.size() > 0xFFFF) return error = "the category table exceeds 64 KiB", false;
  return true;
}

// ---- paradigms -----------------------------------------------------------

struct LemmaShape {
  size_t stem;
  std::vector<std::vector<uint32_t>> slots;  // ending ids per slot
};

struct ParadigmKey {
  uint32_t category;
  std::vector<std::vector<uint32_t>> slots;
  bool operator<(const ParadigmKey& o) const {
    return category != o.category ? category < o.category : slots < o.slots;
  }
};

void bodyValue(std::vector<uint8_t>& body, uint32_t value, bool more, bool wide) {
  uint8_t high = more ? kBodyContinue : 0;
  if (value < kBodyValueMask) {
    body.push_back(static_cast<uint8_t>(value | high));
    return;
  }
  body.push_back(static_cast<uint8_t>(kBodyValueMask | high));
  if (wide) {
    for (int s = 16; s >= 0; s -= 8) body.push_back(static_cast<uint8_t>((value - kBodyValueMask) >> s));
    return;
  }
  for (uint32_t v = value - kBodyValueMask;; v -= 255) {
    body.push_back(static_cast<uint8_t>(v >= 255 ? 255 : v));
    if (v < 255) return;
  }
}

std::vector<uint8_t> paradigmBody(const std::vector<std::vector<uint32_t>>& slots, bool wide) {
  std::vector<uint8_t> body;
  for (const auto& slot : slots) {
    if (slot.empty()) body.push_back(0);
    for (size_t i = 0; i < slot.size(); ++i) bodyValue(body, slot[i], i + 1 < slot.size(), wide);
  }
  return body;
}

size_t commonPrefix(const Codes& a, const Codes& b) {
  size_t n = 0;
  while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
  return n;
}

// ---- the phases of the morphology sections --------------------------------

// Categories in order of first appearance, and each lemma's (1-based).
bool collectCategories(const std::vector<LemmaEntry>& lemmas, std::vector<Category>& cats,
                       std::vector<uint32_t>& categoryOf, std::string& error) {
  for (const LemmaEntry& l : lemmas) {
    auto it = std::find_if(cats.begin(), cats.end(), [&](const Category& c) { return c.name == l.category; });
    if (it == cats.end()) {
      Category c;
      if (!parseCategory(l.category, c, error)) return false;
      cats.push_back(c);
      it = cats.end() - 1;
    }
    categoryOf.push_back(static_cast<uint32_t>(it - cats.begin() + 1));
  }
  if (cats.size() > 255) return error = "more than 255 categories", false;
  return true;
}

// Every distinct ending, with how many forms use it.
struct Endings {
  std::map<Codes, uint32_t> ids;
  std::vector<Codes> codes;
  std::vector<uint32_t> uses;

  uint32_t use(const Codes& ending) {
    auto [it, added] = ids.try_emplace(ending, static_cast<uint32_t>(codes.size()));
    if (added) {
      codes.push_back(ending);
      uses.push_back(0);
    }
    ++uses[it->second];
    return it->second;
  }
};

// A lemma's forms by slot (slot 1 the lemma itself), as letter codes.
bool slotFormsOf(const LemmaEntry& lemma, const Codes& lemmaCodes, std::vector<std::vector<Codes>>& slotForms,
                 std::string& error) {
  slotForms = {{lemmaCodes}};
  for (const std::string& field : lemma.forms) {
    slotForms.emplace_back();
    for (const std::string& form : formAlternatives(field)) {
      Codes codes;
      if (!toLetterCodes(form, codes)) return error = "no letter codes for \"" + form + "\"", false;
      slotForms.back().push_back(codes);
    }
  }
  if (slotForms.size() > 0xFFFF) return error = "a lemma with more than 65535 form slots", false;
  return true;
}

// Each lemma's stem (what all its forms share with it) and the endings of
// its slots.
bool collectShapes(const std::vector<LemmaEntry>& lemmas, const std::vector<Codes>& lemmaCodes, Endings& endings,
                   std::vector<LemmaShape>& shapes, std::string& error) {
  for (size_t i = 0; i < lemmas.size(); ++i) {
    std::vector<std::vector<Codes>> slotForms;
    if (!slotFormsOf(lemmas[i], lemmaCodes[i], slotForms, error)) return false;
    LemmaShape shape{lemmaCodes[i].size(), {}};
    for (const auto& slot : slotForms)
      for (const Codes& f : slot) shape.stem = std::min(shape.stem, commonPrefix(f, lemmaCodes[i]));
    shape.stem = std::min<size_t>(shape.stem, 255);
    for (const auto& slot : slotForms) {
      shape.slots.emplace_back();
      for (const Codes& f : slot) {
        Codes ending(f.begin() + static_cast<long>(shape.stem), f.end());
        if (ending.size() > 255) return error = "an ending longer than 255 letters", false;
        shape.slots.back().push_back(endings.use(ending));
      }
    }
    shapes.push_back(std::move(shape));
  }
  return true;
}

// The form numbers of every entry's lemmas that build the entry's form.
std::vector<FormNumbers> formNumbersOf(const std::vector<std::vector<uint32_t>>& refsByPosition,
                                       const std::vector<const Codes*>& formByPosition,
                                       const std::vector<Codes>& lemmaCodes, const std::vector<LemmaShape>& shapes,
                                       const Endings& endings) {
  std::vector<FormNumbers> formNumbers(refsByPosition.size());
  for (size_t p = 0; p < refsByPosition.size(); ++p)
    for (uint32_t l : refsByPosition[p]) {
      const Codes& form = *formByPosition[p];
      const LemmaShape& shape = shapes[l];
      std::vector<uint32_t> numbers;
      for (size_t slot = 0; slot < shape.slots.size(); ++slot)
        for (uint32_t e : shape.slots[slot]) {
          const Codes& ending = endings.codes[e];
          if (form.size() == shape.stem + ending.size() &&
              std::equal(form.begin(), form.begin() + static_cast<long>(shape.stem), lemmaCodes[l].begin()) &&
              std::equal(ending.begin(), ending.end(), form.begin() + static_cast<long>(shape.stem)) &&
              (numbers.empty() || numbers.back() != slot + 1))
            numbers.push_back(static_cast<uint32_t>(slot + 1));
        }
      if (numbers.size() > lex::morphfmt::kMaxRefValues) numbers.clear();  // more than a list holds: not known
      formNumbers[p].push_back(std::move(numbers));
    }
  return formNumbers;
}

// The most used endings get the smallest numbers (one body byte each): the
// shapes take the numbers; answers the endings in number order.
std::vector<uint32_t> numberEndingsByUse(const Endings& endings, std::vector<LemmaShape>& shapes) {
  std::vector<uint32_t> order(endings.codes.size());
  for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](uint32_t a, uint32_t b) { return endings.uses[a] > endings.uses[b]; });
  std::vector<uint32_t> number(endings.codes.size());
  for (uint32_t i = 0; i < order.size(); ++i) number[order[i]] = i + 1;
  for (LemmaShape& s : shapes)
    for (auto& slot : s.slots)
      for (uint32_t& e : slot) e = number[e];
  return order;
}

// Where each lemma's paradigm was placed, and the paradigm to read ahead.
struct Placed {
  std::vector<uint32_t> refOf;  // block index << 16 | offset
  size_t count = 0;
  uint32_t preload = 0;
};

// Paradigms: one per distinct category and endings, packed into blocks.
bool placeParadigms(const std::vector<uint32_t>& categoryOf, const std::vector<LemmaShape>& shapes, uint32_t block,
                    bool wide, std::vector<uint8_t>& par, Placed& out, std::string& error) {
  par.assign(kFirstParadigm, 0);
  std::map<ParadigmKey, uint32_t> placed;
  std::map<uint32_t, uint32_t> uses;  // lemmas per paradigm reference
  out.refOf.resize(shapes.size());
  for (size_t i = 0; i < shapes.size(); ++i) {
    ParadigmKey key{categoryOf[i], shapes[i].slots};
    auto found = placed.find(key);
    if (found == placed.end()) {
      std::vector<uint8_t> body = paradigmBody(key.slots, wide);
      size_t size = kParadigmHeadSize + body.size();
      if (size > block) return error = "a paradigm is longer than a block", false;
      if (par.size() % block + size > block) par.resize((par.size() / block + 1) * block, 0);
      uint32_t index = static_cast<uint32_t>(par.size() / block + 1);
      uint32_t at = static_cast<uint32_t>(par.size() % block);
      if (index > 0xFFFF) return error = "the paradigm section needs more than 65535 blocks", false;
      push16(par, index);
      push16(par, at + kParadigmHeadSize);
      push16(par, key.category);
      push16(par, static_cast<uint32_t>(key.slots.size()));
      push16(par, 0);
      par.insert(par.end(), body.begin(), body.end());
      found = placed.emplace(key, index << 16 | at).first;
    }
    out.refOf[i] = found->second;
    size_t endingCount = 0;
    for (const auto& slot : key.slots) endingCount += slot.size();
    // Only a paradigm the loader's buffer holds can be read ahead.
    if (preloadSize(key.slots.size(), endingCount) > kPreloadBufferSize) continue;
    uint32_t n = ++uses[out.refOf[i]];
    if (!out.preload || n > uses[out.preload]) out.preload = out.refOf[i];
  }
  out.count = placed.size();
  return true;
}

// The paradigm count and the ending table behind the paradigms.
void writeEndingTable(const Endings& endings, const std::vector<uint32_t>& order, size_t paradigms,
                      std::vector<uint8_t>& par) {
  set16(par, kParadigmCount, static_cast<uint32_t>(std::min<size_t>(paradigms, 0xFFFF)));
  set32(par, kEndingTable, static_cast<uint32_t>(par.size()));
  size_t table = par.size();
  push32(par, static_cast<uint32_t>(endings.codes.size()));
  par.resize(par.size() + 4 * endings.codes.size(), 0);
  for (uint32_t i = 0; i < order.size(); ++i) {
    set32(par, table + 4 + 4 * size_t{i}, static_cast<uint32_t>(par.size() - table));
    const Codes& e = endings.codes[order[i]];
    par.push_back(static_cast<uint8_t>(e.size()));
    par.insert(par.end(), e.begin(), e.end());
    par.push_back(0);  // no letter shifts
  }
}

// Lemma records, padded to a block boundary.
void writeLemmaRecords(const std::vector<Codes>& lemmaCodes, const std::vector<uint32_t>& categoryOf,
                       const std::vector<LemmaShape>& shapes, const Placed& placed, uint32_t block, bool wide,
                       std::vector<uint8_t>& lem) {
  const size_t count = lemmaCodes.size();
  const size_t offsets = wide ? kWideLemmaOffsets : kLemmaOffsets;
  lem.assign(offsets, 0);
  if (wide) set32(lem, kWideLemmaCount, static_cast<uint32_t>(count));
  else set16(lem, kLemmaCount, static_cast<uint32_t>(count));
  lem.resize(offsets + 4 * count, 0);
  for (size_t i = 0; i < count; ++i) {
    set32(lem, offsets + 4 * i, static_cast<uint32_t>(lem.size()));
    lem.push_back(static_cast<uint8_t>(categoryOf[i]));
    push32(lem, placed.refOf[i]);
    lem.push_back(static_cast<uint8_t>(shapes[i].stem));
    lem.push_back(0);  // no variable letters
    lem.insert(lem.end(), lemmaCodes[i].begin(), lemmaCodes[i].end());
    lem.push_back(0);
    lem.push_back(0);  // not read
    lem.push_back(0);  // no substitutions
    lem.push_back(0);  // no part-letter instructions
  }
  lem.resize((lem.size() + block - 1) / block * block, 0);
}

// The reference part behind the lemma records, and its value part.
bool appendReferenceParts(const std::vector<std::vector<uint32_t>>& refsByPosition,
                          const std::vector<FormNumbers>& formNumbers, uint32_t block, bool wide,
                          std::vector<uint8_t>& lem, std::string& error) {
  std::vector<uint8_t> refs, values;
  if (!referencePart(refsByPosition, block, wide, refs, error) ||
      !valuePart(formNumbers, block, wide, values, error))
    return false;
  size_t refsAt = lem.size();
  set32(lem, wide ? kWideReferencePart : kReferencePart, static_cast<uint32_t>(refsAt));
  lem.insert(lem.end(), refs.begin(), refs.end());
  set32(lem, refsAt + kRefValuePart, static_cast<uint32_t>(lem.size()));
  lem.insert(lem.end(), values.begin(), values.end());
  return true;
}

}  // namespace

std::vector<std::string> formAlternatives(const std::string& field) {
  std::vector<std::string> out;
  size_t at = 0;
  for (;;) {
    size_t bar = field.find('|', at);
    std::string part = field.substr(at, bar - at);
    if (!part.empty()) out.push_back(part);
    if (bar == std::string::npos) return out;
    at = bar + 1;
  }
}

bool buildMorphSections(const std::vector<LemmaEntry>& lemmas,
                        const std::vector<std::vector<uint8_t>>& lemmaCodes,
                        const std::vector<std::vector<uint32_t>>& refsByPosition,
                        const std::vector<const std::vector<uint8_t>*>& formByPosition,
                        const CompileOptions& o, MorphSections& out, std::string& error) {
  const bool wide = o.profile >= kWideProfile;
  std::vector<Category> cats;
  std::vector<uint32_t> categoryOf;
  if (!collectCategories(lemmas, cats, categoryOf, error)) return false;
  Endings endings;
  std::vector<LemmaShape> shapes;
  if (!collectShapes(lemmas, lemmaCodes, endings, shapes, error)) return false;
  std::vector<FormNumbers> formNumbers = formNumbersOf(refsByPosition, formByPosition, lemmaCodes, shapes, endings);
  std::vector<uint32_t> order = numberEndingsByUse(endings, shapes);
  Placed placed;
  if (!placeParadigms(categoryOf, shapes, o.blockSize, wide, out.paradigms, placed, error) ||
      !categoryTable(cats, placed.preload, o, out.categories, error))
    return false;
  writeEndingTable(endings, order, placed.count, out.paradigms);
  writeLemmaRecords(lemmaCodes, categoryOf, shapes, placed, o.blockSize, wide, out.lemmas);
  return appendReferenceParts(refsByPosition, formNumbers, o.blockSize, wide, out.lemmas, error);
}

}  // namespace qvx::dictc

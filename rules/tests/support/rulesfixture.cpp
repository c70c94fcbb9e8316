// Rules test helpers: rules built in code and rules files built byte by byte.
#include "rulesfixture.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "qvx/buildcmn/oswrap.h"
#include "qvx/rulesio.h"

namespace rulestest {
namespace {

// Low byte first, whatever the host's byte order: 850 (0x0352) is written as 52 03.
void putU16(ByteVec& out, uint16_t v) {
  out.push_back(static_cast<unsigned char>(v & 0xFF));
  out.push_back(static_cast<unsigned char>(v >> 8));
}

// Fills exactly width bytes: short text is padded with NULs and long text is cut. Text of just
// width characters gets no NUL at all, which the test of a full keyword field relies on.
void putText(ByteVec& out, std::string_view text, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i)
    out.push_back(i < text.size() ? static_cast<unsigned char>(text[i]) : 0);
}

// Unlike putText this keeps room for a NUL: a 33-byte field takes at most 32 characters.
template <std::size_t N>
void setText(char (&field)[N], std::string_view text) {
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

template <std::size_t N>
bool terminated(const char (&field)[N]) {
  return strnlen(field, N) < N;
}

}  // namespace

FileBytes& FileBytes::head(std::string_view type, std::string_view kind, std::string_view level,
                           uint16_t reserved) {
  putText(bytes_, type, 2);
  putText(bytes_, kind, 2);
  putText(bytes_, level, 2);
  putU16(bytes_, reserved);
  return *this;
}

// The length counts the data that follows, not these five bytes themselves.
FileBytes& FileBytes::recordHead(uint16_t type, uint16_t length) {
  bytes_.push_back(0xFF);
  putU16(bytes_, type);
  putU16(bytes_, length);
  return *this;
}

FileBytes& FileBytes::record(uint16_t type, const ByteVec& data) {
  // The length field has 16 bits, so data must stay below 65536 bytes or the count wraps.
  recordHead(type, static_cast<uint16_t>(data.size()));
  return raw(data);
}

FileBytes& FileBytes::raw(const ByteVec& bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}

FileBytes& FileBytes::codePage(uint32_t cp) {
  ByteVec d;
  putU16(d, static_cast<uint16_t>(cp & 0xFFFF));
  putU16(d, static_cast<uint16_t>(cp >> 16));
  return record(31, d);
}

FileBytes& FileBytes::group(uint16_t type, uint16_t number) {
  ByteVec d;
  putU16(d, number);
  return record(type, d);
}

// 2 + 33 + 2 + 119 + 119 + 2 = 277 bytes, without gaps between the fields.
ByteVec FileBytes::ruleData(const Rule& r) {
  ByteVec d;
  putU16(d, r.mode);
  putText(d, r.name, 33);
  putU16(d, r.outline);
  putText(d, r.keyword, 119);
  putText(d, r.number, 119);
  putU16(d, r.flags);
  return d;
}

FileBytes& FileBytes::rule(const Rule& r) { return record(32, ruleData(r)); }

// The link brings the rule to 281 bytes. The type 33 record behind it holds the numbers 1 to 9 in
// 16 bits each, 18 bytes in all.
FileBytes& FileBytes::rule11(const Rule& r) {
  ByteVec d = ruleData(r);
  d.insert(d.end(), {0xDE, 0xAD, 0xBE, 0xEF});  // the old in-memory link
  record(32, d);
  ByteVec visual;
  for (uint16_t i = 1; i <= 9; ++i) putU16(visual, i);
  return record(33, visual);
}

FileBytes& FileBytes::name(std::string_view styleName) {
  ByteVec d;
  putText(d, styleName, 33);
  putText(d, "", 8);
  return record(34, d);
}

FileBytes& FileBytes::end() { return recordHead(0xFFFF, 0); }

// Writes 33 group records without rules or names, numbered from 0 within each type.
FileBytes& FileBytes::emptySections() {
  const std::pair<uint16_t, uint16_t> sections[] = {{16, 12}, {17, 3}, {18, 2}, {19, 4},
                                                    {20, 9},  {23, 2}, {24, 1}};
  for (auto [type, count] : sections)
    for (uint16_t g = 0; g < count; ++g) group(type, g);
  return *this;
}

std::string ScratchDir::write(const std::string& name, const ByteVec& bytes) const {
  // An earlier file of this name may be read-only, as one test makes it, and could then not be
  // opened for writing. Removing a file that isn't there is no error.
  std::filesystem::remove(path(name));
  return dir_.write(name, std::string(bytes.begin(), bytes.end()));
}

// A file that can't be opened gives an empty result, not an error.
ByteVec readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return ByteVec(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

RULESDATA* newRules(uint32_t codePage) {
  auto* rules = static_cast<RULESDATA*>(_Q7Calloc(1, sizeof(RULESDATA)));
  InitRULESDATA(rules);
  // Set last, so that InitRULESDATA can't overwrite it.
  rules->ulCodePage = codePage;
  return rules;
}

void addRule(TOPICDATA** head, const Rule& r) {
  TOPICDATA* item = AllocateTopicData();
  INSPECDATA& d = *item->pInspecData;
  d.usMode = r.mode;
  setText(d.szStyleName, r.name);
  d.usOutlineStyleIndex = r.outline;
  setText(d.szKeyWordRE, r.keyword);
  setText(d.szNumberRE, r.number);
  d.usREFlag = r.flags;
  AddTopicLinkedListItem(head, item);
}

void addName(FIGUREDATA** head, std::string_view name) {
  auto* item = static_cast<FIGUREDATA*>(_Q7Calloc(1, sizeof(FIGUREDATA)));
  setText(item->szStyleName, name);
  AddFigureLinkedListItem(head, item);
}

// Copies a list in link order into values that tests can compare with ==; a null head gives an
// empty vector. strnlen stops at the field's width, so a field without a NUL is still read within
// its bounds.
std::vector<Rule> rulesOf(const TOPICDATA* head) {
  std::vector<Rule> out;
  for (; head != nullptr; head = head->pNextTopicData) {
    const INSPECDATA& d = *head->pInspecData;
    out.push_back({d.usMode, std::string(d.szStyleName, strnlen(d.szStyleName, 33)),
                   d.usOutlineStyleIndex,
                   std::string(d.szKeyWordRE, strnlen(d.szKeyWordRE, 119)),
                   std::string(d.szNumberRE, strnlen(d.szNumberRE, 119)), d.usREFlag});
  }
  return out;
}

std::vector<std::string> namesOf(const FIGUREDATA* head) {
  std::vector<std::string> out;
  for (; head != nullptr; head = head->pNextFigureData)
    out.emplace_back(head->szStyleName, strnlen(head->szStyleName, 33));
  return out;
}

namespace {

// Walks forward and checks that each item points back at the one just left, and the first at null.
// This ends on a ring too: for A, B and back to A it fails, since A's back link is null and not B.
// The member pointers let one walk serve both item types.
template <typename Item>
bool linksFit(const Item* head, Item* Item::*prev, Item* Item::*next) {
  const Item* before = nullptr;
  for (const Item* item = head; item != nullptr; item = item->*next) {
    if (item->*prev != before) return false;
    before = item;
  }
  return true;
}

bool topicsFit(const TOPICDATA* head, std::string* fault) {
  // The links come first: once they fit, the loop below is known to end.
  if (!linksFit(head, &TOPICDATA::pPrevTopicData, &TOPICDATA::pNextTopicData)) {
    if (fault) *fault = "style-rule links";
    return false;
  }
  for (; head != nullptr; head = head->pNextTopicData) {
    const INSPECDATA& d = *head->pInspecData;
    if (!terminated(d.szStyleName) || !terminated(d.szKeyWordRE) || !terminated(d.szNumberRE)) {
      if (fault) *fault = "unterminated text in a style rule";
      return false;
    }
  }
  return true;
}

bool namesFit(const FIGUREDATA* head, std::string* fault) {
  if (!linksFit(head, &FIGUREDATA::pPrevFigureData, &FIGUREDATA::pNextFigureData)) {
    if (fault) *fault = "style-name links";
    return false;
  }
  for (; head != nullptr; head = head->pNextFigureData) {
    if (!terminated(head->szStyleName)) {
      if (fault) *fault = "unterminated style name";
      return false;
    }
  }
  return true;
}

}  // namespace

bool wellFormed(const RULESDATA& r, std::string* fault) {
  bool ok = true;
  // After the first failure ok stays false and later lists are skipped, so fault keeps the first
  // text. It is left alone when every list fits.
  auto rules = [&](const TOPICDATA* h) { ok = ok && topicsFit(h, fault); };
  auto names = [&](const FIGUREDATA* h) { ok = ok && namesFit(h, fault); };
  for (auto* h : r.pTopicData) rules(h);
  for (auto* h : r.pFigureData) names(h);
  for (auto* h : r.pCaptionData) rules(h);
  for (auto* h : r.pAlertData) rules(h);
  for (auto* h : r.pReferenceData) rules(h);
  names(r.pCommentData);
  rules(r.pIgnoreData);
  for (auto* h : r.pTermList) names(h);
  for (auto* h : r.pCommandStyle) names(h);
  return ok;
}

EnvVar::EnvVar(const char* name, const char* value) : name_(name) {
  const char* old = std::getenv(name);
  // Keeps unset apart from empty, so the destructor knows whether to set the variable again or
  // remove it.
  had_ = old != nullptr;
  // Copied before setenv or unsetenv runs, since either may invalidate the text that getenv
  // returned.
  if (had_) old_ = old;
  if (value != nullptr)
    setenv(name, value, 1);
  else
    unsetenv(name);
}

// Objects for the same name must end in reverse order of creation, or a value set by one of them
// stays behind.
EnvVar::~EnvVar() {
  if (had_)
    setenv(name_.c_str(), old_.c_str(), 1);
  else
    unsetenv(name_.c_str());
}

}  // namespace rulestest

// Clitics (Italian, Portuguese 16077): a run of words joined by hyphens
// whose last parts are clitic pronouns is split into the host word and its
// clitics; any other run is joined as the hyphen step joins it.
#include <algorithm>
#include <iterator>

#include "hyphen.h"
#include "analysis/handlers/walk/run.h"
#include "steps.h"

namespace qvx::lex::hand {
namespace {

constexpr uint16_t kPortuguese = 16077;

// The clitic pronouns, alone and combined, as written after a hyphen
// (docs/token-properties.md). Letters a-z only: their codes are 1-26.
constexpr const char* kPortugueseClitics[] = {
    "a",   "as",   "lha", "lhas", "lhe", "lhes", "lho", "lhos", "lo", "los", "la",  "las",
    "ma",  "mas",  "me",  "mo",   "mos", "na",   "nas", "no",   "nos", "o",  "os",  "se",
    "ta",  "tas",  "te",  "to",   "tos", "vos"};
constexpr const char* kItalianClitics[] = {
    "ce",    "ci",     "gli",    "glie",   "gliela", "gliele", "glieli", "glielo", "gliene",
    "la",    "le",     "li",     "lo",     "me",     "mi",     "ne",     "se",     "si",
    "te",    "ti",     "ve",     "vi"};

bool inList(const std::u16string& word, const char* const* begin, const char* const* end) {
  return std::any_of(begin, end, [&](const char* entry) {
    std::u16string codes;
    for (const char* c = entry; *c; ++c) codes += static_cast<char16_t>(*c - 'a' + 1);
    return codes == word;
  });
}

bool isClitic(const Frame& f, const TokenRecord& word) {
  std::u16string codes = codesOf(f, word, true);
  return f.language == kPortuguese
             ? inList(codes, std::begin(kPortugueseClitics), std::end(kPortugueseClitics))
             : inList(codes, std::begin(kItalianClitics), std::end(kItalianClitics));
}

bool digitsOnly(const Frame& f, const TokenRecord& word) {
  std::u16string codes = codesOf(f, word);
  return std::all_of(codes.begin(), codes.end(), [](char16_t c) { return isDigitCode(c); });
}

// Where the clitics start: the first of the trailing parts that are all
// clitics, each after a hyphen within the line; the first part always
// stays the host. The part count when there are none.
size_t firstClitic(const Frame& f, const Run& run) {
  size_t k = run.parts.size();
  while (k > 1 && !run.parts[k - 2].lineEnd && isClitic(f, *run.parts[k - 1].word)) --k;
  return k;
}

// The first `count` parts of a run, as a run of their own.
Run leadingParts(const Run& run, size_t count) {
  Run host;
  host.parts.assign(run.parts.begin(), run.parts.begin() + static_cast<std::ptrdiff_t>(count));
  host.parts.back().separator = nullptr;
  for (TokenRecord* t : run.tokens) {
    host.tokens.push_back(t);
    if (t == host.parts.back().word) break;
  }
  for (const RunPart& p : host.parts) host.lineEnds += p.separator && p.lineEnd ? 1 : 0;
  return host;
}

}  // namespace

uint16_t stepClitic(Frame& f) {
  if (!isHyphenToken(f, f.current)) return kNothing;
  Run run = collectRun(f, f.current, isHyphenToken, true);
  if (run.parts.empty()) return kNothing;
  const size_t parts = run.parts.size();
  size_t k = firstClitic(f, run);
  if (k == parts) {
    JoinDescription d = describeHyphenRun(f, run);
    d.extra.emplace_back(prop::kHyphenParts, parts);
    bool number = std::all_of(run.parts.begin(), run.parts.end(),
                              [&](const RunPart& p) { return digitsOnly(f, *p.word); });
    if (number) d.extra.emplace_back(prop::kNumber, 0);
    return joinRun(f, run, d);
  }
  // The host: its own parts joined as hyphens join them (one part stays as
  // it is); it counts every part of the written word.
  Run host = leadingParts(run, k);
  JoinDescription hostDescription;
  if (k > 1) hostDescription = describeHyphenRun(f, host);
  else hostDescription.after = std::string::npos;
  hostDescription.extra.emplace_back(prop::kHyphenParts, parts);
  // Each clitic: its hyphen and its word, the text after the hyphen
  // described as the hyphen join describes it.
  std::vector<Run> clitics(parts - k);
  JoinDescription cliticDescription;
  cliticDescription.after = 1;
  std::vector<RunJoin> joins{{&host, &hostDescription}};
  for (size_t i = k; i < parts; ++i) {
    Run& c = clitics[i - k];
    c.parts = {RunPart{run.parts[i].word}};
    c.tokens = {run.parts[i - 1].separator, run.parts[i].word};
    joins.push_back({&c, &cliticDescription});
  }
  return joinRuns(f, joins);
}

}  // namespace qvx::lex::hand

// Hyphenated words: a run of words joined by hyphens, and by hyphens at a
// line end whose keeping or dropping spelling verification decides, joined
// into one token.
#include <cstring>

#include "analysis/wordanswer.h"
#include "analysis/state.h"
#include "context/context.h"
#include "hyphen.h"
#include "analysis/handlers/walk/run.h"
#include "steps.h"

namespace qvx::lex::hand {

namespace {

using namespace tok;

// More line-end hyphens than this in one run are all kept without asking
// the verifier: every variant is one verification, 2^k for k of them.
constexpr uint32_t kMaxCheckedLineEnds = 8;
constexpr uint16_t kVerify = 1;
constexpr uint16_t kFunc4 = 4;
constexpr uint16_t kRebuilt = 81;
constexpr uint32_t kFirstArea = 64, kAreaStep = 16, kLastArea = 256;

// The languages whose words joined across a dropped hyphen are spelt anew
// by function 4 (compounds that change at the join).
bool rebuildsJoins(uint16_t language) {
  switch (language) {
    case 3820: case 4839: case 4841: case 14122: case 14134: case 18835:
      return true;
    default:
      return false;
  }
}

// A request block over elements that point into `words`.
struct Request {
  std::vector<std::string> words;
  std::vector<LX_ELEMENT> elements;
  LX_CB cb;
  Request(Frame& f, uint16_t function, std::vector<std::string> w) : words(std::move(w)) {
    elements.resize(words.size());
    for (size_t i = 0; i < words.size(); ++i) {
      elements[i] = LX_ELEMENT{};
      elements[i].lx_data_p = reinterpret_cast<LX_UCHAR*>(words[i].data());
      elements[i].lx_data_len = static_cast<LX_USHORT>(words[i].size());
      elements[i].lx_type = 1;
    }
    std::memset(&cb, 0, sizeof cb);
    cb.lx_func_code = function;
    cb.lx_serv_area_p = f.ctx.handle;
    cb.lx_elements_p = elements.data();
    cb.lx_elements_ct = static_cast<LX_USHORT>(elements.size());
    uint16_t tokens = std::min<uint16_t>(f.dictCount, LX_MAX_DICT_TKNS);
    for (uint16_t i = 0; f.dictTokens && i < tokens; ++i) cb.lx_dict_tkns[i] = f.dictTokens[i];
    cb.lx_dict_tkns_ct = f.dictTokens ? tokens : 0;
  }
};

// The words of a variant: parts joined across dropped hyphens, a new word
// after each kept one.
std::vector<std::string> wordsOf(const Run& run, uint32_t keepMask) {
  std::vector<std::string> words(1);
  uint32_t lineEnd = 0;
  for (const RunPart& p : run.parts) {
    words.back() += textOf(p.word);
    if (!p.separator) break;
    bool keep = !p.lineEnd || (keepMask >> lineEnd++ & 1);
    if (keep) words.emplace_back();
  }
  return words;
}

// The line-end hyphens that must stay whatever the verifier says: dropping
// one would put a capital after a small letter inside one word ("Mai-" and
// "Juni"), which is no spelling of a word but a hyphenated pair.
uint32_t capitalJoins(const Frame& f, const Run& run) {
  uint32_t mask = 0, lineEnd = 0;
  for (size_t i = 0; i + 1 < run.parts.size(); ++i) {
    const RunPart& p = run.parts[i];
    if (!p.separator || !p.lineEnd) continue;
    const TokenRecord* before = p.word;
    const TokenRecord* after = run.parts[i + 1].word;
    if (lineEnd < 32 && classOf(f, before->text[before->length - 1]) == kClassSmall &&
        classOf(f, after->text[0]) == kClassCapital)
      mask |= 1u << lineEnd;
    ++lineEnd;
  }
  return mask;
}

// Marks which line-end hyphens stay: the first variant (all dropped first)
// whose every word the verifier finds; all kept when none is found, when
// there are no dictionaries or when the run has too many line ends.
void chooseVariant(Frame& f, Run& run) {
  uint32_t keepMask = ~0u;
  if (f.dictCount > 0 && f.dictTokens && run.lineEnds <= kMaxCheckedLineEnds) {
    uint32_t mustKeep = capitalJoins(f, run);
    for (uint32_t mask = 0; mask < (1u << run.lineEnds); ++mask) {
      if ((mask & mustKeep) != mustKeep) continue;
      Request rq(f, kVerify, wordsOf(run, mask));
      if (verifyWords(f.ctx, rq.cb) == kWordFound) {
        keepMask = mask;
        break;
      }
    }
  }
  uint32_t lineEnd = 0;
  for (RunPart& p : run.parts) {
    if (!p.separator || !p.lineEnd) continue;
    // Past the cap the mask has no bit for the hyphen: it is kept.
    p.keep = lineEnd >= kMaxCheckedLineEnds || (keepMask >> lineEnd & 1);
    ++lineEnd;
  }
}

// Function 4's spelling of parts joined across dropped hyphens; the parts as
// they are when it gives none (also when 256 bytes are still too few).
std::string rebuilt(Frame& f, const std::vector<std::string>& parts) {
  std::string plain;
  for (const std::string& p : parts) plain += p;
  const WordServices& words = f.ctx.ops->words;
  uint8_t area[kLastArea];
  for (uint32_t size = kFirstArea; size <= kLastArea; size += kAreaStep) {
    Request rq(f, kFunc4, parts);
    rq.cb.lx_reply_p = area;
    rq.cb.lx_reply_size = size;
    uint16_t rc = words.func4(rq.cb, f.ctx);
    if (rc == kRebuilt) {
      size_t length = area[1];
      return length + 2 <= size ? std::string(reinterpret_cast<char*>(area) + 2, length) : plain;
    }
    if (rc != tok::kRcPoolFull) break;
  }
  return plain;
}

// The joined word of a run with line ends: each part, the hyphen byte after
// each part whose hyphen stays. `after` is where the text after the last
// kept hyphen starts.
std::string joinedWord(Frame& f, const Run& run, size_t& after) {
  unsigned char hyphen = byteOfCode(f, code::kHyphen);
  std::string joined;
  std::vector<std::string> group;
  after = std::string::npos;
  auto flush = [&] {
    joined += group.size() > 1 && rebuildsJoins(f.language) ? rebuilt(f, group) : [&] {
      std::string s;
      for (const std::string& g : group) s += g;
      return s;
    }();
    group.clear();
  };
  for (const RunPart& p : run.parts) {
    group.push_back(textOf(p.word));
    if (p.separator && !p.keep) continue;
    flush();
    if (!p.separator) break;
    joined += static_cast<char>(hyphen ? hyphen : p.separator->text[0]);
    after = joined.size();
  }
  return joined;
}

}  // namespace

bool isHyphenToken(Frame& f, const TokenRecord* t) {
  return plainText(t) && t->length == 1 && isHyphenCode(codeOf(f, t->text[0]));
}

JoinDescription describeHyphenRun(Frame& f, Run& run) {
  JoinDescription d;
  if (run.lineEnds > 0) {
    chooseVariant(f, run);
    d.withJoined = true;
    d.joined = joinedWord(f, run, d.after);
  } else {
    size_t at = 0;
    for (const RunPart& p : run.parts) {
      at += p.word->length;
      if (p.separator) d.after = at += p.separator->length;
    }
  }
  return d;
}

uint16_t stepHyphen(Frame& f) {
  if (!isHyphenToken(f, f.current)) return kNothing;
  Run run = collectRun(f, f.current, isHyphenToken, true);
  if (run.parts.empty()) return kNothing;
  return joinRun(f, run, describeHyphenRun(f, run));
}

}  // namespace qvx::lex::hand

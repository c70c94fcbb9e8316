// Dictionaries with synonym sections compiled from small thesauri, function
// 5 requests, and the reply read back entry by entry.
#pragma once
#include <sstream>
#include <string>
#include <vector>

#include "morphfixture.h"
#include "qvx/dict/synsection.h"

namespace qvx::lex::test {

struct SynEntry {
  int type;
  std::string text;  // UTF-8; "pos N" for type 2; "N:text" for type 6
  bool operator==(const SynEntry& o) const { return type == o.type && text == o.text; }
};
inline std::ostream& operator<<(std::ostream& os, const SynEntry& e) { return os << e.type << " " << e.text; }
using SynEntries = std::vector<SynEntry>;

// The entries of a reply: type, 16-bit native length, data.
// The reply's entries, their data as the bytes written.
using Entries = std::vector<std::pair<int, std::string>>;
inline Entries rawSynEntries(const uint8_t* reply, size_t used) {
  Entries out;
  for (size_t at = 0; at + 3 <= used;) {
    uint16_t n;
    std::memcpy(&n, reply + at + 1, sizeof n);
    if (used - at - 3 < n) break;
    out.push_back({reply[at], std::string(reinterpret_cast<const char*>(reply + at + 3), n)});
    at += 3 + n;
  }
  return out;
}

inline SynEntries synEntries(const uint8_t* reply, size_t used) {
  SynEntries out;
  for (size_t at = 0; at < used;) {
    if (used - at < 3) return out.push_back({-1, "<short>"}), out;
    uint16_t n;
    std::memcpy(&n, reply + at + 1, sizeof n);
    if (used - at - 3 < n) return out.push_back({-1, "<short>"}), out;
    std::string data(reinterpret_cast<const char*>(reply + at + 3), n);
    int type = reply[at];
    if (type == 2 && n == 1) out.push_back({type, "pos " + std::to_string(uint8_t(data[0]))});
    else if (type == 6 && n >= 1) out.push_back({type, std::to_string(uint8_t(data[0])) + ":" + dictc::fromPage500(data.substr(1))});
    else out.push_back({type, dictc::fromPage500(data)});
    at += 3 + n;
  }
  return out;
}

inline const char* kSynLemmas =
    "apple\tnoun\tapples\n"
    "big\tadj\tbigger\tbiggest\n"
    "car\tnoun\tcars\n"
    "large\tadj\tlarger\tlargest\n";

// "big" among its own synonyms, "large" in two senses, a multi-word
// synonym, a generic term (left out) and a head that is no lemma.
inline const char* kSynThesaurus =
    "UTF-8\n"
    "big|2\n"
    "(adj)|large|great with child|big|huge (similar term)\n"
    "(noun)|big deal|large\n"
    "car|1\n"
    "(noun)|auto|automobile|motor vehicle (generic term)\n"
    "nowhere|1\n"
    "(adv)|nowhere near\n";

class SynTest : public MorphTest {
 protected:
  // Compiles a lemma list with a thesaurus and activates it: its token.
  uint8_t activateSyn(const char* lemmas, const char* thesaurus, uint16_t language = 6011,
                      const std::string& name = "syn.dic") {
    std::istringstream in(thesaurus);
    std::string error;
    EXPECT_TRUE(dictc::readThesaurus(in, thesaurus_, counts_, error)) << error;
    dictc::CompileOptions o;
    o.language = language;
    o.thesaurus = &thesaurus_;
    o.thesaurusCounts = &counts_;
    return activate(lemmas, name, o);
  }
  LX_CB synRequest(const std::string& word, std::vector<uint8_t> tokens, uint8_t pos = 255) {
    LX_CB cb = morphRequest(5, {word}, tokens);
    cb.lx_syn_pos = pos;
    return cb;
  }
  // A request for the word's bytes as they stand on page `page`.
  LX_CB pageSynRequest(const std::string& bytes, std::vector<uint8_t> tokens, uint16_t page) {
    LX_CB cb = synRequest("x", tokens);
    texts_[0] = bytes;
    elements_[0].lx_data_p = reinterpret_cast<LX_UCHAR*>(texts_[0].data());
    elements_[0].lx_data_len = static_cast<LX_USHORT>(texts_[0].size());
    cb.lx_num_cpg = page;
    return cb;
  }
  SynEntries entries(const LX_CB& cb) { return synEntries(reply_.data(), cb.lx_reply_used); }

  std::vector<dictc::ThesaurusEntry> thesaurus_;
  dictc::ThesaurusCounts counts_;
};

}  // namespace qvx::lex::test

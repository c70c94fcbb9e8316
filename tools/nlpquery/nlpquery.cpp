// nlpquery: runs the book file builder's road through the linguistic library
// (start a context on code page 500, activate one dictionary, ask for each
// word's base forms, or with --match its entry positions from the engine's
// matcher, with --aid the spelling aid's candidates, with --verify or --multi
// each text's verification or multi-word look-up, with --decomp each word's
// decompositions, deactivate, end) and prints what it answers.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "qvx/dictc/dictc.h"
#include "qvx/lexkern/lxcb.h"
#include "qvx/lexkern/probes.h"
#include "userdict.h"
#include "request.h"
#include "hyphenate.h"
#include "synonyms.h"
#include "widepage.h"
#include "wordrequests.h"

namespace {



// The base forms of a reply, walked by its counts and lengths as the book
// file builder walks it; false when the reply is shorter than they say. On
// a double-byte page (`page` not 0) the forms are that page's text and each
// group's tag and first value follow its forms in parentheses.
bool baseForms(const unsigned char* reply, size_t used, std::vector<std::string>& forms, unsigned page = 0) {
  // The reply is a length-prefixed word, which is skipped, then a group count, then the groups.
  // Each group is a 13-byte head, its length-prefixed forms and a counted table of 4-byte items.
  // With a 4-byte word the group count is at offset 5 and the first head at 6. Forms found before
  // damage is noticed stay in `forms`, and the caller prints them.
  size_t at = 0;
  // Every read below is preceded by this test. A length byte is checked first by itself and then
  // together with the bytes it announces, because it may not be read before it is known to be
  // there.
  auto have = [&](size_t n) { return at + n <= used; };
  if (!have(1) || !have(1 + size_t{reply[at]})) return false;
  at += 1 + reply[at];
  if (!have(1)) return false;
  unsigned groups = reply[at++];
  for (unsigned g = 0; g < groups; ++g) {
    if (!have(13)) return false;
    // In the head, bytes 0 to 6 hold the tag, bytes 8 and 9 the first value and byte 12 the number
    // of forms.
    unsigned count = reply[at + 12];
    // strnlen stops at 7 because a tag that fills its field has no terminating zero.
    std::string tag(reinterpret_cast<const char*>(reply + at), strnlen(reinterpret_cast<const char*>(reply + at), 7));
    // The low byte comes first: 0x34 0x12 gives 0x1234, or 4660.
    unsigned first = reply[at + 8] | reply[at + 9] << 8;
    at += 13;
    for (unsigned f = 0; f < count; ++f) {
      if (!have(1) || !have(1 + size_t{reply[at]})) return false;
      std::string text(reinterpret_cast<const char*>(reply + at + 1), reply[at]);
      forms.push_back(page ? nlpquery::fromWidePage(text, page) : qvx::dictc::fromPage500(text));
      at += 1 + reply[at];
    }
    if (page) forms.push_back("(" + qvx::dictc::fromPage500(tag) + " " + std::to_string(first) + ")");
    // The table after the forms is skipped unread: a count of 3 moves `at` on by 1 + 12 = 13 bytes
    // to the next group.
    if (!have(1) || !have(1 + 4 * size_t{reply[at]})) return false;
    at += 1 + 4 * size_t{reply[at]};
  }
  return true;
}

// The request's code page and language (--cp, --lang): 0 leaves the
// builder's page 500 and no language.
struct PageOptions {
  unsigned page = 0;
  unsigned language = 0;
};
// Filled by main while it reads the options and read by baseFormsOf. Keeping it out of the
// parameters gives baseFormsOf the same signature as match, which lets main choose between the two
// in one expression.
PageOptions pageOptions;

void baseFormsOf(LX_HNLPSERV handle, LX_UCHAR token, const char* word) {
  unsigned page = pageOptions.page;
  std::string bytes = page ? nlpquery::toWidePage(word, page) : qvx::dictc::toPage500(word);
  LX_ELEMENT element;
  std::vector<unsigned char> reply(4096);
  LX_CB cb = oneWordRequest(17, handle, token, bytes, element, reply);
  // oneWordRequest has already set page 500, so the page must be replaced whenever the word's
  // bytes were written in another one. Without --lang the language stays at the zero that
  // request() left.
  if (page) cb.lx_num_cpg = static_cast<LX_USHORT>(page);
  if (pageOptions.language) cb.lx_lang_code = static_cast<LX_USHORT>(pageOptions.language);
  cb.lx_morph_mask_f = cb.lx_morph_paradigm_f = cb.lx_morph_pcode_f = cb.lx_morph_pos_f = 1;
  NlpEntry(&cb);
  std::printf("%s: rc %u", word, cb.lx_rc);
  std::vector<std::string> forms;
  // The reply is walked only after a good return code; otherwise the line shows the code alone.
  if (cb.lx_rc == LX_RC_OK && !baseForms(reply.data(), cb.lx_reply_used, forms, page))
    std::printf(" (reply damaged)");
  for (const std::string& f : forms) std::printf(" %s", f.c_str());
  std::printf("\n");
}

// The matcher's answer for a word: its entry positions, or "not found".
void match(LX_HNLPSERV handle, LX_UCHAR token, const char* word) {
  std::vector<uint8_t> codes;
  qvx::lex::MatchProbe r;
  // The tests run in this order so that a word without letter codes never reaches the matcher. A
  // failed conversion, an empty result and a refusal by the probe all print the same message.
  if (!qvx::dictc::toLetterCodes(word, codes) || codes.empty() ||
      !qvx::lex::NlpProbeMatch(handle, token, codes.data(), codes.size(), r)) {
    std::printf("match %s: not a word\n", word);
    return;
  }
  if (r.status == qvx::lex::kProbeNotFound) {
    std::printf("match %s: not found\n", word);
  } else if (r.status != qvx::lex::kProbeFound) {
    std::printf("match %s: status %u\n", word, r.status);
  } else {
    std::printf("match %s: position", word);
    for (int i = 0; i < r.count; ++i) std::printf(" %u", r.positions[i]);
    std::printf("\n");
  }
}

// What --aid asks: normal or single-dictionary mode and its distance limit.
struct AidOptions {
  bool on = false;
  bool single = false;
  unsigned distance = 2;
};

// The spelling aid's candidates for a word, through the library's own call
// of engine kind 9 (the request entry's function 2 is not wired here): the
// groups by dictionary token, each candidate with its measure in
// single-dictionary mode.
void aid(LX_HNLPSERV handle, LX_UCHAR token, const char* word, const AidOptions& o) {
  std::string bytes = qvx::dictc::toPage500(word);
  LX_ELEMENT element{};
  // The element points into `bytes` and does not copy it, so the string must stay alive and
  // unchanged until the probe returns.
  element.lx_data_p = reinterpret_cast<LX_UCHAR*>(bytes.data());
  element.lx_data_len = static_cast<LX_USHORT>(bytes.size());
  std::vector<unsigned char> output(2048);
  uint16_t measures[LX_MAX_DICT_TKNS] = {};
  qvx::lex::AidProbe r;
  r.single = o.single;
  r.distanceLimit = static_cast<uint16_t>(o.distance);
  r.measures = measures;
  uint16_t rc = qvx::lex::NlpProbeAid(handle, token, element, output.data(), static_cast<uint16_t>(output.size()), r);
  std::printf("aid %s: rc %u", word, rc);
  size_t used = r.bytesWritten;
  // The output opens with the length-prefixed word, so a 4-byte word puts the first group at
  // offset 5. With nothing written, `at` is 0 and the loop below does not start.
  size_t at = used ? 1 + size_t{output[0]} : 0;  // the word itself
  // Counts on across all groups and is not reset for each: if the first group has two candidates,
  // the second group starts at measures[2].
  unsigned measure = 0;
  // A group has a 5-byte head, with the dictionary token in byte 0 and the number of candidates in
  // byte 4, followed by length-prefixed candidates.
  while (rc == LX_RC_OK && at + 5 <= used) {
    unsigned count = output[at + 4];
    std::printf("\n  token %u:", output[at]);
    at += 5;
    for (unsigned i = 0; i < count && at < used; ++i) {
      std::string text(reinterpret_cast<const char*>(output.data() + at + 1), output[at]);
      std::printf(" %s", qvx::dictc::fromPage500(text).c_str());
      // Candidates beyond measureCount are printed without a measure.
      if (o.single && measure < r.measureCount) std::printf("(%u)", measures[measure++]);
      at += 1 + size_t{output[at]};
    }
  }
  std::printf("\n");
}

// Returns 2 so that main can write "return usage()"; failures of the library's requests exit with
// 1 instead.
int usage() {
  std::fprintf(stderr,
               "usage: nlpquery [--path DIRS] --activate NAME [--match | --aid [--single [--distance N]]] [WORD...]\n"
               "       nlpquery --dict FILE [--match | --aid [--single [--distance N]]] [WORD...]\n"
               "       nlpquery --dict FILE --verify|--multi [TEXT...]\n"
               "       nlpquery --dict FILE --decomp [WORD...]\n"
               "       nlpquery [--path DIRS] --userdict < COMMANDS\n"
               "Prints each word's base forms (function 17), or its return code.\n"
               "  --match   print the entry positions the matcher finds for each word\n"
               "  --aid     print the spelling aid's candidates for each word, best first\n"
               "  --single  with --aid: single-dictionary mode, each candidate with the\n"
               "            distance of its letter set to the word's in parentheses\n"
               "  --distance N  with --single: the largest distance kept (2)\n"
               "  --verify  verify each TEXT (its words split at blanks): each word's\n"
               "            return code and the article checker's marks\n"
               "  --multi   look each TEXT's words up as runs of several words: each\n"
               "            word's return code and attribute, and the matched runs\n"
               "  --decomp  decompose each WORD (function 8): its decompositions' parts\n"
               "  --userdict  run user-dictionary commands from standard input, one a line:\n"
               "    create NAME LANGUAGE | activate NAME | deactivate TOKEN\n"
               "    add TOKEN WORD [syn=X] [morph=X] [hyph=X] [user=X] [eos] | delete TOKEN WORD\n"
               "    lookup TOKEN[,TOKEN...] WORD | read TOKEN AREASIZE | save TOKEN NAME FORM TYPE\n"
               "    verify TOKEN[,TOKEN...] WORD...\n"
               "  --syn     print each word's synonyms (function 5): its entries by type\n"
               "            (2 part of speech, 1 head form, 7 synonym, 6.n word part)\n"
               "  --syn-pos N  with --syn, only the groups of part of speech N (1 noun,\n"
               "            2 verb, 3 adjective, 4 adverb, 5 other; 255 every group)\n"
               "  --hyph    hyphenate each word (function 3): its return code, preferred\n"
               "            position and the word with its marks\n"
               "  --line-end N  with --hyph: the characters before the line end (0: none)\n"
               "  --preferred   with --hyph: choose by the kind of point; --range N its range\n"
               "  --alg-only    with --hyph: the rule part only\n"
               "  --cp N    ask for base forms on code page N (a double-byte page: 932,\n"
               "            933, 944, ...): each WORD (UTF-8) is written in it, each base\n"
               "            form printed with its tag and category in parentheses\n"
               "  --lang N  the request's language id\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const char* path = nullptr;
  const char* name = nullptr;
  std::vector<const char*> words;
  bool matching = false, session = false;
  bool synonyms = false;
  unsigned long synPos = 255;
  AidOptions aidOptions;
  // Set by --verify, --multi and --decomp alike, so the last of them on the command line wins.
  void (*textRequest)(LX_HNLPSERV, LX_UCHAR, const char*) = nullptr;
  nlpquery::HyphOptions hyphOptions;
  for (int i = 1; i < argc; ++i) {
    bool badOption = false;
    // Must run before the other tests, because it may move `i` on to an option's value; the loop's
    // own ++i then passes that value.
    if (nlpquery::hyphOption(argc, argv, i, hyphOptions, badOption)) {
      if (badOption) return usage();
      continue;
    }
    if (!std::strcmp(argv[i], "--match")) {
      matching = true;
      continue;
    }
    if (!std::strcmp(argv[i], "--userdict")) {
      session = true;
      continue;
    }
    if (!std::strcmp(argv[i], "--syn")) {
      synonyms = true;
      continue;
    }
    // When an option that takes a value is the last argument, its test fails here, and it falls
    // through to the check for a leading '-' at the end of the loop, which prints the usage.
    if (!std::strcmp(argv[i], "--syn-pos") && i + 1 < argc) {
      char* end = nullptr;
      synPos = std::strtoul(argv[++i], &end, 10);
      // The limit of 255 lets the value be narrowed to LX_UCHAR later without loss.
      if (!*argv[i] || *end || synPos > 255) return usage();
      synonyms = true;
      continue;
    }
    if (!std::strcmp(argv[i], "--aid") || !std::strcmp(argv[i], "--single")) {
      aidOptions.on = true;
      // The old value is kept with "||", so "--single --aid" and "--aid --single" mean the same.
      aidOptions.single = aidOptions.single || !std::strcmp(argv[i], "--single");
      continue;
    }
    if (!std::strcmp(argv[i], "--distance") && i + 1 < argc) {
      char* end = nullptr;
      unsigned long n = std::strtoul(argv[++i], &end, 10);
      if (*end || n > 64) return usage();
      aidOptions.distance = static_cast<unsigned>(n);
      continue;
    }
    if (!std::strcmp(argv[i], "--decomp")) {
      textRequest = nlpquery::decomposeWord;
      continue;
    }
    if (!std::strcmp(argv[i], "--verify") || !std::strcmp(argv[i], "--multi")) {
      // Character 2 is the first one after the dashes: 'v' for --verify, 'm' for --multi.
      textRequest = argv[i][2] == 'v' ? nlpquery::verifyText : nlpquery::multiWordText;
      continue;
    }
    if ((!std::strcmp(argv[i], "--cp") || !std::strcmp(argv[i], "--lang")) && i + 1 < argc) {
      char* end = nullptr;
      // The value is read at i + 1 without moving `i`, because argv[i][2] is still needed to tell
      // --cp from --lang. The index moves on only after the value has been stored.
      unsigned long n = std::strtoul(argv[i + 1], &end, 10);
      // A page must also be one that wideCharset accepts, so "--cp 500" is not the way to ask for
      // the default unless that function knows it; leaving the option out is.
      if (!*argv[i + 1] || *end || n > 65535 || (argv[i][2] == 'c' && !nlpquery::wideCharset(n))) return usage();
      (argv[i][2] == 'c' ? pageOptions.page : pageOptions.language) = static_cast<unsigned>(n);
      ++i;
      continue;
    }
    // --activate and --dict both set `name`, so the later one wins. Anything else that starts with
    // '-' is refused and so cannot be given as a word.
    if (!std::strcmp(argv[i], "--path") && i + 1 < argc) path = argv[++i];
    else if (!std::strcmp(argv[i], "--activate") && i + 1 < argc) name = argv[++i];
    else if (!std::strcmp(argv[i], "--dict") && i + 1 < argc) name = argv[++i];  // a path names its file
    else if (argv[i][0] == '-') return usage();
    else words.push_back(argv[i]);
  }
  // A session may do without a name, since its commands create and activate their own
  // dictionaries.
  if (!name && !session) return usage();

  // This request goes out with a null handle and brings the context's handle back in the same
  // block. All later requests need that handle, so a failure ends the program at once, with no end
  // request.
  LX_CB start = request(512, 0);
  NlpEntry(&start);
  if (start.lx_rc != LX_RC_OK) {
    std::printf("start: rc %u\n", start.lx_rc);
    return 1;
  }
  LX_HNLPSERV handle = start.lx_serv_area_p;
  // Set before the session or the activation below, so that both look up names with this path in
  // place.
  if (path) NlpSetSearchPath(handle, path);
  // A session replaces everything below, including the activation, so it has to send its own end
  // request before returning.
  if (session) {
    int status = runUserDictSession(handle, stdin);
    LX_CB end = request(513, handle);
    NlpEntry(&end);
    std::printf("end: rc %u\n", end.lx_rc);
    return end.lx_rc == LX_RC_OK ? status : 1;
  }
  // The builder's next call; it tests no answer.
  LX_CB next = request(3841, handle);
  next.lx_rqst_type = 1;
  NlpEntry(&next);

  LX_ACTIVATE_REPLY reply{};
  LX_CB activate = request(9, handle);
  // The request is given a pointer to writable characters, so the name is copied into a string
  // that lives until main returns.
  std::string dictName = name;
  activate.lx_dict_names_p = dictName.data();
  activate.lx_reply_p = &reply;
  activate.lx_reply_size = sizeof reply;
  activate.lx_alg_hyph_f = hyphOptions.on;  // hyphenation loads the rule part
  NlpEntry(&activate);
  // Decides whether words are asked for, whether there is a dictionary to deactivate, and the exit
  // status. The end request does not depend on it.
  bool active = activate.lx_rc == LX_RC_OK;
  if (active)
    std::printf("activate: rc 73 token %u kind %u level %u language %u path %s\n", reply.dict_token,
                reply.dict_type, reply.dict_version, reply.lang_code, reply.dict_name);
  else
    std::printf("activate: rc %u\n", activate.lx_rc);

  // One kind of request is made for each word, and the order of the tests settles conflicts: --syn
  // comes before the text requests, then hyphenation, then --aid, then --match. So "--syn --aid"
  // prints synonyms only.
  for (const char* w : words) {
    // Without an active dictionary reply.dict_token is no valid token, so no word is sent.
    if (!active) break;
    if (synonyms) {
      LX_CB cb = request(5, handle);
      cb.lx_dict_tkns_ct = 1;
      cb.lx_dict_tkns[0] = reply.dict_token;
      printSynonyms(cb, w, static_cast<LX_UCHAR>(synPos));
    } else if (textRequest) {
      textRequest(handle, reply.dict_token, w);
    } else if (hyphOptions.on) {
      nlpquery::hyphenateWord(handle, reply.dict_token, w, hyphOptions);
    } else if (aidOptions.on) {
      aid(handle, reply.dict_token, w, aidOptions);
    } else {
      (matching ? match : baseFormsOf)(handle, reply.dict_token, w);
    }
  }

  int status = active ? 0 : 1;
  // The dictionary is deactivated while its context still exists; a failure here is remembered in
  // the exit status but does not stop the end request.
  if (active) {
    LX_CB deactivate = request(10, handle);
    deactivate.lx_dict_tkns_ct = 1;
    deactivate.lx_dict_tkns[0] = reply.dict_token;
    NlpEntry(&deactivate);
    std::printf("deactivate: rc %u\n", deactivate.lx_rc);
    if (deactivate.lx_rc != LX_RC_OK) status = 1;
  }
  // Sent even when the activation failed, because the context was started all the same. If ending
  // fails, the exit code is 1 whatever `status` says.
  LX_CB end = request(513, handle);
  NlpEntry(&end);
  std::printf("end: rc %u\n", end.lx_rc);
  return end.lx_rc == LX_RC_OK ? status : 1;
}

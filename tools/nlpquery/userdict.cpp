// nlpquery --userdict: user dictionaries created, changed, looked up, read
// out and saved through the request entry, one command a line.
#include "userdict.h"
#include "request.h"
#include "wordrequests.h"

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "qvx/dictc/dictc.h"

namespace {

// Stands for '=' in both directions: piece() writes it and text() turns it back.
constexpr uint8_t kHyphMark = 112;

using Codes = std::vector<uint8_t>;


// Appends to the tokens already in `cb`, so the block must come fresh from request(), where the
// count is zero. "3,5" gives a count of 2; tokens beyond LX_MAX_DICT_TKNS are ignored.
void useTokens(LX_CB& cb, const std::string& list) {
  std::stringstream in(list);
  std::string t;
  while (std::getline(in, t, ',') && cb.lx_dict_tkns_ct < LX_MAX_DICT_TKNS)
    cb.lx_dict_tkns[cb.lx_dict_tkns_ct++] = static_cast<LX_UCHAR>(std::stoi(t));
}

// A piece given in ASCII as letter codes; '=' marks a hyphenation point.
Codes piece(const std::string& text) {
  // Characters are converted one at a time, and one without a letter code is dropped without
  // notice. "ab=c" becomes the codes of a and b, 112, then those of c.
  Codes out;
  for (char c : text) {
    Codes one;
    if (c == '=') out.push_back(kHyphMark);
    else if (qvx::dictc::toLetterCodes(std::string(1, c), one)) out.insert(out.end(), one.begin(), one.end());
  }
  return out;
}

// Goes from codes back to ASCII by search: for each code it tries the characters 32 to 126 through
// toLetterCodes and takes the first whose single code matches. A character that needs several
// codes cannot match, and a code that nothing matches prints as '?'.
std::string text(const uint8_t* codes, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    char found = '?';
    for (int c = 32; c < 127 && found == '?'; ++c) {
      Codes one;
      if (codes[i] == kHyphMark) found = '=';
      else if (qvx::dictc::toLetterCodes(std::string(1, static_cast<char>(c)), one) && one.size() == 1 &&
               one[0] == codes[i])
        found = static_cast<char>(c);
    }
    out += found;
  }
  return out;
}

// Runs the commands one by one and keeps nothing between them but the handle. Which dictionaries
// are active is known to the library's context, so the tokens printed by create and activate are
// what later commands must name.
class Session {
 public:
  explicit Session(LX_HNLPSERV handle) : handle_(handle) {}

  bool run(const std::string& line) {
    std::istringstream in(line);
    std::string command;
    // Blank lines and comments count as success, so they do not spoil the session's status.
    if (!(in >> command) || command[0] == '#') return true;
    std::vector<std::string> args;
    for (std::string a; in >> a;) args.push_back(a);
    // The number of arguments is part of each test, so a known command with too few or too many
    // ends at the "not a command" message.
    if (command == "create" && args.size() == 2) return activated(11, args[0], std::stoi(args[1]));
    if (command == "activate" && args.size() == 1) return activated(9, args[0], 0);
    if ((command == "add" || command == "delete") && args.size() >= 2) return edit(command, args);
    if (command == "lookup" && args.size() == 2) return lookup(args[0], args[1]);
    if (command == "verify" && args.size() >= 2) return verify(args);
    if (command == "read" && args.size() == 2) return read(args[0], std::stoul(args[1]));
    if (command == "save" && args.size() == 4) return save(args);
    if (command == "deactivate" && args.size() == 1) return simple(10, args[0], "deactivate");
    std::printf("%s: not a command\n", line.c_str());
    return false;
  }

 private:
  // Serves both create (11) and activate (9), which share a request layout and a reply; `name` is
  // taken by value to give the request a writable buffer.
  bool activated(LX_USHORT function, std::string name, int language) {
    LX_ACTIVATE_REPLY reply{};
    LX_CB cb = request(function, handle_);
    cb.lx_dict_names_p = name.data();
    cb.lx_lang_code = static_cast<LX_USHORT>(language);
    cb.lx_reply_p = &reply;
    cb.lx_reply_size = sizeof reply;
    NlpEntry(&cb);
    std::printf("%s: rc %u", function == 11 ? "create" : "activate", cb.lx_rc);
    if (cb.lx_rc == LX_RC_OK)
      std::printf(" token %u kind %u language %u", reply.dict_token, reply.dict_type, reply.lang_code);
    std::printf("\n");
    return cb.lx_rc == LX_RC_OK;
  }

  // add TOKEN WORD [syn=X] [morph=X] [hyph=X] [user=X] [eos]; delete TOKEN WORD
  bool edit(const std::string& command, const std::vector<std::string>& args) {
    std::string word = qvx::dictc::toPage500(args[1]);
    Codes syn, morph, hyph;
    std::string user;
    LX_ADDINFO info{};
    // Arguments that match no prefix are skipped, and a repeated one replaces the earlier. The
    // user data stays as typed, while the other pieces become letter codes.
    for (size_t i = 2; i < args.size(); ++i) {
      const std::string& a = args[i];
      if (a == "eos") info.AbbrEOS = 1;
      else if (a.rfind("syn=", 0) == 0) syn = piece(a.substr(4));
      else if (a.rfind("morph=", 0) == 0) morph = piece(a.substr(6));
      else if (a.rfind("hyph=", 0) == 0) hyph = piece(a.substr(5));
      else if (a.rfind("user=", 0) == 0) user = a.substr(5);
    }
    // The pointers are taken only after all arguments are read, since assigning to a piece can
    // move its buffer.
    info.SynLength = static_cast<LX_USHORT>(syn.size()), info.SynData = syn.data();
    info.MorpLength = static_cast<LX_USHORT>(morph.size()), info.MorpData = morph.data();
    info.HyphLength = static_cast<LX_USHORT>(hyph.size()), info.HyphData = hyph.data();
    info.UserLength = static_cast<LX_USHORT>(user.size());
    info.UserData = reinterpret_cast<LX_UCHAR*>(user.data());
    LX_ELEMENT element{};
    element.lx_data_p = reinterpret_cast<LX_UCHAR*>(word.data());
    element.lx_data_len = static_cast<LX_USHORT>(word.size());
    element.lx_info_p = &info;
    LX_CB cb = request(command == "add" ? 13 : 21, handle_);
    useTokens(cb, args[0]);
    cb.lx_elements_p = &element;
    cb.lx_elements_ct = 1;
    cb.lx_conf_res = 1;
    NlpEntry(&cb);
    // Two codes are printed, the request's and the word's own, but only the request's decides the
    // result.
    std::printf("%s %s: rc %u word %u\n", command.c_str(), args[1].c_str(), cb.lx_rc, element.lx_rc);
    return cb.lx_rc == LX_RC_OK;
  }

  // verify TOKEN[,TOKEN...] WORD...: function 1 on the words.
  bool verify(const std::vector<std::string>& args) {
    // This block is never sent: it only lends useTokens a place to parse the list, from which the
    // tokens are copied.
    LX_CB probe = request(1, handle_);
    useTokens(probe, args[0]);
    std::vector<LX_UCHAR> tokens(probe.lx_dict_tkns, probe.lx_dict_tkns + probe.lx_dict_tkns_ct);
    std::string text;
    // Joins the words again with single blanks, as verifyTextIn takes them as one text.
    for (size_t i = 1; i < args.size(); ++i) text += (i > 1 ? " " : "") + args[i];
    nlpquery::verifyTextIn(handle_, tokens, text.c_str());
    return true;
  }

  bool lookup(const std::string& tokens, const std::string& ascii) {
    std::string word = qvx::dictc::toPage500(ascii);
    LX_ELEMENT element{};
    element.lx_data_p = reinterpret_cast<LX_UCHAR*>(word.data());
    element.lx_data_len = static_cast<LX_USHORT>(word.size());
    std::vector<uint8_t> reply(4096);
    LX_CB cb = request(24, handle_);
    useTokens(cb, tokens);
    cb.lx_elements_p = &element;
    cb.lx_elements_ct = 1;
    cb.lx_reply_p = reply.data();
    cb.lx_reply_size = static_cast<LX_UINT>(reply.size());
    NlpEntry(&cb);
    std::printf("lookup %s: rc %u", ascii.c_str(), cb.lx_rc);
    if (cb.lx_rc == LX_RC_OK) std::printf(" in %u", cb.lx_dict_found_in);
    if (cb.lx_rc == LX_RC_OK && cb.lx_reply_used >= sizeof(LX_ADDINFO)) {
      // Copied out because the byte buffer is not declared with the structure's alignment; the
      // size test before it keeps the copy inside the reply.
      LX_ADDINFO r;
      std::memcpy(&r, reply.data(), sizeof r);
      if (r.HyphLength) std::printf(" hyph %s", text(r.HyphData, r.HyphLength).c_str());
      if (r.MorpLength) std::printf(" morph %s", text(r.MorpData, r.MorpLength).c_str());
      if (r.SynLength) std::printf(" syn %s", text(r.SynData, r.SynLength).c_str());
      // Printed by its length, so the data needs no terminating zero.
      if (r.UserLength) std::printf(" user %.*s", r.UserLength, reinterpret_cast<const char*>(r.UserData));
      if (r.AbbrEOS) std::printf(" eos");
    }
    std::printf("\n");
    return cb.lx_rc == LX_RC_OK;
  }

  // Reads the whole dictionary into an area of `size` bytes, continuing
  // while the library says there is more.
  bool read(const std::string& token, unsigned long size) {
    std::vector<uint8_t> area(size);
    std::vector<std::string> terms;
    LX_CB cb = request(22, handle_);
    useTokens(cb, token);
    int parts = 0;
    do {
      // The first round asks with type 0 and later ones with type 1, reusing the same block so
      // that whatever the library left in it carries over.
      cb.lx_rqst_type = parts ? 1 : 0;
      cb.lx_reply_p = area.data();
      cb.lx_reply_size = static_cast<LX_UINT>(area.size());
      NlpEntry(&cb);
      ++parts;
      // An entry is two bytes not used here, a length byte and the word, so a 4-byte word takes 7
      // bytes. The words are copied into `terms` because the next round fills the same area again.
      for (size_t at = 0; at + 3 <= cb.lx_reply_used; at += 3u + area[at + 2])
        terms.push_back(qvx::dictc::fromPage500(std::string(reinterpret_cast<char*>(&area[at + 3]), area[at + 2])));
    } while (cb.lx_rc == LX_RC_OK && cb.lx_cont_reply_f == 1);
    std::printf("read: rc %u parts %d entries", cb.lx_rc, parts);
    for (const std::string& t : terms) std::printf(" %s", t.c_str());
    std::printf("\n");
    return cb.lx_rc == LX_RC_OK;
  }

  // save TOKEN NAME FORM TYPE
  bool save(std::vector<std::string>& args) {
    // The arguments come in as non-const so that the name can be passed as a writable buffer.
    LX_CB cb = request(23, handle_);
    useTokens(cb, args[0]);
    cb.lx_dict_names_p = args[1].data();
    cb.lx_add_form_f = static_cast<LX_USHORT>(std::stoi(args[2]));
    cb.lx_add_type_f = static_cast<LX_USHORT>(std::stoi(args[3]));
    NlpEntry(&cb);
    std::printf("save: rc %u\n", cb.lx_rc);
    return cb.lx_rc == LX_RC_OK;
  }

  // For requests that need nothing but a token list and give back only a return code.
  bool simple(LX_USHORT function, const std::string& token, const char* what) {
    LX_CB cb = request(function, handle_);
    useTokens(cb, token);
    NlpEntry(&cb);
    std::printf("%s: rc %u\n", what, cb.lx_rc);
    return cb.lx_rc == LX_RC_OK;
  }

  // Not owned: main starts the context before the session and ends it afterwards.
  LX_HNLPSERV handle_;
};

}  // namespace

// A failed command makes the final status 1 but does not stop the session; the lines after it
// still run.
int runUserDictSession(LX_HNLPSERV handle, std::FILE* in) {
  Session session(handle);
  int status = 0;
  char line[1024];
  while (std::fgets(line, sizeof line, in)) {
    std::string l(line);
    while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.pop_back();
    if (!session.run(l)) status = 1;
  }
  return status;
}

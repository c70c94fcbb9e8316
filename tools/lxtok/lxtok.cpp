// lxtok: sends a text through the linguistic library's tokenizer (functions
// 1, 26 and 256-259) or its analysis (768, 769) and prints each word element
// or token it delivers, batch by batch, through the exported queries.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "qvx/lexkern/lxcb.h"

namespace {

// Reads a text into one element a line, starts a library context with function 512, activates the
// named dictionaries and repeats the chosen function until no continuation is announced. What each
// call delivers is printed before the next one, as tokens or as elements depending on the
// function. The elements only point into the strings that main holds, so those strings have to
// stay unchanged until the last call. The handle from the first call goes into every later
// request, and function 513 comes last.
struct Options {
  LX_USHORT function = 258;
  LX_USHORT codePage = 850;
  LX_USHORT language = 6011;
  LX_UINT outUnits = 0;
  LX_UINT replySize = 16384;
  const char* path = nullptr;
  std::vector<const char*> dicts;
  std::vector<const char*> abbrs;
  std::vector<const char*> stops;
  bool decompose = false;
  const char* input = nullptr;
};

int usage() {
  std::fprintf(stderr,
               "usage: lxtok [--func N] [--cp N] [--lang N] [--out-units N] [--reply-size N]\n"
               "             [--path DIRS] [--dict NAME]... [--abbr NAME]... [--stop NAME]...\n"
               "             [--decompose] [FILE]\n"
               "Sends the text of FILE (or standard input) to the tokenizer and prints\n"
               "what it delivers. Each line is one text element (its line end a blank);\n"
               "an empty line is an element of type 2; a line may hold NUL bytes.\n"
               "  --func N        256 to 259 (default 258), or 1 (spelling verification) or\n"
               "                  26 (kind 14) with element format 0, or 768 or 769 (the\n"
               "                  analysis, with base forms and, for 768, sentence ends, for\n"
               "                  769 word forms and synonyms)\n"
               "  --cp N          code page of the text (default 850)\n"
               "  --lang N        language id (default 6011)\n"
               "  --out-units N   most units (257: words) a call of 257-259 delivers; 0 no\n"
               "                  limit; the other functions take no such limit\n"
               "  --reply-size N  bytes of the reply area (default 16384); doubled\n"
               "                  after an answer 93\n"
               "  --path DIRS     the dictionaries' search path\n"
               "  --dict NAME     activates a dictionary for the request's dictionary tokens\n"
               "  --abbr NAME     activates a dictionary for its abbreviation tokens\n"
               "  --stop NAME     768, 769: activates a stop-word list; its words are\n"
               "                  dropped from the analysis\n"
               "  --decompose     768, 769: words no dictionary knows are decomposed\n"
               "Each call prints \"call: rc R more M units U\", then one line per token:\n"
               "type, trail, content, flags, the text in quotes and the properties\n"
               "(id=value; the records of 300A and 3009 as \"text\"/length, of 3019 as\n"
               "p<position>, 302C as @\"digit\"); for 1, 26 and 256 one line per word element: the text,\n"
               "input flags, the character after it and the element's own code. The\n"
               "analysis's records show as 4005=\"word\"/class/s<structure>/n<position>,\n"
               "4006=\"base form\"/class, 400B=#<sentence> and the others' text.\n");
  return 2;
}

// The conversion has to use up the whole text: an empty text fails because end has not moved,
// "12x" because of what is left over, and 65536 when max is 65535.
bool number(const char* text, unsigned long max, unsigned long& out) {
  char* end = nullptr;
  out = std::strtoul(text, &end, 10);
  return end && *end == '\0' && end != text && out <= max;
}

int parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    bool hasValue = i + 1 < argc;
    unsigned long n = 0;
    // A value that is no number has already moved i on. The option then matches no later branch
    // and, as it begins with a dash, ends in usage().
    auto value = [&](unsigned long max) { return hasValue && number(argv[++i], max, n); };
    if (a == "--func" && value(65535)) o.function = static_cast<LX_USHORT>(n);
    else if (a == "--cp" && value(65535)) o.codePage = static_cast<LX_USHORT>(n);
    else if (a == "--lang" && value(65535)) o.language = static_cast<LX_USHORT>(n);
    else if (a == "--out-units" && value(0xFFFFFFFF)) o.outUnits = static_cast<LX_UINT>(n);
    else if (a == "--reply-size" && value(0x7FFFFFFF)) o.replySize = static_cast<LX_UINT>(n);
    else if (a == "--path" && hasValue) o.path = argv[++i];
    else if (a == "--dict" && hasValue) o.dicts.push_back(argv[++i]);
    else if (a == "--abbr" && hasValue) o.abbrs.push_back(argv[++i]);
    else if (a == "--stop" && hasValue) o.stops.push_back(argv[++i]);
    else if (a == "--decompose") o.decompose = true;
    else if (a[0] != '-' && !o.input) o.input = argv[i];
    else return usage();
  }
  return 0;
}

// Every request starts from a block of zeros, so flags, counts and pointers the caller leaves
// alone are 0.
LX_CB block(LX_USHORT function, LX_HNLPSERV handle, LX_USHORT codePage) {
  LX_CB cb;
  std::memset(&cb, 0, sizeof cb);
  cb.lx_func_code = function;
  cb.lx_serv_area_p = handle;
  cb.lx_num_cpg = codePage;
  return cb;
}

// The text's lines as elements; the strings stay where they are. A line
// ends at its line feed only: a NUL byte is text of the line.
void readElements(std::FILE* in, std::vector<std::string>& lines, std::vector<LX_ELEMENT>& out) {
  std::string line;
  // Tells a last line without a line feed from the plain end of the input. The input "a", line
  // feed, line feed, "b" gives three lines, and a line feed after the "b" would not add a fourth.
  bool open = false;
  for (int c = std::getc(in);; c = std::getc(in)) {
    if (c != EOF && c != '\n') {
      line += static_cast<char>(c);
      open = true;
      continue;
    }
    if (c == EOF && !open) break;
    while (!line.empty() && line.back() == '\r') line.pop_back();
    // The blank stands for the line end. A line with nothing left after its carriage returns are
    // gone stays empty and becomes an element of type 2 below.
    lines.push_back(line.empty() ? line : line + ' ');
    line.clear();
    open = false;
    if (c == EOF) break;
  }
  // The addresses are taken only after the last push_back: a growing vector moves its strings, and
  // a short string commonly keeps its characters inside the object, so earlier addresses could
  // dangle.
  for (std::string& l : lines) {
    LX_ELEMENT e{};
    e.lx_data_p = reinterpret_cast<LX_UCHAR*>(l.data());
    e.lx_data_len = static_cast<LX_USHORT>(l.size());
    e.lx_type = l.empty() ? 2 : 1;
    out.push_back(e);
  }
}

// Sends function 9 with a single name. On success the token from the reply goes to the caller's
// slot; on any other answer the slot keeps its value and run() gives up.
bool activate(LX_HNLPSERV handle, const Options& o, const char* name, LX_UCHAR& token) {
  LX_CB cb = block(9, handle, o.codePage);
  std::string names = name;
  LX_ACTIVATE_REPLY reply{};
  cb.lx_dict_names_p = names.data();
  cb.lx_reply_p = &reply;
  cb.lx_reply_size = sizeof reply;
  NlpEntry(&cb);
  if (cb.lx_rc != LX_RC_OK) {
    std::fprintf(stderr, "lxtok: %s: activation answers %u\n", name, cb.lx_rc);
    return false;
  }
  token = reply.dict_token;
  return true;
}

// Keeps the output in printable ASCII on one line whatever the code page: byte 0x84 becomes \x84,
// and a quote or a backslash gets a backslash in front. The length is explicit because the text
// may hold NUL bytes.
std::string quoted(const char* text, size_t length) {
  std::string s = "\"";
  for (size_t i = 0; i < length; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') s += '\\';
    if (c < 0x20 || c >= 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      s += hex;
    } else {
      s += static_cast<char>(c);
    }
  }
  return s + "\"";
}

// A pool record is a text address and a u16; addresses differ from run to
// run, so the text copies show as their text and length, the position as is.
void printRecord(LX_USHORT id, LX_UPTR value) {
  const char* record = reinterpret_cast<const char*>(value);
  const char* text = nullptr;
  uint16_t number = 0;
  // The fields are copied out because the record need not be aligned for them. The number follows
  // the address directly, at offset 8 where an address has 8 bytes.
  std::memcpy(&text, record, sizeof text);
  std::memcpy(&number, record + sizeof text, sizeof number);
  if (id == 0x3019)
    std::printf(" %X=p%u", id, number);
  else
    std::printf(" %X=%s/%u", id, quoted(text, number).c_str(), number);
}

// The analysis's result records (docs/analysis-pipeline.md): a native text
// address first; the sentence record holds only its number.
void printResult(LX_USHORT id, LX_UPTR value) {
  const auto* record = reinterpret_cast<const unsigned char*>(value);
  // This record has no address in front, so it has to be dealt with before the first bytes are
  // taken for one.
  if (id == 0x400B) {
    uint32_t number = 0;
    std::memcpy(&number, record, sizeof number);
    std::printf(" %X=#%u", id, number);
    return;
  }
  const char* text = nullptr;
  std::memcpy(&text, record, sizeof text);
  // Offsets count from behind the address. For 4005 the position fills bytes 0 to 3, byte 4 is
  // shown after the s, byte 5 is the class and byte 6 the length of the text. The records below
  // are shorter: 4006 and 400C have the length in byte 1, the others in byte 0.
  const unsigned char* fields = record + sizeof text;
  if (id == 0x4005) {
    uint32_t position = 0;
    std::memcpy(&position, fields, sizeof position);
    std::printf(" %X=%s/%u/s%02X/n%u", id, quoted(text, fields[6]).c_str(), fields[5], fields[4],
                position);
  } else if (id == 0x4006 || id == 0x400C) {
    std::printf(" %X=%s/%u", id, quoted(text, fields[1]).c_str(), fields[0]);
  } else {
    std::printf(" %X=%s", id, quoted(text, fields[0]).c_str());
  }
}

// A token's text as NlpGetString copies it. The copy ends in a NUL after
// the text, and a text may hold NUL bytes of its own, so the last NUL of
// the area ends it. One area serves every token: it holds no NUL between
// copies, so the last NUL is always the latest copy's; refilling only what a
// copy wrote spares a fresh 64 KiB area per token, which made long texts
// slow under the sanitizers.
class TokenText {
 public:
  std::string read(LX_HNLPSERV handle, LX_HTOKEN token) {
    NlpGetString(handle, token, area_.data(), static_cast<LX_UINT>(area_.size()), 255);
    // Searching from the back matters for a text such as a, NUL, b: its copy ends in the NUL at
    // index 3, while a search from the front would stop at index 1 and lose the b.
    const void* end = memrchr(area_.data(), '\0', area_.size());
    if (!end) return {};
    size_t length = static_cast<const char*>(end) - area_.data();
    std::string text(area_.data(), length);
    // Overwrites the text and the NUL behind it, so that the next search cannot find a NUL of this
    // token.
    std::fill_n(area_.begin(), length + 1, '\x01');
    return text;
  }

 private:
  std::string area_ = std::string(65536, '\x01');
};

// Follows the chain from the first token, printing one line for each; a first handle of 0 prints
// nothing. The elements are needed only to turn an address in a property into an element's number.
void printTokens(LX_HNLPSERV handle, LX_HTOKEN first, const std::vector<LX_ELEMENT>& elements) {
  TokenText texts;
  for (LX_HTOKEN t = first; t;) {
    // Set to 0 for each token, so a query that writes nothing cannot show the value of the token
    // before.
    LX_USHORT type = 0, trail = 0, content = 0, flags = 0;
    NlpGetTokenType(handle, t, &type);
    NlpGetNumTrail(handle, t, &trail);
    NlpGetContent(handle, t, &content);
    NlpGetStringFlag(handle, t, &flags);
    const std::string text = texts.read(handle, t);
    std::printf("%u %u %u 0x%X %s", type, trail, content, flags, quoted(text.data(), text.size()).c_str());
    LX_HTOKEN p = 0;
    for (LX_USHORT rc = NlpGetFirstProperty(handle, t, 0, &p); rc == LX_RC_OK;
         rc = NlpGetNextProperty(handle, p, 0, &p)) {
      LX_USHORT id = 0;
      // Depending on the id this is a plain number or an address. The branches that read through
      // it test for 0 first, and whatever no branch takes is printed in hexadecimal. For 3012 the
      // distance from the first element is divided by the element size, so an address two elements
      // in shows as e2.
      LX_UPTR value = 0;
      NlpGetPval(handle, p, &id, &value);
      if (id == 1) continue;  // components are part of the text
      // An element address shows as the element's number.
      if (id == 0x3012 && !elements.empty() && value >= reinterpret_cast<LX_UPTR>(elements.data()))
        std::printf(" %X=e%zu", id,
                    (value - reinterpret_cast<LX_UPTR>(elements.data())) / sizeof(LX_ELEMENT));
      else if (value != 0 && (id == 0x300A || id == 0x3009 || id == 0x3019))
        printRecord(id, value);
      else if (value != 0 && id >= 0x4004 && id <= 0x403D)
        printResult(id, value);
      else if (value != 0 && id == 0x302C)
        // The last digit's address differs from run to run: show the digit.
        std::printf(" %X=@%s", id, quoted(reinterpret_cast<const char*>(value), 1).c_str());
      else
        std::printf(" %X=%#llx", id, static_cast<unsigned long long>(value));
    }
    std::printf("\n");
    LX_HTOKEN next = 0;
    // The chain ends at any answer but OK, or in the loop's condition when the next handle is 0.
    if (NlpGetNextToken(handle, t, &next) != LX_RC_OK) break;
    t = next;
  }
}

// The reply area holds an array of elements here. The used size is in bytes, so the division gives
// the number of whole elements, and 0 prints nothing.
void printElements(const void* reply, LX_UINT used) {
  const auto* e = static_cast<const LX_ELEMENT*>(reply);
  for (LX_UINT i = 0; i < used / sizeof(LX_ELEMENT); ++i)
    std::printf("%s 0x%02X %s %u\n",
                quoted(reinterpret_cast<const char*>(e[i].lx_data_p), e[i].lx_data_len).c_str(),
                e[i].lx_input_f, quoted(reinterpret_cast<const char*>(&e[i].lx_trail), 1).c_str(),
                e[i].lx_rc);
}

// True for the functions whose results are fetched through token handles; for the others, such as
// 1, 26 and 256, run() reads the reply area itself.
bool tokenRoad(LX_USHORT function) {
  return (function >= 257 && function <= 259) || function == 768 || function == 769;
}

// Returns the exit status: 1 when an activation fails, otherwise what the last answer decides. One
// control block serves all calls of the loop, so what the library leaves in it carries over from
// call to call.
int run(LX_HNLPSERV handle, const Options& o, std::vector<LX_ELEMENT>& elements) {
  LX_CB cb = block(o.function, handle, o.codePage);
  // The limit is tested before a slot is taken; the count then goes up as activate gets the slot
  // to fill. The two loops below work the same way on their own tables.
  for (const char* name : o.dicts)
    if (cb.lx_dict_tkns_ct < LX_MAX_DICT_TKNS && !activate(handle, o, name, cb.lx_dict_tkns[cb.lx_dict_tkns_ct++]))
      return 1;
  for (const char* name : o.abbrs)
    if (cb.lx_abbr_tkns_ct < LX_MAX_DICT_TKNS && !activate(handle, o, name, cb.lx_abbr_tkns[cb.lx_abbr_tkns_ct++]))
      return 1;
  for (const char* name : o.stops)
    if (cb.lx_stopw_tkns_ct < LX_MAX_DICT_TKNS && !activate(handle, o, name, cb.lx_stopw_tkns[cb.lx_stopw_tkns_ct++]))
      return 1;
  // Depends on the count the loop above leaves, so it has to come after the activations.
  cb.lx_stopw_f = cb.lx_stopw_tkns_ct > 0 ? 1 : 0;
  cb.lx_wordde_f = o.decompose ? 1 : 0;
  std::vector<unsigned char> reply(o.replySize);
  cb.lx_lang_code = o.language;
  cb.lx_out_units = o.outUnits;
  cb.lx_spell_ver_f = o.function == 1 ? 1 : 0;  // function 1 verifies the words' spelling
  if (o.function == 768 || o.function == 769) {
    cb.lx_wordre_f = 1;
    cb.lx_sentence_f = o.function == 768 ? 1 : 0;
    // 769 is the analysis that also gives a word's forms and synonyms.
    cb.lx_wordex_f = o.function == 769 ? 1 : 0;
    cb.lx_synonym_f = o.function == 769 ? 1 : 0;
    cb.lx_syn_pos = 255;  // synonyms of every part of speech
  }
  cb.lx_elements_p = elements.data();
  cb.lx_elements_ct = static_cast<LX_USHORT>(elements.size());
  // The bound ends the loop even if every answer announces a continuation.
  for (int calls = 0; calls < 1000000; ++calls) {
    // Address and size are set for every call, because the resize below can change both.
    cb.lx_reply_p = reply.data();
    cb.lx_reply_size = static_cast<LX_UINT>(reply.size());
    NlpEntry(&cb);
    std::printf("call: rc %u more %u units %u\n", cb.lx_rc, cb.lx_cont_reply_f, cb.lx_delivered_out_units);
    if (tokenRoad(o.function)) printTokens(handle, cb.lx_hFirstToken, elements);
    else printElements(reply.data(), cb.lx_reply_used);
    // Tested after printing, so the last batch is shown too, and so is an answer that reports an
    // error.
    if (!cb.lx_cont_reply_f) break;
    // The area grows before the call is repeated: 16384 becomes 32768, then 65536. A size of 0
    // cannot be doubled and starts at 64, and an area that has reached 0x40000000 bytes is not
    // doubled again.
    if (cb.lx_rc == 93) {
      if (reply.size() >= 0x40000000) return 1;
      reply.resize(reply.empty() ? 64 : reply.size() * 2);
    }
    // Stays 1 from the second call on, also for the repeat after an answer 93.
    cb.lx_rqst_type = 1;
  }
  // Only the last call's answer counts; 45 and 87 end the run as successfully as OK does.
  bool ok = cb.lx_rc == LX_RC_OK || cb.lx_rc == 45 || cb.lx_rc == 87;
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (int rc = parse(argc, argv, o)) return rc;
  std::FILE* in = o.input ? std::fopen(o.input, "rb") : stdin;
  if (!in) {
    std::fprintf(stderr, "lxtok: cannot open %s\n", o.input);
    return 1;
  }
  // Declared beside the elements because these point into its strings; both live until main
  // returns.
  std::vector<std::string> lines;
  std::vector<LX_ELEMENT> elements;
  readElements(in, lines, elements);
  if (in != stdin) std::fclose(in);
  // The starting call has no handle yet and passes 0; its block brings back the one that all later
  // calls use.
  LX_CB start = block(512, 0, o.codePage);
  NlpEntry(&start);
  if (start.lx_rc != LX_RC_OK) {
    std::fprintf(stderr, "lxtok: the context does not start: %u\n", start.lx_rc);
    return 1;
  }
  LX_HNLPSERV handle = start.lx_serv_area_p;
  // Comes before run(), whose activations look for the dictionaries by name.
  if (o.path && NlpSetSearchPath(handle, o.path) != LX_RC_OK) {
    std::fprintf(stderr, "lxtok: bad search path %s\n", o.path);
    return 1;
  }
  // The status is kept rather than returned at once, so that function 513 is called after a failed
  // run as well.
  int status = run(handle, o, elements);
  LX_CB end = block(513, handle, o.codePage);
  NlpEntry(&end);
  return status;
}

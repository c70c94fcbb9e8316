// Words per second through the base-form request (function 17) on a compiled
// dictionary of generated lemmas (50,000 unless an argument says otherwise).
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "qvx/dictc/dictc.h"
#include "qvx/lexkern/lxcb.h"

namespace {

// Made-up words of two to four syllables, each once.
std::vector<std::string> madeUpWords(size_t n) {
  // The order matters: the first 18 are single consonants, from which the last letter of a word is
  // drawn. The sizes 18, 25 and 8 are written out in the draws below and have to follow any change
  // to these tables.
  static const char* const kOnsets[] = {"b", "c", "d", "f", "g", "h", "j", "k", "l", "m", "n", "p",
                                        "r", "s", "t", "v", "w", "z", "br", "cl", "dr", "gr", "pl", "st", "tr"};
  static const char* const kVowels[] = {"a", "e", "i", "o", "u", "ai", "ea", "ou"};
  std::mt19937 random(2026);
  std::set<std::string> seen;
  std::vector<std::string> words;
  // A word met before is dropped and another drawn, so the loop ends only when n different words
  // exist.
  while (words.size() < n) {
    std::string w;
    for (int s = 2 + static_cast<int>(random() % 3); s > 0; --s)
      w += std::string(kOnsets[random() % 25]) + kVowels[random() % 8];
    w += kOnsets[random() % 18];
    if (seen.insert(w).second) words.push_back(w);
  }
  return words;
}

LX_CB request(LX_USHORT function, LX_HNLPSERV handle) {
  LX_CB cb;
  // Every field that neither this function nor its caller sets reaches the library as zero.
  std::memset(&cb, 0, sizeof cb);
  cb.lx_func_code = function;
  cb.lx_serv_area_p = handle;
  cb.lx_num_cpg = 850;
  cb.lx_elt_format = 1;
  return cb;
}

}  // namespace

int main(int argc, char** argv) {
  size_t count = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 50000;
  std::vector<std::string> stems = madeUpWords(count);
  std::vector<qvx::dictc::LemmaEntry> lemmas;
  std::vector<std::string> forms;
  for (size_t i = 0; i < stems.size(); ++i) {
    const std::string& s = stems[i];
    // Verbs add three forms, nouns one and adjectives two, so three stems make nine words to look
    // up, and the default 50,000 stems make 150,000.
    if (i % 3 == 0) lemmas.push_back({s, "verb", {s + "s", s + "ed", s + "ing"}});
    else if (i % 3 == 1) lemmas.push_back({s, "noun", {s + "s"}});
    else lemmas.push_back({s, "adj", {s + "er", s + "est"}});
    forms.push_back(s);
    // A form may also turn up as a stem: "babat" with "ed" gives "babated", which the word maker
    // can build too. Such repeats stay in the list and are looked up each time.
    for (const std::string& f : lemmas.back().forms) forms.push_back(f);
  }
  qvx::dictc::CompileOptions o;
  o.blockSize = 2048;
  o.indexSpacing = 4;
  std::vector<uint8_t> image;
  std::string error;
  auto t0 = std::chrono::steady_clock::now();
  if (!qvx::dictc::compileDictionary(lemmas, o, image, error)) {
    std::fprintf(stderr, "compile: %s\n", error.c_str());
    return 1;
  }
  auto t1 = std::chrono::steady_clock::now();
  // The process number keeps runs at the same time from sharing a file.
  std::string path = "/tmp/morph_bench_" + std::to_string(getpid()) + ".dic";
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before the library is given its path.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(image.data()),
                                              static_cast<std::streamsize>(image.size()));

  LX_CB start = request(512, 0);
  NlpEntry(&start);
  // The start request hands back the handle that the later requests have to carry, up to the
  // closing 513.
  LX_HNLPSERV h = start.lx_serv_area_p;
  LX_ACTIVATE_REPLY act{};
  LX_CB a = request(9, h);
  a.lx_dict_names_p = path.data();
  a.lx_reply_p = &act;
  a.lx_reply_size = sizeof act;
  NlpEntry(&a);
  // Removed before the result is checked, so a failed activation leaves no file behind either. On
  // Unix a file that is still open stays readable without its name.
  std::remove(path.c_str());
  if (a.lx_rc != 73) {
    std::fprintf(stderr, "activate: rc %u\n", a.lx_rc);
    return 1;
  }
  std::mt19937 random(7);
  // The forms of one lemma stand side by side until here; shuffling spreads the lookups over the
  // dictionary.
  std::shuffle(forms.begin(), forms.end(), random);
  std::vector<unsigned char> reply(4096);
  size_t found = 0;
  std::clock_t c2 = std::clock();
  auto t2 = std::chrono::steady_clock::now();
  for (std::string& f : forms) {
    for (char& c : f) c = static_cast<char>(c - 32);  // the builder asks in capitals (code page 850)
    LX_ELEMENT e{};
    // The element points into the form itself, so the capitals made in place above are what the
    // library reads.
    e.lx_data_p = reinterpret_cast<LX_UCHAR*>(f.data());
    e.lx_data_len = static_cast<LX_USHORT>(f.size());
    // A new block for each word keeps the reply fields of the last call out of the next request.
    LX_CB cb = request(17, h);
    cb.lx_elements_p = &e;
    cb.lx_elements_ct = 1;
    cb.lx_dict_tkns_ct = 1;
    cb.lx_dict_tkns[0] = act.dict_token;
    cb.lx_reply_p = reply.data();
    cb.lx_reply_size = static_cast<LX_UINT>(reply.size());
    NlpEntry(&cb);
    found += cb.lx_rc == 73;
  }
  auto t3 = std::chrono::steady_clock::now();
  double cpu = static_cast<double>(std::clock() - c2) / CLOCKS_PER_SEC;
  double seconds = std::chrono::duration<double>(t3 - t2).count();
  std::printf("lemmas %zu, forms %zu, dictionary %zu bytes, compiled in %.2f s\n", lemmas.size(),
              forms.size(), image.size(), std::chrono::duration<double>(t1 - t0).count());
  std::printf("function 17: %zu words in %.3f s (%.3f s of processor time), %zu found: %.0f words/s "
              "(%.0f a processor second)\n",
              forms.size(), seconds, cpu, found, forms.size() / seconds, forms.size() / cpu);
  LX_CB end = request(513, h);
  NlpEntry(&end);
  // All the forms asked for were compiled into the dictionary, so a single miss makes the run
  // fail.
  return found == forms.size() ? 0 : 1;
}

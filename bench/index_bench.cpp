// Benchmark: enters generated index entries and writes the index.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>

#include "ground/context/convstate.h"
#include "index/index.h"
#include "ground/words/unistr.h"

using namespace qvx::conv;

namespace {

// A fixed sequence, so every run measures the same entries.
class Words {
 public:
  unsigned next(unsigned bound) {
    // Unsigned arithmetic wraps, which gives the modulus of 2 to the power 64 without a division.
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    // The low bits of such a sequence repeat after short periods, so the upper 31 are used. bound
    // must not be 0, and the result is at most bound - 1.
    return static_cast<unsigned>(state_ >> 33) % bound;
  }
  std::string word() {
    // next(10) gives 0 to 9, so a word has 3 to 12 letters before any addition.
    std::string w(3 + next(10), 'a');
    for (char& c : w) c = static_cast<char>('a' + next(26));
    if (next(4) == 0) w[0] = static_cast<char>(w[0] - 'a' + 'A');
    if (next(8) == 0) w += " " + std::string(1 + next(3), static_cast<char>('a' + next(26)));
    return w;
  }

 private:
  unsigned long long state_ = 19;
};

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const long entries = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 100000;
  ConverterState state;
  ConversionClaim claim(state);
  Scm_Sopen(200, 850, "", &state.lToken);
  state.g.sCodePage = 850;
  state.g.sOutTruncLen = kIntRecordLimit;

  // A deque does not move its elements on push_back. Each topic points into its key, and a short
  // string may hold its characters inside the string object, so a vector that grew would leave the
  // topics with dangling pointers.
  std::deque<std::string> keys;
  std::deque<TopicNode> topics(2000);
  for (TopicNode& t : topics) {
    keys.push_back(std::to_string(keys.size() + 1));
    t.puzTopicKey = keys.back().data();
  }
  Words words;
  std::deque<std::string> texts;
  std::deque<int> levels;
  for (long i = 0; i < entries; ++i) {
    // Mostly first-level terms; a third level only under a second.
    unsigned roll = words.next(10);
    // The first entry is forced to level 1, which also keeps back() from being called on an empty
    // deque. A roll of 9 gives level 2 after a level 1, and level 3 after a 2 or 3.
    int level = roll < 7 || i == 0 ? 1 : roll < 9 || levels.back() == 1 ? 2 : 3;
    levels.push_back(level);
    texts.push_back(words.word());
  }

  IndexState index;
  // Words and levels are ready by now, so the timed loop draws only the topic besides entering the
  // terms.
  auto start = std::chrono::steady_clock::now();
  for (long i = 0; i < entries; ++i)
    Add_Index_Entry(index, levels[i], texts[i].c_str(), &topics[words.next(2000)], state);
  double added = secondsSince(start);

  FILE* out = std::tmpfile();
  start = std::chrono::steady_clock::now();
  Output_Index(index, {}, state, out);
  double written = secondsSince(start);
  long bytes = std::ftell(out);
  std::fclose(out);
  std::printf("%ld entries: added in %.3f s, index written in %.3f s (%ld bytes)\n", entries, added,
              written, bytes);
  return 0;
}

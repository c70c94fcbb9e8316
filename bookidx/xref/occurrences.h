// Which text records each index word occurs in: a word of an indexed line
// counts for the first of its case variants, or for that word's lemmas.
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace qvx::bookidx::xref {

// A word may carry at most this many lemmas; later ones are dropped.
inline constexpr int kMaxLemmaLinks = 4;

// Every word of the text is noted, so it is one pass over flat arrays: each
// index number's targets (its base, or the base's lemmas) are found once, and
// the notes of all targets go into one array in record order, two bytes a
// note and no test a note. A target noted twice in a record (two case
// variants of a word, or the same word noted again after its line was
// placed) is taken once when the lists are made from the notes, once, when
// the first is asked for.
class Occurrences {
 public:
  // texts: the NUL-ended text of each index number, in index order (case
  // variants of a word stand together, the word in small letters first);
  // lemmaPairs: (word, lemma) as index numbers; runEnds, when given, each
  // index number's end of its run of case variants (the number after its
  // last), else found from the texts.
  Occurrences(const std::vector<const unsigned char*>& texts,
              const std::vector<std::pair<uint32_t, uint32_t>>& lemmaPairs,
              std::span<const int32_t> runEnds = {});

  // What a word notes, in one number, so the text phase can keep it beside
  // the word's code: its one target (below kSeveral), or kSeveral plus the
  // word for a word with several. A word with none (a run of blanks, or a
  // number past the index) notes the target size(), which has no list.
  static constexpr uint32_t kSeveral = 0x80000000u;
  uint32_t noteOf(uint32_t word) const { return word < notes_.size() ? notes_[word] : noTarget(); }
  // A line whose first word is `word` is indexed: the word begins with a
  // blank, "S" or "s" (runs of blanks are not indexed).
  bool indexes(uint32_t word) const { return word < indexed_.size() && indexed_[word]; }

  // The notes of one indexed line, taken word by word with note(noteOf(w)).
  // Made by beginLine(), handed back to endLine(); nothing else may touch the
  // Occurrences meanwhile.
  class Line {
   public:
    // Notes a word unless `fresh` is false (the caller knows the word was
    // noted in this record already). Without a branch for the usual word:
    // its note is stored whether or not it counts.
    void note(uint32_t code, bool fresh = true) {
      if (code < kSeveral) [[likely]] {
        *out_ = static_cast<uint16_t>(code);
        out_ += fresh;
      } else if (fresh) {
        for (uint32_t k = firstTarget_[code - kSeveral]; k < firstTarget_[code - kSeveral + 1]; ++k)
          *out_++ = static_cast<uint16_t>(targets_[k]);
      }
    }

   private:
    friend class Occurrences;
    uint16_t* out_ = nullptr;
    const uint32_t* firstTarget_ = nullptr;
    const uint32_t* targets_ = nullptr;
  };
  // Opens a line of at most `words` words of text record `record` (never
  // lower than the record of the line before).
  Line beginLine(uint16_t record, size_t words) {
    if (record != noting_) startRecord(record);
    if (notesRoom_ - notesUsed_ < words * kMaxLemmaLinks) growNotes(words * kMaxLemmaLinks);
    Line line;
    line.out_ = noted_.get() + notesUsed_;
    line.firstTarget_ = firstTarget_.data();
    line.targets_ = targets_.data();
    return line;
  }
  void endLine(const Line& line) { notesUsed_ = static_cast<size_t>(line.out_ - noted_.get()); }
  // Makes room at once for the notes of a text of about `words` words (most
  // words are noted at most once), so the notes are not copied as they grow.
  void expect(size_t words) {
    if (words > notesRoom_) growNotes(words - notesUsed_);
  }

  // One line of text record `record` as index numbers; only an indexed line
  // (see indexes) is noted.
  void line(std::span<const uint32_t> words, uint16_t record);
  void line(std::initializer_list<uint32_t> words, uint16_t record) {
    line(std::span(words.begin(), words.size()), record);
  }
  size_t size() const { return indexed_.size(); }
  // Ascending record numbers of index number i, each once. No line may
  // follow once a list has been asked for.
  std::span<const uint16_t> of(uint32_t i) const;

 private:
  uint32_t noTarget() const { return static_cast<uint32_t>(indexed_.size()); }
  void startRecord(uint16_t record);
  void growNotes(size_t more);
  void settle() const;
  std::vector<bool> indexed_;         // a line that starts with the word is indexed
  std::vector<uint32_t> notes_;       // index number -> noteOf
  std::vector<uint32_t> firstTarget_; // index number -> its targets in targets_
  std::vector<uint32_t> targets_;
  // The notes: targets in record order, and where each record's notes
  // start; given up once the lists are made. Two bytes a note: index
  // numbers from kMaxIndexed on (never met: a vocabulary holds at most
  // 61,440 words) are left out, so the target of no list fits too. The
  // array is grown before a line to room for the most notes it can make,
  // so a note is one store; notesUsed_ of it hold notes. Not a vector: its
  // growth would fill with zeros what the notes then overwrite.
  static constexpr size_t kMaxIndexed = 65535;
  mutable std::unique_ptr<uint16_t[]> noted_;
  mutable size_t notesRoom_ = 0;
  mutable size_t notesUsed_ = 0;
  mutable std::vector<std::pair<uint16_t, size_t>> recordStarts_;
  uint32_t noting_ = UINT32_MAX;  // the record of the last line noted
  // The lists, made from the notes by settle(): each target's records from
  // listStart_[t] to listEnd_[t].
  mutable bool settled_ = false;
  mutable std::vector<uint32_t> listStart_;
  mutable std::vector<uint32_t> listEnd_;
  mutable std::unique_ptr<uint16_t[]> lists_;
};

}  // namespace qvx::bookidx::xref

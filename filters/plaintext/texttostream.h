// Plain text to the intermediate stream: the read filter of 8-bit text
// documents, as a byte-at-a-time converter that hands its stream bytes to a
// sink, so that the plug-in and the tests drive it alike.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace qvx::plaintext {

class TextToStream {
 public:
  using Sink = std::function<void(std::string_view bytes)>;
  // Writes the stream's document record at once.
  explicit TextToStream(Sink sink);

  void put(unsigned char byte);
  void put(std::string_view bytes);
  // Ends the last paragraph. Call once, after the last byte.
  void finish();

  // Characters that had no place in the stream: controls dropped, and
  // characters neither stream code page has, written as the stand-in.
  uint64_t dropped() const { return dropped_; }
  uint64_t replaced() const { return replaced_; }
  // The first few characters written as the stand-in, each once ("U+1EC5").
  const std::string& firstReplaced() const { return firstReplaced_; }

 private:
  void decode(unsigned char byte);
  void flushInvalid();
  void character(char32_t c);
  void handle(char32_t c);
  bool inColourCode(char32_t c);
  void noteReplaced(char32_t c);
  void lineEnd();
  void pageEnd();
  void textCharacter(char32_t c);
  void endParagraph();
  void emit(std::string_view bytes) { sink_(bytes); }

  Sink sink_;
  // UTF-8 decoding: the bytes of the sequence under way and how many it needs.
  std::string pending_;
  int needed_ = 0;
  bool lastWasCarriageReturn_ = false;
  // The last printable character, not handled yet: a backspace after it drops it.
  char32_t held_ = 0;
  enum class Escape { None, Started, Parameters } escape_ = Escape::None;
  // Layout: a paragraph is open once it has text; a line has text once a
  // character other than a blank or tab arrived on it.
  bool paragraphOpen_ = false;
  bool lineHasText_ = false;
  bool joinPending_ = false;
  uint64_t dropped_ = 0;
  uint64_t replaced_ = 0;
  std::string firstReplaced_;
  size_t named_ = 0;
};

// The stand-in written for a character that neither stream code page has.
inline constexpr char kStandIn = '?';

}  // namespace qvx::plaintext

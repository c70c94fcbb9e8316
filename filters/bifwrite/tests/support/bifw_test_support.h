// Helpers of the write filter's tests: conversions run in the test program
// (the filter's converter linked in), a look inside a running conversion,
// the messages the filter writes, and streams with raw bytes.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "filter_test_support.h"

namespace qvx::bifw::test {

using qvx::filt::test::TempDir;

inline constexpr char kEsc = 0x1B;
inline constexpr char kGs = 0x1D;
inline constexpr char kRs = 0x1E;
inline constexpr char kUs = 0x1F;

// A record as raw bytes: ESC GS, the code, each field ended by US, then RS.
std::string Record(const std::string& code, const std::vector<std::string>& fields = {});

// A file of tests/data.
std::string Data(const std::string& name);
// The small stream of the hand-written golden file data/small.bif (with the
// head data/small-head.bif): paragraphs made by line-end bytes, as a read
// filter of plain lines writes them, bold and italic, a "<", a tab and a
// form feed between words, and an end inside the last paragraph.
std::string SmallStream();

// One message as the error writer received it.
struct Message {
  int number;
  std::string component;
  std::string text;
};

// Collects every message written while it lives.
class MessageLog {
 public:
  MessageLog();
  ~MessageLog();
  MessageLog(const MessageLog&) = delete;
  MessageLog& operator=(const MessageLog&) = delete;
  const std::vector<Message>& all() const { return messages_; }
  std::vector<Message> numbered(int number) const;

 private:
  static void Sink(void* context, uint32_t handle, int number, const char* component,
                   const char* text);
  std::vector<Message> messages_;
};

// The options the build manager passes, in its order; `graphicsCatalog`
// and `rulesFile` are paths in the test's folder.
std::vector<std::string> BuildManagerOptions(const std::string& rulesFile,
                                             uint64_t rulesAddress,
                                             const std::string& graphicsCatalog,
                                             const std::string& docType = "200");

// One conversion of a stream into a BIF file that already holds `head`.
struct Conversion {
  std::string head = "<!DOCTYPE x>\r\n<Quirepk>\r\n";
  std::string stream;
  const char* version = "00850";
  std::vector<std::string> options;  // default: BuildManagerOptions in the folder
  qvx::filt::AnyProc status = nullptr;
  bool writeStream = true;  // false: the stream file is missing
};

struct Converted {
  int32_t result;
  std::string bif;
  std::string body;  // what follows the head (empty when the head changed)
  bool headKept;
};

// Runs the converter main in this test program (through the kernel).
Converted Convert(const Conversion& conversion, const TempDir& dir);

// A conversion of an arbitrary stream ends in one of two ways: whole
// (J7J_OK), or refused as cut off (J7J_ERR_INVALID_DOC) with the one
// error, -7028, that says where; the head is kept either way.
bool EndedInOrder(const Converted& out, const MessageLog& log);

// What a look inside a running conversion saw.
struct Inside {
  std::string paragraph;  // the current level's paragraph buffer
  std::string document;   // the document buffer
};

// Runs `body` inside a conversion whose input is `stream`, with the main
// level pushed (unless `pushMain` is false) and the given options parsed;
// then empties the paragraph and document buffers of the level that is
// current into the result.
Inside RunInside(const std::function<void()>& body, const std::string& stream = {},
                 const std::vector<std::string>& options = {}, bool pushMain = true);

// Takes the rest of the conversion's input through the main pass, byte by
// byte, as the main pass does (records read their fields from the input).
void ReadThroughMainPass();

// Counts the occurrences of `part` in `text`.
size_t Count(const std::string& text, const std::string& part);

}  // namespace qvx::bifw::test

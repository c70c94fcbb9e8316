// Helpers of the write filter's tests: streams, rules and conversions run in-process.
#include "bifw_test_support.h"

#include <stdexcept>

#include "converter.h"
#include "state/output.h"
#include "qvx/filt/byteio.h"
#include "qvx/filt/kernel.h"
#include "qvx/filt/options.h"
#include "qvx/filt/oslayer.h"
#include "qvx/filt/spill.h"
#include "qvx/j7j.h"
#include "qvx/qvxerror.h"
#include "state/state.h"

namespace qvx::bifw::test {

using namespace qvx::filt;
using qvx::filt::test::readFile;
using qvx::filt::test::RunConversion;
using qvx::filt::test::writeFile;

// With no fields the record is just ESC GS, the code and RS. Nothing separates the code from the
// first field: DID with the field 200 gives ESC GS, DID200, US, RS.
std::string Record(const std::string& code, const std::vector<std::string>& fields) {
  // The braces build a string of two characters. Parentheses would be taken as a count and a
  // character, giving 27 copies of GS.
  std::string bytes{kEsc, kGs};
  bytes += code;
  for (const std::string& field : fields) bytes += field + kUs;
  bytes += kRs;
  return bytes;
}

std::string Data(const std::string& name) {
  return readFile(std::string(QVX_SOURCE_DIR) + "/filters/bifwrite/tests/data/" + name);
}

std::string SmallStream() {
  return Record("DID", {"200"}) + Record("SYT", {"Normal"}) + "Plain words " +
         Record("BBT") + "bold" + Record("EBT") + " and " + Record("ITO") + "italic" +
         Record("ITF") + " text.\n" + "a<b\ttabbed\fafter form feed\r\nlast";
}

// The log's own address goes out as the sink's context, so the log must stay where it is while it
// lives; this is why copying is deleted. The destructor passes nulls and does not put back a sink
// set earlier, so one log at a time.
MessageLog::MessageLog() { QvxSetErrorSink(&MessageLog::Sink, this); }
MessageLog::~MessageLog() { QvxSetErrorSink(nullptr, nullptr); }

// Static, to fit a plain callback; the context is the log that the constructor registered. Null
// texts become empty strings, because a std::string must not be built from a null pointer.
void MessageLog::Sink(void* context, uint32_t, int number, const char* component,
                      const char* text) {
  static_cast<MessageLog*>(context)->messages_.push_back(
      {number, component ? component : "", text ? text : ""});
}

std::vector<Message> MessageLog::numbered(int number) const {
  std::vector<Message> found;
  for (const Message& message : messages_)
    if (message.number == number) found.push_back(message);
  return found;
}

// The address travels as decimal text, and the document type comes last, without a switch.
std::vector<std::string> BuildManagerOptions(const std::string& rulesFile,
                                             uint64_t rulesAddress,
                                             const std::string& graphicsCatalog,
                                             const std::string& docType) {
  return {"/rulefile=" + rulesFile,
          "/errormsghandle=" + std::to_string(rulesAddress),
          "/graphiccat=" + graphicsCatalog,
          "PICTURE=PICTURE",
          "E=" + std::string(QVX_BIN_DIR),
          "/GVRH",
          docType};
}

// The head is written into the BIF file before the converter runs, so the result shows both
// whether the head survived and what was added after it.
Converted Convert(const Conversion& conversion, const TempDir& dir) {
  const std::string stream = dir.file("doc.icf");
  const std::string bif = dir.file("doc.bif");
  if (conversion.writeStream) writeFile(stream, conversion.stream);
  writeFile(bif, conversion.head);
  qvx::filt::test::Call call;
  call.first = stream;
  call.second = bif;
  call.version = conversion.version;
  // An empty option list means the default set, with no rules file and address 0, so a run without
  // options cannot be asked for here.
  call.options = conversion.options.empty()
                     ? BuildManagerOptions("", 0, dir.file("doc.fpi"))
                     : conversion.options;
  call.status = conversion.status;
  Converted converted;
  converted.result = RunConversion(J7Jmain, call);
  converted.bif = readFile(bif);
  // A file shorter than the head compares unequal and counts as changed. With an empty head the
  // whole file becomes the body.
  converted.headKept = converted.bif.compare(0, conversion.head.size(), conversion.head) == 0;
  converted.body = converted.headKept ? converted.bif.substr(conversion.head.size()) : "";
  return converted;
}

// The log must have been alive during the conversion. Messages with other numbers are ignored, and
// a result other than the two named ones fails.
bool EndedInOrder(const Converted& out, const MessageLog& log) {
  if (!out.headKept) return false;
  const size_t cutOff = log.numbered(-7028).size();
  if (out.result == J7J_OK) return cutOff == 0;
  return out.result == J7J_ERR_INVALID_DOC && cutOff == 1;
}

namespace {

// Reading uses the buffer up. The character stays an int until the end test, so that -1 is not
// confused with the byte 0xFF.
std::string Drain(int buffer) {
  std::string bytes;
  for (int c = bufget(buffer); c != -1; c = bufget(buffer)) bytes.push_back(static_cast<char>(c));
  return bytes;
}

}  // namespace

// The lambda takes the place of the converter's main, so the body runs with options, input and
// writer state set up. An exception from the body is kept as text and thrown again after the input
// is closed.
Inside RunInside(const std::function<void()>& body, const std::string& stream,
                 const std::vector<std::string>& options, bool pushMain) {
  TempDir dir;
  const std::string input = dir.file("in.icf");
  writeFile(input, stream);
  Inside inside;
  std::string failure;
  qvx::filt::test::Call call;
  call.first = input;
  call.second = dir.file("out.bif");
  call.options = options;
  int32_t result = RunConversion(
      [&](int argc, char** argv) -> int32_t {
        // Parsing starts at the third argument.
        qvx::filt::options(argc - 2, argv + 2);
        int32_t in = bf_open(input, 1);
        if (in == -1 || b_open(in, -1, 4096) != 0) return J7J_ERR_OPEN_ICF;
        WriterState writer;
        WriterScope scope(writer);
        // Without the push, the body has to bring its own level, as a call of the whole main pass
        // does.
        if (pushMain) PushState(Writer(), kMainDocument, kNoBuffer);
        try {
          body();
        } catch (const std::exception& error) {
          failure = error.what();
        }
        // If no level is current after the body, both texts of the result stay empty.
        if (StateType* state = CurrentState(Writer())) {
          inside.paragraph = Drain(state->ParagraphBuffer);
          inside.document = Drain(DocumentBuffer(Writer()));
        }
        b_close();
        J7Jclose(in);
        return 0;
      },
      call);
  if (result != 0) throw std::runtime_error("the conversion ended with " + std::to_string(result));
  if (!failure.empty()) throw std::runtime_error(failure);
  return inside;
}

void ReadThroughMainPass() {
  for (int c = b_getc(); c != -1; c = b_getc()) HandleStreamByte(Writer(), c);
}

// The search moves on by one character, so overlapping hits count: "aa" is found twice in "aaa".
// An empty part gives the text's length plus one.
size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

}  // namespace qvx::bifw::test

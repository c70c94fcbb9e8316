// The converter main of the plain-text read filter: the document's bytes
// through the text converter into the intermediate stream file.
#include "main.h"

#include "qvx/filt/byteio.h"
#include "qvx/filt/kernel.h"
#include "qvx/filt/options.h"
#include "qvx/filt/oslayer.h"
#include "qvx/filt/services.h"
#include "qvx/filt/settings.h"
#include "qvx/msgnumbers.h"
#include "qvx/qvxerror.h"
#include "texttostream.h"

#include <string>

namespace qvx::plaintext {

namespace {

constexpr int32_t kByteIoSize = 64 * 1024;
constexpr int kReadPass = 1;

}  // namespace

int32_t PlainTextMain(int argc, char** argv) {
  using namespace qvx::filt;
  options(argc - 2, argv + 2);
  const std::string source = argc > 1 && argv[1] ? argv[1] : "";
  int32_t in = bf_open(source, 1);
  if (in == -1) J7JExitFunction(J7J_ERR_OPEN_SOURCE);
  int32_t out = J7Jopen(Settings().intermediateName, 2, 0);
  if (out == -1) {
    J7Jclose(in);
    J7JExitFunction(J7J_ERR_OPEN_ICF);
  }
  if (b_open(in, out, kByteIoSize) != 0) J7JExitFunction(J7J_ERR_MEMORY);
  dspinit(GETSIZE(source), 0, kReadPass);

  TextToStream text([](std::string_view bytes) {
    for (char byte : bytes) b_putc(static_cast<unsigned char>(byte));
  });
  for (int c = b_getc(); c != -1; c = b_getc()) text.put(static_cast<unsigned char>(c));
  text.finish();
  // Once per document: the user learns that some characters were lost.
  if (text.replaced() > 0)
    WriteErrorMsg(0, qvx::msgno::kCharactersOfDocumentHaveNoPlaceInBooks, "FIL", "%s %s",
                  std::to_string(text.replaced()).c_str(), text.firstReplaced().c_str());

  b_close();
  J7Jclose(in);
  J7Jclose(out);
  dsppad();
  return last_err;
}

}  // namespace qvx::plaintext

// The intermediate stream's readers on the byte input of the conversion.
#include "core.h"
#include "qvx/filt/byteio.h"
#include "qvx/filt/icfread.h"

namespace qvx::filt {
namespace {

// Binds the icf readers, which take their source as a parameter, to b_getc and b_unget, so callers
// can read records without naming a source. The wrappers share one adapter that holds no state:
// position and push-back stay with the byte input, and these calls mix freely with direct b_getc
// reads.
class ByteInputSource final : public icf::Source {
 public:
  int get() override { return b_getc(); }
  void unget(int c) override { b_unget(c); }
};

}  // namespace

icf::Source& ByteInput() {
  static ByteInputSource source;
  return source;
}

int32_t get_hex() { return icf::get_hex(ByteInput()); }
int32_t GetHex8() { return icf::GetHex8(ByteInput()); }
int32_t get_dec() { return icf::get_dec(ByteInput()); }
int32_t get_long() { return icf::get_long(ByteInput()); }
int32_t b_get1b() { return icf::b_get1b(ByteInput()); }
void x_icf() { icf::x_icf(ByteInput()); }
void x_icf2() { icf::x_icf2(ByteInput()); }
int32_t throwawy(int32_t code) { return icf::throwawy(ByteInput(), code); }
void ThrowAwayIcf(int32_t code) { icf::ThrowAwayIcf(ByteInput(), code); }
int32_t tst_icf(int32_t code) { return icf::tst_icf(ByteInput(), code); }
int32_t find_icf(int32_t code) { return icf::find_icf(ByteInput(), code); }
// Stores the result in the conversion's utility state, the only place IcfDocumentNumber looks.
void chk_icf() { Core().utils.icfDocumentNumber = icf::chk_icf(ByteInput()); }
int32_t IcfDocumentNumber() { return Core().utils.icfDocumentNumber; }

}  // namespace qvx::filt

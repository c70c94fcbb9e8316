// Runs the bilevel line encoder with input and output in pieces.
#include "encdrive.h"

#include <algorithm>
#include <memory>

#include "qvx/artbilevel/encline.h"

namespace qvx::pbmfax {

EncodeRun encodeLines(const std::vector<uint8_t>& rows, unsigned width, unsigned algorithm,
                      size_t inPiece, size_t outPiece) {
  auto block = std::make_unique<artconv::ECOMMON>();
  artconv::ECOMMON& b = *block;
  // The work buffers hold lists of colour changes: two bytes a pixel and spare.
  std::vector<uint8_t> buf1(2 * width + 64), buf2(2 * width + 64), out(std::max<size_t>(outPiece, 1));
  b.E_enbytes = artconv::kEncMinArea;
  b.E_ereset_u = 0x00FF;  // keep the options set here; clear only the working fields
  b.E_ebuf1 = buf1.data();
  b.E_ebuf2 = buf2.data();
  b.E_ebuflen = static_cast<uint16_t>(std::min<size_t>(buf1.size(), 0xFFFF));
  b.E_eincol = b.E_eoncol = static_cast<uint16_t>(width);
  b.E_eiwid = static_cast<uint16_t>((width + 7) / 8);
  b.E_eoalg = static_cast<uint16_t>(algorithm);
  b.E_eobuffer_u = out.data();
  b.E_eonmax_u = static_cast<uint32_t>(out.size());
  size_t given = 0;
  auto feed = [&] {
    size_t n = std::min(inPiece, rows.size() - given);
    b.E_eibuffer_u = rows.data() + given;
    b.E_einused = 0;
    b.E_einmax = static_cast<uint32_t>(n);
    given += n;
    if (n == 0) b.E_eichange = artconv::kEncNoMoreInput;
  };
  EncodeRun run;
  auto take = [&] {
    run.stream.insert(run.stream.end(), out.begin(), out.begin() + b.E_eonvalid_u);
    b.E_eonvalid_u = 0;
  };
  feed();
  do {
    artconv::encline(b);
    run.statuses.push_back(b.E_erc);
    if (b.E_erc == artconv::kEncNeedInput) feed();
    if (b.E_erc == artconv::kEncOutputFull || b.E_erc == artconv::kEncDoneWithOutput) take();
  } while (b.E_erc < artconv::kEncLastWorking);
  return run;
}

}  // namespace qvx::pbmfax

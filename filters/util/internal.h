// What the parts of the utility library tell each other.
#pragma once
#include <string_view>

namespace qvx::filt {

namespace core {
struct UtilityState;
}

// The progress count has reached a step (count >= step > 0): the percent
// moves on and the count keeps the rest.
void ProgressStepReached(core::UtilityState& u);

// A spill buffer was closed: the byte input forgets it when it held its
// push-back overflow.
void ByteIoSpillClosed(int n);

// The exception list: whether it goes to its own file, and one entry in it
// (the header first): 0, or 7 when it can't be written.
bool ExceptionFileMode();
int ListException(std::string_view code);

// Each part back to the state of a freshly loaded filter.
void ResetProgress();
void ResetExceptionList();
void ResetTempFiles();

}  // namespace qvx::filt

// Spill buffers: numbered byte queues of any length that live in memory
// first and overflow into temporary files (one spill file open at a time).
#pragma once
#include <cstdint>

namespace qvx::filt {

constexpr int kMaxSpillBuffers = 600;

int bufopen(int32_t size);              // its number, or -1
void bufput(int c, int n);              // appends a byte
int bufget(int n);                      // the oldest byte, or -1 when empty
int bufunput(int n);                    // the newest byte, or -1 when empty
void bufunget(int c, int n);            // puts a byte back in front
int32_t bufgets(int n, unsigned char* buffer, int32_t count);
void bufputs(int n, const unsigned char* buffer, int32_t count);
int32_t bufunputs(int n, unsigned char* buffer, int32_t count);  // newest first
int64_t BufNumStored(int n);
void bufclose(int n);
void bufcloseall();
void BufCloseAllButOne(int keep);
int bufsetup();

}  // namespace qvx::filt

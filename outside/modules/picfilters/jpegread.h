// The one caller of libjpeg's decompressor in the filter modules, with an error manager that returns instead of ending the process.
#pragma once
#include <stddef.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

// Where the decoded picture goes. Neither call may throw; a non-zero
// answer stops the decoding.
struct qvx_jpeg_sink {
  int (*start)(void* context, unsigned width, unsigned height);
  // One row of width x 3 bytes, red, green, blue; rows top first.
  int (*row)(void* context, unsigned y, const unsigned char* rgb);
};

// Decodes the JPEG in to RGB rows. 0; 1 when libjpeg failed or the sink
// stopped.
int qvx_jpeg_read_rgb(FILE* in, const struct qvx_jpeg_sink* sink, void* context);

#ifdef __cplusplus
}
#endif

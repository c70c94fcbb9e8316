// The one place that calls libjpeg's compressor, with an error manager that
// returns to the caller instead of ending the process.
#pragma once
#include <stddef.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

// Density of the JPEG image: unit 0 (aspect only) or 2 (dots per cm).
struct qvx_jpeg_density {
  int unit;
  unsigned x;
  unsigned y;
};

// Fills one RGB row (width x 3 bytes), rows top first; non-zero when it has
// none. It must not throw.
typedef int (*qvx_jpeg_row_source)(void* context, unsigned char* row);

// Compresses width x height RGB pixels taken from next_row to out with the
// library's defaults. 0, or libjpeg's message code with its text in message
// (cap bytes).
int qvx_jpeg_write_rgb(FILE* out, unsigned width, unsigned height, qvx_jpeg_row_source next_row,
                       void* context, const struct qvx_jpeg_density* density, char* message,
                       size_t cap);

#ifdef __cplusplus
}
#endif

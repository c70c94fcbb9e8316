// JPEG pictures decoded with libjpeg; its fatal errors come back here
// through setjmp rather than ending the process.
#include "jpegread.h"

#include <jpeglib.h>
#include <setjmp.h>

struct returning_error {
  struct jpeg_error_mgr base;
  jmp_buf back;
};

static void return_to_caller(j_common_ptr info) {
  longjmp(((struct returning_error*)info->err)->back, 1);
}

// Warnings of a damaged but readable file are not the filter's to print.
static void keep_quiet(j_common_ptr info) { (void)info; }

int qvx_jpeg_read_rgb(FILE* in, const struct qvx_jpeg_sink* sink, void* context) {
  struct jpeg_decompress_struct cinfo;
  struct returning_error error;
  cinfo.err = jpeg_std_error(&error.base);
  error.base.error_exit = return_to_caller;
  error.base.output_message = keep_quiet;
  if (setjmp(error.back)) {
    jpeg_destroy_decompress(&cinfo);
    return 1;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_stdio_src(&cinfo, in);
  jpeg_read_header(&cinfo, TRUE);
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  int stopped = cinfo.output_components != 3 ||
                sink->start(context, cinfo.output_width, cinfo.output_height) != 0;
  // Freed with the decompressor, also after an error.
  JSAMPARRAY row = stopped ? NULL
                           : (*cinfo.mem->alloc_sarray)((j_common_ptr)&cinfo, JPOOL_IMAGE,
                                                        cinfo.output_width * 3, 1);
  while (!stopped && cinfo.output_scanline < cinfo.output_height) {
    const unsigned y = cinfo.output_scanline;
    if (jpeg_read_scanlines(&cinfo, row, 1) != 1) break;
    stopped = sink->row(context, y, row[0]) != 0;
  }
  if (!stopped) jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return stopped ? 1 : 0;
}

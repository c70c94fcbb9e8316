/* libjpeg compression with an error manager that jumps back here, so a
   failure becomes a return code; setjmp lives in this C file only. */
#include "jpegwrap.h"

#include <jpeglib.h>
#include <jerror.h>
#include <setjmp.h>
#include <stdlib.h>
#include <string.h>

/* Compresses RGB rows pulled from a callback into a JPEG stream and turns libjpeg's fatal errors
   into a return code. The library reports an error through error_exit_back, which jumps to the
   setjmp point in qvx_jpeg_write_rgb; there the message is copied out and the compressor and row
   buffer are released. */
struct returning_error_mgr {
  /* Must stay the first member: error_exit_back casts the pointer to it back to the whole struct. */
  struct jpeg_error_mgr pub;
  jmp_buf back;
};

static void error_exit_back(j_common_ptr cinfo) {
  struct returning_error_mgr* err = (struct returning_error_mgr*)cinfo->err;
  longjmp(err->back, 1);
}

/* Warnings and traces are not printed: the caller reports failures itself. */
static void output_message_quiet(j_common_ptr cinfo) { (void)cinfo; }

int qvx_jpeg_write_rgb(FILE* out, unsigned width, unsigned height, qvx_jpeg_row_source next_row,
                       void* context, const struct qvx_jpeg_density* density, char* message,
                       size_t cap) {
  struct jpeg_compress_struct cinfo;
  /* Volatile because it is set after setjmp and read after the jump; an ordinary local would be
     indeterminate there. */
  JSAMPROW volatile row = NULL;
  struct returning_error_mgr err;
  volatile int code = 0;
  /* Lets jpeg_destroy_compress run even when creation itself fails. */
  memset(&cinfo, 0, sizeof cinfo);
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = error_exit_back;
  err.pub.output_message = output_message_quiet;
  if (setjmp(err.back)) {
    /* The fallback keeps a failure from being returned as 0. */
    code = err.pub.msg_code != 0 ? err.pub.msg_code : -1;
    if (message && cap > 0) {
      char text[JMSG_LENGTH_MAX];
      (*err.pub.format_message)((j_common_ptr)&cinfo, text);
      strncpy(message, text, cap - 1);
      message[cap - 1] = '\0';
    }
    jpeg_destroy_compress(&cinfo);
    free(row);
    return code;
  }
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, out);
  cinfo.image_width = width;
  cinfo.image_height = height;
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  /* Must follow jpeg_set_defaults, which resets the density. */
  if (density && density->unit != 0) {
    cinfo.density_unit = (UINT8)density->unit;
    cinfo.X_density = (UINT16)density->x;
    cinfo.Y_density = (UINT16)density->y;
  }
  jpeg_default_colorspace(&cinfo);
  row = (JSAMPROW)malloc((size_t)width * 3);
  /* ERREXIT1 does not return; it lands in the setjmp branch, where free accepts the null row. */
  if (!row) ERREXIT1(&cinfo, JERR_OUT_OF_MEMORY, 0);
  jpeg_start_compress(&cinfo, TRUE);
  /* jpeg_write_scanlines advances next_scanline, which ends the loop. */
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW one = row;
    if (next_row(context, one) != 0) ERREXIT(&cinfo, JERR_INPUT_EOF);
    jpeg_write_scanlines(&cinfo, &one, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  free(row);
  return 0;
}

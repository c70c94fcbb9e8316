/* An outside C caller of the token queries: it includes only the public
   header, links only liblexkern.so and calls every query on an unknown
   context (28) and on a live one with the null handle (35). Exit 0 when
   every answer is as expected. */
#include <stdio.h>
#include <string.h>

#include "qvx/lexkern/lxcb.h"

static int failures = 0;

static void expect(const char* what, unsigned got, unsigned want) {
  if (got == want) return;
  fprintf(stderr, "%s answered %u, not %u\n", what, got, want);
  ++failures;
}

/* Every query with token (or property) handle `token`; the property walk
   answers `wantNext`, the others `want`. */
static void callAll(LX_HNLPSERV handle, LX_HTOKEN token, unsigned want, unsigned wantNext) {
  LX_HTOKEN h = 0;
  LX_USHORT us = 0;
  LX_UINT ui = 0;
  LX_UPTR up = 0;
  char buffer[8];
  expect("NlpGetNextToken", NlpGetNextToken(handle, token, &h), want);
  expect("NlpGetPrevToken", NlpGetPrevToken(handle, token, &h), want);
  expect("NlpGetTokenType", NlpGetTokenType(handle, token, &us), want);
  expect("NlpGetNumTrail", NlpGetNumTrail(handle, token, &us), want);
  expect("NlpGetContent", NlpGetContent(handle, token, &us), want);
  expect("NlpGetStringFlag", NlpGetStringFlag(handle, token, &us), want);
  expect("NlpGetStringAddr", NlpGetStringAddr(handle, token, &up), want);
  expect("NlpGetTokenLen", NlpGetTokenLen(handle, token, 255, &us), want);
  expect("NlpGetString", NlpGetString(handle, token, buffer, sizeof buffer, 255), want);
  expect("NlpGetBeginType", NlpGetBeginType(handle, token, &ui), want);
  expect("NlpGetNumComponent", NlpGetNumComponent(handle, token, &ui), want);
  expect("NlpGetComponent", NlpGetComponent(handle, token, 1, &h), want);
  expect("NlpGetFirstProperty", NlpGetFirstProperty(handle, token, 0, &h), want);
  expect("NlpGetNextProperty", NlpGetNextProperty(handle, token, 0, &h), wantNext);
  expect("NlpGetPval", NlpGetPval(handle, token, &us, &up), want);
}

int main(void) {
  LX_CB cb;
  callAll(0x7FFF, 2, LX_RC_NO_CONTEXT, LX_RC_NO_CONTEXT);

  memset(&cb, 0, sizeof cb);
  cb.lx_func_code = 512;
  cb.lx_num_cpg = 850;
  NlpEntry(&cb);
  expect("context start", cb.lx_rc, LX_RC_OK);
  callAll(cb.lx_serv_area_p, 0, 35, 263);

  cb.lx_func_code = 513;
  NlpEntry(&cb);
  expect("context end", cb.lx_rc, LX_RC_OK);
  if (failures == 0) printf("every query answered as expected\n");
  return failures ? 1 : 0;
}

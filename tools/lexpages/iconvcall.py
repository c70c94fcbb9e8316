"""The table generators' call of glibc iconv: its three entries bound once
through ctypes, and the conversion of one short byte string, which the
generators of the single-byte, double-byte and Johab tables share."""
import ctypes
import ctypes.util
import sys

# The shift codes a host page writes around its double-byte characters.
SHIFT_OUT, SHIFT_IN = 14, 15

libc = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)
libc.iconv_open.restype = ctypes.c_void_p
libc.iconv_open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
libc.iconv.restype = ctypes.c_size_t
libc.iconv.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_char_p), ctypes.POINTER(ctypes.c_size_t),
                       ctypes.POINTER(ctypes.c_char_p), ctypes.POINTER(ctypes.c_size_t)]
libc.iconv_close.argtypes = [ctypes.c_void_p]


def convert(frm, to, data):
    cd = libc.iconv_open(to.encode(), frm.encode())
    if cd in (None, ctypes.c_void_p(-1).value):
        sys.exit("iconv does not know " + frm + " or " + to)
    try:
        src = ctypes.create_string_buffer(data, len(data))
        dst = ctypes.create_string_buffer(64)
        inp, outp = ctypes.c_char_p(ctypes.addressof(src)), ctypes.c_char_p(ctypes.addressof(dst))
        inleft, outleft = ctypes.c_size_t(len(data)), ctypes.c_size_t(64)
        if libc.iconv(cd, ctypes.byref(inp), ctypes.byref(inleft), ctypes.byref(outp),
                      ctypes.byref(outleft)) == ctypes.c_size_t(-1).value or inleft.value:
            return None
        return dst.raw[:64 - outleft.value]
    finally:
        libc.iconv_close(cd)

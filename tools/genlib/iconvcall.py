"""The table generators' call of glibc iconv: its three entries bound once
through ctypes, and the conversion of one short byte string, which the
generators of the language table and of the single-byte, double-byte and
Johab tables share. A generator converts thousands of single characters:
one conversion descriptor per pair of character sets serves them all (an
open per character, or an iconv process, cost most of the generators' and
the re-derive tests' time)."""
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

_descriptors = {}


def _descriptor(frm, to):
    """The pair's descriptor, opened on first use and kept for the run."""
    cd = _descriptors.get((frm, to))
    if cd is None:
        cd = libc.iconv_open(to.encode(), frm.encode())
        if cd in (None, ctypes.c_void_p(-1).value):
            sys.exit("iconv does not know " + frm + " or " + to)
        _descriptors[(frm, to)] = cd
    return cd


def convert(frm, to, data):
    """`data` converted, or None when iconv rejects it. Each call starts in
    the initial shift state, as a descriptor opened for it would, and makes
    no flush (a host page's closing shift-in is not written)."""
    cd = _descriptor(frm, to)
    libc.iconv(cd, None, None, None, None)
    room = max(64, 4 * len(data) + 16)
    src = ctypes.create_string_buffer(data, len(data))
    dst = ctypes.create_string_buffer(room)
    inp, outp = ctypes.c_char_p(ctypes.addressof(src)), ctypes.c_char_p(ctypes.addressof(dst))
    inleft, outleft = ctypes.c_size_t(len(data)), ctypes.c_size_t(room)
    if libc.iconv(cd, ctypes.byref(inp), ctypes.byref(inleft), ctypes.byref(outp),
                  ctypes.byref(outleft)) == ctypes.c_size_t(-1).value or inleft.value:
        return None
    return dst.raw[:room - outleft.value]

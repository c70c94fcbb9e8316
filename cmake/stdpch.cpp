// The object that owns a precompiled standard library header; it is
// compiled as the libraries that reuse the header are and linked into no
// program.

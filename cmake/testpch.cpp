// The object that owns the test programs' precompiled GoogleTest header;
// it is compiled as the test files are and linked into no program.

// The program that owns the test programs' precompiled GoogleTest header
// (GoogleTest's own main makes it a program that runs no test).

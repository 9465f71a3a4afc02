// The dialog tests' window system, built into this program.
#include "tests/support/dialog_windows.cpp"

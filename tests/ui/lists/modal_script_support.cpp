// The modal script and the dialog windows, built into this program.
#include "tests/support/dialog_windows.cpp"
#include "tests/support/modal_script.cpp"

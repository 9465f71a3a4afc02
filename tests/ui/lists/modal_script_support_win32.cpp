#include "tests/support/dialog_windows_win32.cpp"
#include "tests/support/modal_script_win32.cpp"

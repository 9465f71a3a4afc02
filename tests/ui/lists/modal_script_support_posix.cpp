#include "tests/support/dialog_windows_posix.cpp"
#include "tests/support/modal_script_posix.cpp"

#include "tests/support/modal_script_win32.cpp"

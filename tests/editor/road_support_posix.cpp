#include "tests/support/modal_script_posix.cpp"

#include "tests/plugin/library_probe_win32.cpp"

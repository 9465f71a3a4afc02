#include "tests/plugin/library_probe_posix.cpp"

#include "tests/plugin/host/test_library/stand_in_plugin.cpp"

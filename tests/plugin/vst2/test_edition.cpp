// The test edition, built into this program.
#include "tests/plugin/test_edition.cpp"

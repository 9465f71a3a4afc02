// The edition of this program: switchable, so one program runs all four.
#include "tests/plugin/test_edition.cpp"

#include "tests/plugin/test_edition.cpp"

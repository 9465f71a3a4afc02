#include "tests/support/allocation_counter.cpp"

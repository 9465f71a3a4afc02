// The counting allocator, built into this program.
#include "tests/support/allocation_counter.cpp"

// The audio blocks' counting allocator, built into this program too.
#include "tests/audio/blocks/allocation_counter.cpp"

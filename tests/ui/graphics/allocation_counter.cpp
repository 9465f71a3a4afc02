// The heap counter, for the readers' bounds on what a refusal may cost.
#include "tests/support/allocation_counter.cpp"

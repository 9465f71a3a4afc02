// The test edition, built into this program (the VST 2 adapter's module asks for it).
#include "tests/plugin/test_edition.cpp"

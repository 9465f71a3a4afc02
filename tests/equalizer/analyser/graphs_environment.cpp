// The framework module and a scratch data root for the graph editor of
// the spectrum graph tests.
#include "tests/ui/files/files_environment.cpp"

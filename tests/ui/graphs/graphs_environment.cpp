// The framework module for the whole program and a scratch data root, as
// the dialog tests have them.
#include "tests/ui/files/files_environment.cpp"

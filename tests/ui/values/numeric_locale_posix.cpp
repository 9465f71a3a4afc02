/*
 * Supplies the decimal-comma locale under its POSIX name.
 */
#include "tests/ui/values/numeric_locale.h"

const char* NuTestCommaLocaleName() { return "de_DE.UTF-8"; }

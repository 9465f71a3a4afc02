/*
 * Supplies the decimal-comma locale under its Windows runtime name.
 */
#include "tests/ui/values/numeric_locale.h"

const char* NuTestCommaLocaleName() { return "German"; }

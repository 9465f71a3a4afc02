#pragma once

#include "plugin/edition.h"

// The edition of the test program: a reduced one unless a test changes it.
NuEdition& NuTestEdition() noexcept;

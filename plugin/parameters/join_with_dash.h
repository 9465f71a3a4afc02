#pragma once

#include "core/string.h"

// "a - b"; either part alone when the other is empty.
NuString NuJoinWithDash(const NuString& a, const NuString& b);

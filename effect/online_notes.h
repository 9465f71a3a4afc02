#pragma once

#include <cstdint>

#include "core/string.h"

// The check code every note carries: the current UTC year times the
// build's multiplier, as 32-bit signed integers, in decimal.
NuString NuGetSubmissionCode();
NuString NuGetSubmissionCodeForYear(int32_t year);
// The year the check code takes in place of the clock's (0: the clock).
void NuSetSubmissionYearForTesting(int32_t year) noexcept;

// The note endpoint on the maker's server; empty when the build names no
// server.
NuString NuGetNoteEndpoint();

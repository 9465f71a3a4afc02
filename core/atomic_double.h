#pragma once

#include "core/relaxed_value.h"

// A double that one thread may write while another reads it (relaxed_value.h).
using NuAtomicDouble = NuRelaxedValue<double>;

static_assert(std::atomic<double>::is_always_lock_free, "64-bit atomic doubles");

#pragma once

#include "core/string.h"

// Marks a file read-only (read_only_posix.cpp / _win32.cpp).
void NuTestMakeReadOnly(const NuString& path);
// Whether the file can be written to by its permissions or attributes.
bool NuTestIsWritable(const NuString& path);

#pragma once

#include "core/string.h"

// The process's current directory with "/" separators and no trailing
// separator (NuFileSystem::MakeAbsolutePath).
NuString NuGetCurrentDirectory();

#pragma once

#include "core/string.h"

// Creates a symbolic link to a folder (file_link_posix.cpp / _win32.cpp);
// false when the system does not let the test create one.
bool NuTestCreateFolderLink(const NuString& target, const NuString& link);

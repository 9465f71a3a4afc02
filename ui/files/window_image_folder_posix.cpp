#include "core/file.h"
#include "ui/files/help_window.h"

// No drive C: the user's documents folder stands in for it.
NuString NuDefaultWindowImageFolder() { return NuFile::GetSystemPath(kNuPathUser); }

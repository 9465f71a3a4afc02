#include <sys/stat.h>
#include <unistd.h>

#include "core/file.h"
#include "tests/core/file_link_posix.cpp"
#include "tests/ui/files/file_operations_support.h"

bool NuTestMakeReadOnly(const NuString& path) { return chmod(NuToStdString(path).c_str(), 0444) == 0; }

// The folder loses its write permission, which stops the deletion of its
// entries for every user but root.
NuTestUndeletableFile::NuTestUndeletableFile(const NuString& path) : path_(NuFile::ExtractDirectory(path)) {
    if (chmod(NuToStdString(path_).c_str(), 0555) != 0)
        return;
    held_ = access(NuToStdString(path_).c_str(), W_OK) != 0;
}

NuTestUndeletableFile::~NuTestUndeletableFile() { chmod(NuToStdString(path_).c_str(), 0755); }

/*
 * Clears the write permission for owner, group and others with chmod, and reads the owner's bit
 * back through stat.
 */
#include <sys/stat.h>
#include <unistd.h>

#include "tests/io/read_only.h"

void NuTestMakeReadOnly(const NuString& path) { chmod(NuToStdString(path).c_str(), 0444); }

bool NuTestIsWritable(const NuString& path) {
    struct stat status;
    // A file that stat cannot reach counts as not writable.
    return stat(NuToStdString(path).c_str(), &status) == 0 && (status.st_mode & S_IWUSR) != 0;
}

/*
 * Makes the link with symlink, passing both paths as narrow strings.
 */
#include <unistd.h>

#include "core/string.h"
#include "tests/core/file_link.h"

bool NuTestCreateFolderLink(const NuString& target, const NuString& link) {
    return symlink(NuToStdString(target).c_str(), NuToStdString(link).c_str()) == 0;
}

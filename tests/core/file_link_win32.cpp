/*
 * Creates the folder link and then confirms by its attributes that it exists.
 */
#include <windows.h>

#include "core/native_path_win32.h"
#include "tests/core/file_link.h"

bool NuTestCreateFolderLink(const NuString& target, const NuString& link) {
    // Developer mode allows links without elevation.
    const DWORD kAllowUnprivileged = 0x2;
    // The system call takes the link first and the target second, the reverse of this function.
    const std::wstring from = NuNativePath(link);
    const std::wstring to = NuNativePath(target);
    // Systems that do not know the unprivileged flag reject it, hence the second try.
    if (!CreateSymbolicLinkW(from.c_str(), to.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY | kAllowUnprivileged) &&
        !CreateSymbolicLinkW(from.c_str(), to.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY))
        return false;
    // Some systems (Wine) report success and create nothing.
    const DWORD value = GetFileAttributesW(from.c_str());
    return value != INVALID_FILE_ATTRIBUTES && (value & FILE_ATTRIBUTE_REPARSE_POINT) &&
           (value & FILE_ATTRIBUTE_DIRECTORY);
}

/*
 * Makes a file read-only, or keeps one from being deleted by holding it open from constructor to
 * destructor.
 */
#include <windows.h>

#include "core/native_path_win32.h"
#include "tests/core/file_link_win32.cpp"
#include "tests/ui/files/file_operations_support.h"

bool NuTestMakeReadOnly(const NuString& path) {
    return SetFileAttributesW(NuNativePath(path).c_str(), FILE_ATTRIBUTE_READONLY) != 0;
}

// Open without delete sharing: the system refuses to delete it meanwhile.
NuTestUndeletableFile::NuTestUndeletableFile(const NuString& path) : path_(path) {
    HANDLE file = CreateFileW(NuNativePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    // CreateFileW reports failure with this value, not null; returning here leaves handle_ null,
    // so the destructor closes nothing.
    if (file == INVALID_HANDLE_VALUE)
        return;
    handle_ = file;
    held_ = true;
}

NuTestUndeletableFile::~NuTestUndeletableFile() {
    if (handle_ != nullptr)
        CloseHandle(static_cast<HANDLE>(handle_));
}

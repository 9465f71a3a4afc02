#pragma once
// What the folder-operation tests need of the system beyond the framework's
// file functions: links, read-only files, and a file the system will not let
// go of (file_operations_support_posix.cpp / _win32.cpp).

#include "core/string.h"

// A symbolic link to a folder; false when the system does not let the test
// make one.
bool NuTestCreateFolderLink(const NuString& target, const NuString& link);
// Marks a file read-only.
bool NuTestMakeReadOnly(const NuString& path);

// Keeps a file from being deleted while it lives. Held() is false where the
// system cannot do that for this process (POSIX as root ignores the folder's
// permissions).
class NuTestUndeletableFile {
public:
    explicit NuTestUndeletableFile(const NuString& path);
    ~NuTestUndeletableFile();
    NuTestUndeletableFile(const NuTestUndeletableFile&) = delete;
    NuTestUndeletableFile& operator=(const NuTestUndeletableFile&) = delete;
    bool Held() const noexcept { return held_; }

private:
    NuString path_;
    [[maybe_unused]] void* handle_ = nullptr;  // the Windows form's open file
    bool held_ = false;
};

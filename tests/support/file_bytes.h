#pragma once
// Whole files as bytes, for tests and tools that compare what was written.
#include <cstdio>
#include <string>

#include "core/file.h"
#include "core/file_system.h"
#include "core/string.h"

// The file's bytes; "<missing>" when it cannot be opened.
inline std::string NuReadFileBytes(const NuString& path) {
    std::FILE* file = NuFileSystem::OpenFile(path, "rb");
    if (file == nullptr)
        return std::string("<missing>");
    std::string bytes;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, n);
    std::fclose(file);
    return bytes;
}

// Writes the bytes over the file, making its folder first; false when the
// file could not be written whole.
inline bool NuWriteFileBytes(const NuString& path, const std::string& bytes) {
    const NuString folder = NuFile::ExtractDirectory(path);
    if (!NuFile::IsDirectory(folder))
        NuFile::CreatePath(folder);
    std::FILE* file = NuFileSystem::OpenFile(path, "w+b");
    if (file == nullptr)
        return false;
    const bool whole = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && whole;
}

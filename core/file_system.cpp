/*
 * Brings paths into path form and keeps two process-wide folder overrides, both guarded by one
 * mutex and handed out by value, so callers hold no reference into the shared texts.
 */
#include "core/file_system.h"

#include <mutex>

namespace {

std::mutex& RootLock() {
    // Built on first use, so it is ready even for calls made during static initialization.
    static std::mutex lock;
    return lock;
}

NuString& Root() {
    static NuString root;
    return root;
}

}  // namespace

NuString NuFileSystem::MakeAbsolutePath(const NuString& path) {
    if (path.IsEmpty())
        return path;
    NuString result;
    if (!IsAbsolutePath(path)) {
        result = GetCurrentFolder();
        const int32_t length = result.GetLength();
        // A current folder at a root already ends with its separator.
        if (length == 0 || (result.GetChar(length - 1) != u'/' && result.GetChar(length - 1) != u'\\'))
            result += "/";
    }
    result += path;
    // Done after joining, because the current folder may still contain "\".
    result.ReplaceChar(u'\\', NuString("/"));
    const int32_t length = result.GetLength();
    // "C:\" ends as the bare drive "C:", while a lone "/" stays.
    if (length > 1 && result.GetChar(length - 1) == u'/')
        result.Delete(length - 1, 1);
    return result;
}

void NuFileSystem::SetApplicationDataRoot(const NuString& root) {
    NuString copy(root);
    std::lock_guard<std::mutex> guard(RootLock());
    Root() = copy;
}

NuString NuFileSystem::GetApplicationDataRoot() {
    std::lock_guard<std::mutex> guard(RootLock());
    return Root();
}

namespace {
NuString& FontsFolder() {
    static NuString folder;
    return folder;
}
}  // namespace

void NuFileSystem::SetFontsFolder(const NuString& folder) {
    NuString copy(folder);
    std::lock_guard<std::mutex> guard(RootLock());
    FontsFolder() = copy;
}

NuString NuFileSystem::GetFontsFolder() {
    std::lock_guard<std::mutex> guard(RootLock());
    return FontsFolder();
}

/*
 * Reads the current folder anew on each call and caches nothing here.
 */
#include "plugin/current_directory.h"

#include "core/file_system.h"

NuString NuGetCurrentDirectory() {
    return NuFileSystem::MakeAbsolutePath(NuFileSystem::GetCurrentFolder());
}

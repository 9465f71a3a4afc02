#pragma once
// The scratch folders of the fuzz targets that write files.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <system_error>

// A scratch folder of the run, "<target>/<name>" in a folder of the process
// on tmpfs (/dev/shm), empty at the start and removed at the exit. Its path
// is the same text in every run and every tree, through the descriptor the
// process holds on it (/proc/self/fd/<n>): a random name or the working
// folder's own path would reach the compared strings and steer what the
// fuzzer learns. One kind of file system, whatever the working folder lies
// on, lists a folder in one order, which the sorts of the listings follow.
inline std::string NuFuzzScratchFolder(const char* name) {
    static const std::string top = [] {
        static char made[64] = "/dev/shm/nu-fuzz-XXXXXX";
        if (mkdtemp(made) == nullptr) {
            std::strcpy(made, "/tmp/nu-fuzz-XXXXXX");
            if (mkdtemp(made) == nullptr) {
                std::fprintf(stderr, "%s: no scratch folder on /dev/shm or /tmp: %s\n",
                             program_invocation_short_name, std::strerror(errno));
                std::abort();
            }
        }
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(made, ignored);
        });
        // Held open for the life of the process.
        const int handle = open(made, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (handle < 0)
            std::abort();
        return "/proc/self/fd/" + std::to_string(handle) + "/" + program_invocation_short_name;
    }();
    const std::string folder = top + "/" + name;
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    if (error || !std::filesystem::create_directories(folder, error))
        std::abort();
    return folder;
}

// Removes everything inside a scratch folder, so that no input sees the
// files of the ones before it.
inline void NuFuzzEmptyFolder(const std::string& folder) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        std::filesystem::remove_all(entry.path(), error);
        if (error)
            std::abort();
    }
    if (error)
        std::abort();
}

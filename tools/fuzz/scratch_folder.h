#pragma once
// The scratch folders of the fuzz targets that write files.
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <system_error>

// A scratch folder of the run, "fuzz-scratch/<target>/<name>" in the
// working folder, empty at the start. Its path is the same text in every
// run and every tree (through /proc/self/cwd): a random name or the working
// folder's own path would reach the compared strings and steer what the
// fuzzer learns. A lock beside it keeps a second process of the target in
// the same folder (timed runs' jobs) on another one, "<name>-2" and on.
inline std::string NuFuzzScratchFolder(const char* name) {
    const std::string top = std::string("/proc/self/cwd/fuzz-scratch/") + program_invocation_short_name;
    std::error_code error;
    std::filesystem::create_directories(top, error);
    for (int number = 1; number < 100; ++number) {
        const std::string folder = top + "/" + name + (number == 1 ? "" : "-" + std::to_string(number));
        // Held open for the life of the process.
        const int lock = open((folder + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (lock < 0)
            std::abort();
        if (flock(lock, LOCK_EX | LOCK_NB) != 0) {
            close(lock);
            continue;
        }
        std::filesystem::remove_all(folder, error);
        if (error || !std::filesystem::create_directory(folder, error))
            std::abort();
        return folder;
    }
    std::abort();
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

#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

#include "core/exception.h"
#include "core/file.h"
#include "core/file_system.h"

// A fresh folder under the temporary folder that is also the application-
// data root while it lives, so nothing a test does reaches the real user
// folders. Everything in it is deleted at the end.
class NuScratchFolder {
public:
    NuScratchFolder() : previousRoot_(NuFileSystem::GetApplicationDataRoot()) {
        static std::atomic<uint32_t> counter{0};
        const NuString parent = NuFile::GetSystemPath(kNuPathTemp);
        for (;;) {
            const uint64_t clock =
                static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
            NuString name("nu-test-");
            name += NuString::FromUnsigned(static_cast<uint32_t>(clock ^ (clock >> 29)), 16, 8);
            name += "-";
            name += NuString::FromUnsigned(counter.fetch_add(1), 10);
            path_ = NuFile::CombinePath(parent, name);
            if (!NuFile::Exists(path_))
                break;
        }
        NuFile::CreatePath(path_);
        NuFileSystem::SetApplicationDataRoot(path_);
    }

    ~NuScratchFolder() {
        NuFileSystem::SetApplicationDataRoot(previousRoot_);
        try {
            NuFile::ForEachFile(path_, &NuFile::DeleteEntry, nullptr, false);
        } catch (const NuException&) {
        }
    }

    NuScratchFolder(const NuScratchFolder&) = delete;
    NuScratchFolder& operator=(const NuScratchFolder&) = delete;

    const NuString& GetPath() const noexcept { return path_; }
    // The path of a name inside the folder.
    NuString operator/(const char* name) const { return NuFile::CombinePath(path_, NuString::FromNarrow(name)); }

private:
    NuString previousRoot_;
    NuString path_;
};

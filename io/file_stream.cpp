#include "io/file_stream.h"

#include <atomic>
#include <chrono>

#include "core/exception.h"
#include "core/file.h"
#include "core/file_system.h"
#include "core/string_format.h"

namespace {

[[noreturn]] void ThrowNamed(const char* pattern, const NuString& name, int32_t code) {
    NuStringFormat format(NuTranslate(NuString(pattern)));
    format.AddString(name);
    throw NuException(format.ToString(), code);
}

const char kCouldNotOpen[] = "File \"{0}\" could not be open. Make sure it exists.";
const char kCouldNotCreate[] =
    "File \"{0}\" could not be created. Make sure there is no write-protected file already existing.";

// A name beside the target that no one else uses: "<target>.<8 hex>.tmp".
NuString TemporaryName(const NuString& target) {
    static std::atomic<uint32_t> counter{0};
    const uint64_t clock = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    uint32_t value = static_cast<uint32_t>(clock ^ (clock >> 32)) * 2654435761u;
    value ^= counter.fetch_add(0x9E3779B9u, std::memory_order_relaxed);
    // Eight digits by a loop of eight, whatever the value: a save runs the
    // same code whatever the clock says (the fuzz runs compare what it covers).
    char16_t digits[8];
    for (int i = 0; i < 8; ++i)
        digits[i] = static_cast<char16_t>("0123456789ABCDEF"[(value >> (28 - 4 * i)) & 15]);
    NuString name(target);
    name += ".";
    name += NuString(digits, 8);
    name += ".tmp";
    return name;
}

}  // namespace

NuStdFileStream::NuStdFileStream() noexcept = default;

NuStdFileStream::NuStdFileStream(std::FILE* read, std::FILE* write) noexcept : read_(read), write_(write) {}

NuStdFileStream::~NuStdFileStream() { CloseHandles(); }

bool NuStdFileStream::CloseHandles() noexcept {
    bool closed = true;
    if (read_ && std::fclose(read_) != 0)
        closed = false;
    if (write_ && write_ != read_ && std::fclose(write_) != 0)
        closed = false;
    read_ = nullptr;
    write_ = nullptr;
    direction_ = Direction::kNone;
    return closed;
}

void NuStdFileStream::Close() { CloseHandles(); }

void NuStdFileStream::CheckInitialized() const {
    if (!read_ && !write_)
        throw NuException(NuTranslate(NuString("File stream is not initialized.")), kNuErrorNotOpen);
}

void NuStdFileStream::ThrowWriteError() const {
    ThrowNamed("Error writing to file \"{0}\". Probably disk full.", fileName_, kNuErrorStream);
}

void NuStdFileStream::Open(const NuString& path, uint8_t mode) {
    Close();
    if (!path.IsEmpty())
        fileName_ = path;
    const bool create = (mode & kCreate) != 0;
    const char* runtimeMode = nullptr;
    if (!(mode & kWrite)) {
        if (mode & kRead)
            runtimeMode = "rb";
    } else if (create) {
        // A failure to delete shows when the file is created.
        if (!fileName_.IsEmpty()) {
            try {
                NuFile::Delete(fileName_);
            } catch (const NuException&) {
            }
        }
        runtimeMode = "w+b";
    } else {
        runtimeMode = "r+b";
    }
    if (runtimeMode && !fileName_.IsEmpty()) {
        std::FILE* file = NuFileSystem::OpenFile(fileName_, runtimeMode);
        if (file) {
            read_ = file;
            write_ = file;
            sizeAtOpen_ = GetSize();
            return;
        }
    }
    ThrowNamed(create ? kCouldNotCreate : kCouldNotOpen, fileName_, kNuErrorOpen);
}

void NuStdFileStream::Prepare(Direction direction) {
    if (direction_ != Direction::kNone && direction_ != direction && read_ == write_)
        NuFileSystem::SeekFile(read_, 0, kSeekCurrent);
    direction_ = direction;
}

void NuStdFileStream::Write(const void* data, int32_t count) {
    CheckInitialized();
    if (count <= 0)
        return;
    if (!write_)
        ThrowWriteError();
    Prepare(Direction::kWriting);
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    std::size_t remaining = static_cast<std::size_t>(count);
    while (remaining > 0) {
        const std::size_t written = std::fwrite(bytes, 1, remaining, write_);
        if (written == 0)
            ThrowWriteError();
        bytes += written;
        remaining -= written;
    }
}

int32_t NuStdFileStream::Read(void* buffer, int32_t count) {
    CheckInitialized();
    if (count <= 0 || !read_)
        return 0;
    Prepare(Direction::kReading);
    std::clearerr(read_);
    const std::size_t got = std::fread(buffer, 1, static_cast<std::size_t>(count), read_);
    if (got < static_cast<std::size_t>(count) && std::ferror(read_))
        ThrowNamed("Error reading from file \"{0}\".", fileName_, kNuErrorStream);
    return static_cast<int32_t>(got);
}

void NuStdFileStream::Seek(int64_t offset, int32_t origin) {
    CheckInitialized();
    std::FILE* file = read_ ? read_ : write_;
    if (!NuFileSystem::SeekFile(file, offset, origin))
        throw NuException(NuTranslate(NuString("Could not perform file seek.")), kNuErrorStream);
    direction_ = Direction::kNone;
}

int64_t NuStdFileStream::Tell() { return NuFileSystem::TellFile(read_ ? read_ : write_); }

int64_t NuStdFileStream::GetPosition() {
    CheckInitialized();
    return Tell();
}

void NuStdFileStream::Flush() {
    CheckInitialized();
    // Data that cannot reach the file is an error, not a silent loss.
    if (write_ && std::fflush(write_) != 0)
        ThrowWriteError();
}

bool NuStdFileStream::IsEndOfStream() {
    CheckInitialized();
    return Tell() >= sizeAtOpen_;
}

void NuStdFileStream::Truncate() {
    CheckInitialized();
    if (!write_)
        ThrowWriteError();
    // Buffered data past the cut would otherwise be written after it.
    if (std::fflush(write_) != 0)
        ThrowWriteError();
    if (!NuFileSystem::TruncateFile(write_, Tell()))
        ThrowWriteError();
}

int64_t NuStdFileStream::GetSize() {
    CheckInitialized();
    const int64_t position = Tell();
    Seek(0, kSeekEnd);
    const int64_t size = Tell();
    Seek(position, kSeekBegin);
    return size;
}

bool NuStdFileStream::IsOpen() { return read_ || write_; }

void NuStdFileStream::SaveSafely(const NuString& path, const std::function<void(NuStream& stream)>& writer) {
    if (path.IsEmpty())
        ThrowNamed(kCouldNotCreate, path, kNuErrorOpen);
    NuStdFileStream stream;
    NuString temporary;
    std::FILE* file = nullptr;
    // Another save of the same file may hold a name for a moment.
    for (int attempt = 0; attempt < 64 && !file; ++attempt) {
        temporary = TemporaryName(path);
        file = NuFileSystem::CreateNewFile(temporary);
    }
    if (!file)
        ThrowNamed(kCouldNotCreate, path, kNuErrorOpen);
    // Errors name the file being saved.
    stream.fileName_ = path;
    stream.read_ = file;
    stream.write_ = file;
    try {
        writer(stream);
        stream.Flush();
        if (!NuFileSystem::CommitFile(stream.write_))
            stream.ThrowWriteError();
        if (!stream.CloseHandles())
            stream.ThrowWriteError();
        if (!NuFileSystem::ReplaceEntry(temporary, path))
            ThrowNamed(kCouldNotCreate, path, kNuErrorOpen);
    } catch (...) {
        stream.CloseHandles();
        NuFileSystem::RemoveFile(temporary);
        throw;
    }
}

#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>

#include "core/string.h"
#include "io/stream.h"

// The stream over a file on disk, on the runtime library's buffered files.
// One handle serves reading and writing.
class NuStdFileStream : public NuStream {
public:
    // Open mode bits.
    static constexpr uint8_t kRead = 1;
    static constexpr uint8_t kWrite = 2;
    static constexpr uint8_t kCreate = 4;  // with kWrite: replace any existing file

    NuStdFileStream() noexcept;
    ~NuStdFileStream() override;

    // Opens the file (closing any open one first); an empty path reopens the
    // name of the last open. kRead alone reads an existing file, kRead|kWrite
    // or kWrite updates one, kWrite|kCreate deletes an existing file and
    // creates it anew. Throws "File "{0}" could not be open. Make sure it
    // exists." or, with kCreate, "File "{0}" could not be created. Make sure
    // there is no write-protected file already existing." (code 257).
    void Open(const NuString& path, uint8_t mode);
    // Closes the handles; the name stays. Harmless on a closed stream.
    virtual void Close();
    // Throws "File stream is not initialized." (code 258) on a closed stream.
    void CheckInitialized() const;

    // Throws "Error writing to file "{0}". Probably disk full." (code 256).
    void Write(const void* data, int32_t count) override;
    // A short count at the end of the file; throws "Error reading from file
    // "{0}"." (code 256) when the system reports an error.
    int32_t Read(void* buffer, int32_t count) override;
    // Throws "Could not perform file seek." (code 256); moving back is allowed.
    void Seek(int64_t offset, int32_t origin) override;
    int64_t GetPosition() override;
    // Throws the write error when the buffered data cannot be written.
    void Flush() override;
    // Whether the position has reached the size measured at open.
    bool IsEndOfStream() override;
    // Cuts the file at the current position; throws the write error on failure.
    void Truncate() override;
    int64_t GetSize() override;
    bool IsOpen() override;

    const NuString& GetFileName() const noexcept { return fileName_; }
    std::FILE* GetReadHandle() const noexcept { return read_; }
    std::FILE* GetWriteHandle() const noexcept { return write_; }

    // The one way the system saves a file: writer fills a new file in the
    // target's folder, which is flushed to the disk, closed and only then
    // put in the target's place. On any failure, or when writer throws,
    // the temporary file is removed, the old file stays as it was and the
    // exception passes on. A failure of the file itself throws "File "{0}"
    // could not be created. Make sure there is no write-protected file
    // already existing." (code 257) or the write error.
    static void SaveSafely(const NuString& path, const std::function<void(NuStream& stream)>& writer);

protected:
    // Borrows two handles that are never closed by this object.
    NuStdFileStream(std::FILE* read, std::FILE* write) noexcept;

    [[noreturn]] void ThrowWriteError() const;

    NuString fileName_;
    std::FILE* read_ = nullptr;
    std::FILE* write_ = nullptr;
    int64_t sizeAtOpen_ = 0;

private:
    enum class Direction : uint8_t { kNone, kReading, kWriting };

    // A buffered file that switches between reading and writing must be
    // positioned in between.
    void Prepare(Direction direction);
    // Closes the handles and tells whether everything reached the file.
    bool CloseHandles() noexcept;
    int64_t Tell();

    Direction direction_ = Direction::kNone;
};

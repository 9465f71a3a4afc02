#pragma once

#include <cstdint>

#include "core/object.h"
#include "core/string.h"

// The framework's one byte-stream abstraction. Files, memory, the console,
// compression, hexadecimal text, hashing and connections are all streams.
//
// Filtering streams hold a pointer to the stream they pass data to and never
// own it: the creator builds a chain from the innermost stream outward and
// destroys it in the reverse order.
//
// Operations a class does not support throw NuException "Service "{0}" is
// not implemented." (code 1) with the operation's service text.
class NuStream : public NuObject {
public:
    // Seek origins (the runtime library's file seek values).
    static constexpr int32_t kSeekBegin = 0;
    static constexpr int32_t kSeekCurrent = 1;
    static constexpr int32_t kSeekEnd = 2;

    // ReadLine results.
    static constexpr int32_t kLineRead = 0;        // a line was read
    static constexpr int32_t kLineBufferFull = 1;  // size - 1 characters stored, the line goes on
    static constexpr int32_t kLineEndOfStream = 2; // nothing stored, the stream has ended

    // Buffer size the line helpers pass to ReadLine.
    static constexpr int32_t kLineBufferSize = 256;

    NuStream() noexcept = default;
    ~NuStream() override;
    NuStream(const NuStream&) = delete;
    NuStream& operator=(const NuStream&) = delete;

    // The stream this one passes its data to. Base: not implemented
    // ("return substream").
    virtual NuStream* GetSubstream();
    // Writes all count bytes or throws; count <= 0 writes nothing.
    // Base: not implemented ("write to stream").
    virtual void Write(const void* data, int32_t count);
    // Writes count zero bytes through Write, 1024 at a time.
    virtual void WritePadding(int32_t count);
    // Bytes placed into buffer, 0..count; fewer than count means the data has
    // ended. Base: not implemented ("read from stream").
    virtual int32_t Read(void* buffer, int32_t count);
    // One line as 8-bit characters into buffer (size bytes, always
    // zero-terminated): LF ends a line and is not stored, CR is never stored;
    // the base also ends a line at a zero byte. Returns kLineRead,
    // kLineBufferFull or kLineEndOfStream.
    virtual int32_t ReadLine(char* buffer, int32_t size);
    // The UTF-8 form of the text, no terminator, no byte-order mark.
    virtual void WriteString(const NuString& text);
    // WriteString, then one LF byte.
    virtual void WriteLine(const NuString& text);
    // Base: moves forward only, by reading and discarding; a backward move
    // is not implemented ("backward seek in a stream"); an origin other than
    // 0, 1, 2 throws "Invalid seek origin." (code 2).
    virtual void Seek(int64_t offset, int32_t origin);
    // Bytes as the stream's user sees them. Base: not implemented
    // ("get stream position").
    virtual int64_t GetPosition();
    // Base: not implemented ("flush stream").
    virtual void Flush();
    // Whether a read would deliver nothing more. Base: not implemented
    // ("end of stream test").
    virtual bool IsEndOfStream();
    // Cuts the stream at the current position. Base: not implemented
    // ("truncate stream").
    virtual void Truncate();
    // Base: not implemented ("stream size detection").
    virtual int64_t GetSize();
    // Whether the stream is attached to something it can read or write.
    // Base: true.
    virtual bool IsOpen();

    // Helpers built only on the operations above.

    // Throws "Could not read required data from stream." (code 256); for
    // readers that need an exact number of bytes.
    // Appends the whole content of a file to output, in blocks of 4096
    // bytes. A path that names no file writes nothing; the file stream's
    // errors pass on (an empty path fails opening).
    static void AppendFile(const NuString& path, NuStream& output);
    [[noreturn]] static void ThrowReadError();
    // One line (each byte one character, as 8-bit text widens); false only
    // at the end of the stream with nothing read.
    bool TryLoadLine(NuString& line);
    // TryLoadLine, throwing "Could not load a line from stream." (code 256)
    // at the end of the stream.
    NuString LoadLine();
    // The rest of the stream (all of it when fromStart) as text: zero bytes
    // become LF, then every character below 32 other than LF and TAB is
    // dropped.
    NuString ReadAllText(bool fromStart);
    // The rest of the stream (all of it when fromStart) as upper-case
    // hexadecimal digits, two per byte.
    NuString ReadAllAsHex(bool fromStart);
    // Copies the rest of this stream into target in blocks of 4096 bytes,
    // stopping at the first short block.
    void CopyTo(NuStream& target);

protected:
    // Throws "Service "{0}" is not implemented." (code 1); the service text
    // is not translated.
    [[noreturn]] static void ThrowNotImplemented(const char* service);
    // Throws "Invalid seek origin." (code 2).
    [[noreturn]] static void ThrowInvalidSeekOrigin();
};

// Mix-in of filtering streams that forward operations to a target stream
// they do not own.
class NuDispatchStream {
public:
    explicit NuDispatchStream(NuStream* target = nullptr) noexcept : target_(target) {}

    NuStream* GetTarget() const noexcept { return target_; }
    void SetTarget(NuStream* target) noexcept { target_ = target; }

protected:
    ~NuDispatchStream() = default;

    NuStream* target_;
};

#pragma once

#include <cstdint>
#include <utility>

#include "core/object.h"
#include "core/string.h"

// Codes carried by NuException.
enum NuErrorCode : int32_t {
    kNuErrorGeneral = 0,
    kNuErrorNotImplemented = 1,   // stream operation the class does not implement
    kNuErrorInvalidArgument = 2,
    kNuErrorStream = 256,         // stream and data-format failures
    kNuErrorOpen = 257,           // open and set-up failures
    kNuErrorNotOpen = 258,        // file stream not open
    kNuErrorNetwork = 512,
    kNuErrorHTTP = 513,
};

// The one exception type of the system, thrown by value.
class NuException {
public:
    NuException(const NuString& context, const NuString& message, int32_t code) noexcept
        : context_(context), message_(message), code_(code) {}
    // The usual form: empty context.
    explicit NuException(const NuString& message, int32_t code = kNuErrorGeneral) noexcept
        : message_(message), code_(code) {}
    NuException(const NuException& other) noexcept = default;
    NuException& operator=(const NuException& other) noexcept = default;
    virtual ~NuException();

    const NuString& GetContext() const noexcept { return context_; }
    // (Not GetMessage: windows.h defines that name as a macro.)
    const NuString& GetMessageText() const noexcept { return message_; }
    int32_t GetCode() const noexcept { return code_; }

private:
    NuString context_;
    NuString message_;
    int32_t code_;
};

// Optional message translation; no table is installed unless someone sets one.
class NuTranslationTable {
public:
    virtual ~NuTranslationTable();
    virtual NuString Translate(const NuString& text, const NuString& context) const = 0;
};

// Installs a table (taking ownership; null removes it). The previous table
// is destroyed.
void NuSetTranslationTable(NuTranslationTable* table);
NuTranslationTable* NuGetTranslationTable() noexcept;
// Destroys the installed table, if any, and clears the pointer.
void NuDestroyTranslationTable();

// The text itself (shared) when no table is installed, else its translation.
NuString NuTranslate(const NuString& text, const NuString& context = NuString());
void NuTranslate(NuString& result, const NuString& text, const NuString& context);

// The platform's description of the calling thread's last error, as it
// comes, or "No error description available.".
NuString NuFormatLastError();
void NuFormatLastError(NuString& result);

// Throws NuException "Out of memory." (translated, code 0).
[[noreturn]] void NuThrowOutOfMemory();

// "SYSTEM EXCEPTION! " followed by the qualified method name.
NuString NuSystemExceptionReport(const char* qualifiedName);

// Boundary guard for control entering the system from outside: a
// NuException is swallowed, any other exception is reported into
// NuNoOperation; the neutral result is returned either way.
template <typename R, typename F>
R NuGuardBoundary(const char* qualifiedName, R neutral, F&& body) noexcept {
    try {
        return std::forward<F>(body)();
    } catch (const NuException&) {
    } catch (...) {
        try {
            NuNoOperation(NuSystemExceptionReport(qualifiedName));
        } catch (...) {
        }
    }
    return neutral;
}

template <typename F>
void NuGuardBoundary(const char* qualifiedName, F&& body) noexcept {
    try {
        std::forward<F>(body)();
    } catch (const NuException&) {
    } catch (...) {
        try {
            NuNoOperation(NuSystemExceptionReport(qualifiedName));
        } catch (...) {
        }
    }
}

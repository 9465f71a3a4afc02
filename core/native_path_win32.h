#pragma once

// Windows forms of framework texts, for the Win32 platform files only.

#include <string>

#include "core/string.h"

// The system's form of a path: "/" becomes "\" here, at the call, and
// nowhere else.
inline std::wstring NuNativePath(const NuString& path) {
    std::wstring result;
    result.reserve(static_cast<std::size_t>(path.GetLength()));
    for (int32_t i = 0; i < path.GetLength(); ++i) {
        const char16_t c = path.GetChar(i);
        result.push_back(c == u'/' ? L'\\' : static_cast<wchar_t>(c));
    }
    return result;
}

// The text as it is, as a wide string.
inline std::wstring NuNativeText(const NuString& text) {
    std::wstring result;
    result.reserve(static_cast<std::size_t>(text.GetLength()));
    for (int32_t i = 0; i < text.GetLength(); ++i)
        result.push_back(static_cast<wchar_t>(text.GetChar(i)));
    return result;
}

#pragma once
// Content helpers the product editor's builders share.

#include <cstdint>

#include "core/content_data.h"
#include "core/exception.h"
#include "core/string.h"

// One line, centred.
constexpr uint8_t kNuEditorTextFlags = 0x18;

inline NuString NuEditorTranslated(const char* text) { return NuTranslate(NuString(text)); }

inline NuContentDataRef NuEditorText(const NuString& text) {
    return NuContentData::CreateFromString(text, kNuEditorTextFlags);
}

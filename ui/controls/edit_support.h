#pragma once
// What the scroll bar and the edits share: their window's GUI lock, the
// lenient reading of description and state attributes, and the Windows
// virtual-key codes they answer.

#include <cstdint>

#include "core/string.h"
#include "io/xml_item.h"
#include "ui/window/control.h"
#include "ui/window/window.h"

namespace NuEditSupport {

inline NuERWLock* LockOf(NuControl& control) noexcept { return control.GetLock(); }

// False when the attribute is absent.
inline bool ReadText(const NuXMLItem& item, const char* name, NuString& value) {
    static const NuString kAbsent(u"\x01");
    value = item.GetAttribute(NuString(name), kAbsent);
    return !(value == kAbsent);
}

// An optional "-" and the digits up to the first other character.
inline bool ReadInteger(const NuXMLItem& item, const char* name, int32_t& value) {
    NuString text;
    if (!ReadText(item, name, text))
        return false;
    value = NuControl::ParseLenientInteger(text);
    return true;
}

// Missing: the fallback.
inline int32_t ReadIntegerOr(const NuXMLItem& item, const char* name, int32_t fallback) {
    ReadInteger(item, name, fallback);
    return fallback;
}

constexpr int32_t kKeyBackspace = 0x08;
constexpr int32_t kKeyTab = 0x09;
constexpr int32_t kKeyEnter = 0x0D;
constexpr int32_t kKeySpace = 0x20;
constexpr int32_t kKeyPageUp = 0x21;
constexpr int32_t kKeyPageDown = 0x22;
constexpr int32_t kKeyEnd = 0x23;
constexpr int32_t kKeyHome = 0x24;
constexpr int32_t kKeyLeft = 0x25;
constexpr int32_t kKeyUp = 0x26;
constexpr int32_t kKeyRight = 0x27;
constexpr int32_t kKeyDown = 0x28;
constexpr int32_t kKeyDelete = 0x2E;

}  // namespace NuEditSupport

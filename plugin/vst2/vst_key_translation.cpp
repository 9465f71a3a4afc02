#include "plugin/vst2/vst_key_translation.h"

#include "core/exception.h"
#include "ui/window/control.h"
#include "ui/window/window.h"
#include "ui/window/window_system.h"

namespace {

struct KeyPair {
    int32_t vst;
    int32_t code;
};

constexpr KeyPair kVirtualKeys[] = {
    {1, 8},   {2, 9},   {4, 13},  {6, 27},  {7, 32},  {8, 34},  {9, 35},  {10, 36}, {11, 37}, {12, 38},
    {13, 39}, {14, 40}, {15, 33}, {16, 34}, {18, 42}, {19, 13}, {21, 45}, {22, 46}, {23, 47},
};

bool IsLower(int32_t c) noexcept { return c >= 'a' && c <= 'z'; }
bool IsUpper(int32_t c) noexcept { return c >= 'A' && c <= 'Z'; }
bool IsDigit(int32_t c) noexcept { return c >= '0' && c <= '9'; }

}  // namespace

int32_t NuTranslateVSTVirtualKey(int32_t virtualKey) noexcept {
    for (const KeyPair& pair : kVirtualKeys)
        if (pair.vst == virtualKey)
            return pair.code;
    return 0;
}

bool NuTranslateVSTKey(int32_t character, int32_t virtualKey, int32_t modifiers, bool pressed,
                       const std::function<bool(int32_t kind, int32_t value)>& send) {
    const int32_t key = character == 0 ? NuTranslateVSTVirtualKey(virtualKey) : virtualKey;
    bool handled = false;
    int32_t code = 0;
    if (key != 32 && character == 0) {
        code = key;
    } else {
        if (key == 32)
            character = 32;
        if ((modifiers & NuSystemEvent::kShift) != 0) {
            if (IsLower(character))
                character = character - 'a' + 'A';
            else if (IsDigit(character))
                character = ")!@#$%^&*("[character - '0'];
        }
        if (pressed)
            handled = send(NuSystemEvent::kCharacter, character);
        if (IsLower(character))
            code = character - 'a' + 'A';
        else if (IsUpper(character) || IsDigit(character))
            code = character;
        else
            return handled;
    }
    if (code == 0)
        return handled;
    if (send(pressed ? NuSystemEvent::kKeyDown : NuSystemEvent::kKeyUp, code))
        handled = true;
    return handled;
}

bool ProcessVSTKeyDown(int32_t character, int32_t virtualKey, NuWindow* window, bool pressed) noexcept {
    return NuGuardBoundary<bool>("ProcessVSTKeyDown", false, [&]() -> bool {
        if (window == nullptr)
            return false;
        const uint8_t modifiers = NuGetCurrentKeyState();
        const NuPoint position = window->GetControl().GetMousePosition();
        return NuTranslateVSTKey(character, virtualKey, modifiers, pressed, [&](int32_t kind, int32_t value) {
            NuSystemEvent event;
            event.kind = kind;
            event.x = position.x;
            event.y = position.y;
            event.modifiers = modifiers;
            if (kind == NuSystemEvent::kCharacter)
                event.character = static_cast<char16_t>(value);
            else
                event.key = value;
            return NuWindow::ProcessEvent(*window, event) != 0;
        });
    });
}

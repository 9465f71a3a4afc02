#pragma once

#include <cstdint>
#include <functional>

class NuWindow;

// A VST virtual key (as both VST SDK generations number them) as a
// Windows virtual-key code; 0 for keys without one.
int32_t NuTranslateVSTVirtualKey(int32_t virtualKey) noexcept;

// The events of one host key, in order (kinds and modifier bits of
// NuSystemEvent): `send` (kind, character or key code) answers whether the window took the event. Answers whether any
// event was taken.
bool NuTranslateVSTKey(int32_t character, int32_t virtualKey, int32_t modifiers, bool pressed,
                       const std::function<bool(int32_t kind, int32_t value)>& send);

// The host's key for the editor window: reads the modifier state and the
// mouse position and sends the window its character and key events.
// Answers whether the window used the key; false for a null window.
bool ProcessVSTKeyDown(int32_t character, int32_t virtualKey, NuWindow* window, bool pressed) noexcept;

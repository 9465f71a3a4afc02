#pragma once

#include <cstdint>

class NuWindow;

// One input or window event, built on the stack by the window procedure (or
// the control layer) and routed through a window's control tree.
struct NuSystemEvent {
    // Kinds made by the window procedure.
    static constexpr int32_t LeftDown = 0;
    static constexpr int32_t RightDown = 1;
    static constexpr int32_t MiddleDown = 2;
    static constexpr int32_t LeftUp = 3;
    static constexpr int32_t RightUp = 4;
    static constexpr int32_t MiddleUp = 5;
    static constexpr int32_t LeftDoubleClick = 6;
    static constexpr int32_t RightDoubleClick = 7;
    static constexpr int32_t MiddleDoubleClick = 8;
    static constexpr int32_t MouseMove = 9;
    static constexpr int32_t MouseWheel = 10;
    // Made by the control layer.
    static constexpr int32_t MouseEnter = 11;
    static constexpr int32_t MouseLeave = 12;
    static constexpr int32_t KeyDown = 13;
    static constexpr int32_t KeyUp = 14;
    static constexpr int32_t Character = 15;
    static constexpr int32_t FocusGained = 16;
    static constexpr int32_t FocusLost = 17;
    static constexpr int32_t Focus = 18;
    static constexpr int32_t CollapseChanged = 19;
    static constexpr int32_t Hidden = 20;

    // The older short names of the key kinds.
    static constexpr int32_t kKeyDown = KeyDown;
    static constexpr int32_t kKeyUp = KeyUp;
    static constexpr int32_t kCharacter = Character;

    // Modifier byte: bits 3 and 7 stay 0.
    static constexpr uint8_t kLeftButton = 0x01;
    static constexpr uint8_t kMiddleButton = 0x02;
    static constexpr uint8_t kRightButton = 0x04;
    static constexpr uint8_t kControl = 0x10;
    static constexpr uint8_t kAlt = 0x20;
    static constexpr uint8_t kShift = 0x40;

    int32_t kind = KeyDown;
    // The mouse position in the window's client coordinates.
    int32_t x = 0;
    int32_t y = 0;
    uint8_t modifiers = 0;
    // Key kinds: the Windows virtual-key code.
    int32_t key = 0;
    // Character: one UTF-16 code unit.
    char16_t character = 0;
    // Wheel: the delta; 0 for the other mouse kinds.
    int32_t value = 0;
    // Focus: 1 gained, 0 lost, with the framework window that takes it.
    uint8_t focusGained = 0;
    NuWindow* otherWindow = nullptr;
};

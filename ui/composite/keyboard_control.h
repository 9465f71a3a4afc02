#pragma once

#include <cstdint>

#include "core/char_filter.h"
#include "core/event.h"
#include "core/string.h"
#include "ui/controls/check_box.h"
#include "ui/graphics/alpha_mask.h"
#include "ui/window/control.h"

class NuEdit;
class NuLayoutBottom;
class NuLayoutTop;
class NuStyle;

// A panel of clickable keys that types into an edit. A key changes no text
// itself: it sends a synthetic Character, or KeyDown and KeyUp, to the
// target's ProcessEvent, so the edit's filter, read-only option and
// maximal length apply as for a hardware key. Which blocks it shows follows
// the key groups of the character filter and whether the edit has lines.
class NuKeyboardControl : public NuControl {
public:
    // With a null parent the keyboard is a root (the keyboard window).
    NuKeyboardControl(NuControl* parent, const NuString& identifier, const NuCharFilter::Interface* filter,
                      bool multiLine);
    ~NuKeyboardControl() override;
    // The key pictures for the style the keyboard is measured with (its
    // window's may come after the keys are made); the keys showing them
    // call it before they measure.
    void UpdateKeyImages();

    // One row of character keys in a container named after the row.
    void AddKeyRow(NuControl* parent, const NuString& row, const NuCharFilter::Interface* filter, int32_t left,
                   int32_t right);

    void OnCharacterKey(NuOnClickParams* params);
    void OnSpecialKey(NuOnClickParams* params);

    // The character a letter key types now (automatic capitals, caps lock).
    char16_t GetCase(char16_t code);

    NuControl* GetTarget() const noexcept { return target_; }
    void SetTarget(NuControl* target) noexcept { target_ = target; }
    NuLayoutTop* GetTopLayout() const noexcept { return topLayout_; }
    NuLayoutBottom* GetBottomLayout() const noexcept { return bottomLayout_; }
    bool IsAutoCaps() const noexcept { return autoCaps_ != 0; }
    bool IsCapsLock() const noexcept { return capsLock_ != 0; }

    // The edit's "Key" button: a keyboard window over the edit with an edit
    // of its own ("Edit", a copy of the text) and a "Close" button, shown
    // without a modal loop; when it closes the text goes back into the
    // edit. The edit owns the window (an earlier one is deleted).
    static void OpenForEdit(NuEdit& edit);
    // A keyboard inside the parent that types straight into the edit.
    static NuKeyboardControl* CreateForEdit(NuEdit& edit, NuControl* parent);
    // Makes the edits' "Key" buttons open the keyboard window.
    static void InstallKeyboardOpener() noexcept;
    // Where a window of that size goes over the edit's screen rectangle:
    // centred on it horizontally, at its top, moved into the work area
    // (the left and top edges win over the right and bottom).
    static NuRect PlaceOver(const NuRect& edit, int32_t width, int32_t height, const NuRect& workArea) noexcept;

    // The key code a key button carries under tag 0; false without one.
    static bool GetKeyCode(NuControl& key, int64_t& code) noexcept;

    // The Enter and Backspace key pictures.
    const NuAlphaMask& GetEnterImage() const noexcept { return enterImage_; }
    const NuAlphaMask& GetBackspaceImage() const noexcept { return backspaceImage_; }

private:
    NuControl* AddBlock(NuLayout* row, const char* identifier, int32_t ratioX);
    NuControl* AddSpecialKey(NuControl* block, const char* identifier, const NuContentDataRef& content, int32_t code);
    void SendTo(int32_t kind, int32_t key, char16_t character, uint8_t extraModifiers);

    int8_t autoCaps_ = 1;
    int8_t capsLock_ = 0;
    NuCheckBoxGroup capsModes_;
    NuAlphaMask enterImage_;
    NuAlphaMask backspaceImage_;
    NuStyle* imageStyle_ = nullptr;
    int32_t imageScale_ = -1;
    NuLayoutTop* topLayout_ = nullptr;
    NuLayoutBottom* bottomLayout_ = nullptr;
    NuControl* target_ = nullptr;
};

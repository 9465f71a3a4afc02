#pragma once

#include <cstdint>

#include "core/object.h"
#include "core/string.h"

class NuXMLItem;

// A caption button's identity and its on/off value as the window state
// saves it: the value is a byte of its own or an outside byte it is bound
// to, and a changed byte tells the owner that the state file set it.
class NuCaptionButton : public NuObject {
public:
    // bound: the outside byte that holds the value; null keeps it in the
    // button's own storage.
    NuCaptionButton(const NuString& id, bool save, uint8_t* bound = nullptr, uint8_t initial = 0) noexcept;
    ~NuCaptionButton() override = default;
    NuCaptionButton(const NuCaptionButton&) = delete;
    NuCaptionButton& operator=(const NuCaptionButton&) = delete;

    const NuString& GetID() const noexcept { return id_; }
    bool GetSaveFlag() const noexcept { return save_; }
    uint8_t GetValue() const noexcept { return *bound_; }
    void SetValue(uint8_t value) noexcept { *bound_ = value; }
    bool IsChanged() const noexcept { return changed_ != 0; }
    void ClearChanged() noexcept { changed_ = 0; }

    // Restores the value from the element's attribute named by the id: an
    // optional "-" and decimal digits up to the first other character, kept
    // in 8 bits; a missing attribute keeps the value.
    void LoadState(const NuXMLItem& element);

private:
    NuString id_;
    bool save_ = false;
    uint8_t storage_ = 0;
    uint8_t* bound_ = nullptr;
    uint8_t changed_ = 0;
};

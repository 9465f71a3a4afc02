#pragma once

#include <cstdint>

#include "core/content_data.h"
#include "core/event.h"
#include "core/event_target.h"
#include "core/relaxed_access.h"
#include "core/string.h"
#include "core/tagged_table.h"

class NuControl;
class NuXMLItem;

// A caption button's identity and its on/off value as the window state
// saves it: the value is a byte of its own or an outside byte it is bound
// to, and a changed byte tells the owner that the state file set it. It is
// no control: the caption of its window draws it and fires its click.
class NuCaptionButton : public NuEventTarget {
public:
    // bound: the outside byte that holds the value; null keeps it in the
    // button's own storage.
    NuCaptionButton(const NuString& id, bool save, uint8_t* bound = nullptr, uint8_t initial = 0) noexcept;
    // With the caption content it shows (one more reference to it).
    NuCaptionButton(const NuString& id, const NuContentDataRef& content, bool save, uint8_t* bound = nullptr,
                    uint8_t initial = 0) noexcept;
    // Owned attachments are deleted, borrowed ones only released.
    ~NuCaptionButton() override;
    NuCaptionButton(const NuCaptionButton&) = delete;
    NuCaptionButton& operator=(const NuCaptionButton&) = delete;

    // A text for a caption band: the small font and no vertical borders,
    // else the text is taller than the band and is cut at its bottom.
    static NuContentDataRef MakeCaptionText(const NuString& text, uint8_t textLayoutFlags, NuControl& owner);

    const NuString& GetID() const noexcept { return id_; }
    bool GetSaveFlag() const noexcept { return save_; }
    // The bound byte may be a plug-in's switch that its processing reads.
    uint8_t GetValue() const noexcept { return NuLoadRelaxed(*bound_); }
    void SetValue(uint8_t value) noexcept { NuStoreRelaxed(*bound_, value); }
    bool IsChanged() const noexcept { return changed_ != 0; }
    void ClearChanged() noexcept { changed_ = 0; }

    // Restores the value from the element's attribute named by the id: an
    // optional "-" and decimal digits up to the first other character, kept
    // in 8 bits; a missing attribute keeps the value.
    void LoadState(const NuXMLItem& element);

    // The help text (markup) the owner gives the button; a copy that
    // shares its characters.
    NuString GetText() const { return text_; }
    void SetText(const NuString& text) { text_ = text; }
    const NuContentDataRef& GetContent() const noexcept { return content_; }
    NuTaggedTable<8>& GetAttachedData() noexcept { return attachedData_; }

    NuEvent<NuOnItemParams<NuCaptionButton*>> click;

    // --- What a caption panel shows for the descriptor.
    static constexpr uint8_t kVisible = 0x01;
    static constexpr uint8_t kSwitching = 0x02;
    static constexpr uint8_t kSwitchOption = 0x04;
    static constexpr uint8_t kUseSecondContent = 0x08;
    static constexpr uint8_t kGapBefore = 0x10;
    static constexpr uint8_t kEnabled = 0x20;
    uint8_t GetButtonFlags() const noexcept { return buttonFlags_; }
    void SetButtonFlags(uint8_t flags) noexcept { buttonFlags_ = flags; }
    const NuContentDataRef& GetSecondContent() const noexcept { return secondContent_; }
    void SetSecondContent(const NuContentDataRef& content) { secondContent_ = content; }
    void SetContent(const NuContentDataRef& content) { content_ = content; }
    // The minimal client size of the button that shows it (style units; 0
    // leaves the button's own).
    int32_t GetMinClientWidth() const noexcept { return minClientWidth_; }
    int32_t GetMinClientHeight() const noexcept { return minClientHeight_; }
    void SetMinClientSize(int32_t width, int32_t height) noexcept {
        minClientWidth_ = width;
        minClientHeight_ = height;
    }
    int64_t GetUserValue() const noexcept { return userValue_; }
    void SetUserValue(int64_t value) noexcept { userValue_ = value; }
    // The byte the switch value lives in (its own or the bound one).
    uint8_t* GetSwitchValue() const noexcept { return bound_; }
    // Set when the button was clicked; the owner clears it.
    uint8_t activated = 0;
    // The control that shows the button in its window (a caption panel's
    // button), whose picture the help page shows; null when none does.
    NuControl* GetShownBy() const noexcept { return shownBy_; }
    void SetShownBy(NuControl* control) noexcept { shownBy_ = control; }

private:
    NuString id_;
    bool save_ = false;
    uint8_t storage_ = 0;
    uint8_t* bound_ = nullptr;
    uint8_t changed_ = 0;
    NuContentDataRef content_;
    NuContentDataRef secondContent_ = NuContentDataRef::Create();
    NuString text_;
    NuTaggedTable<8> attachedData_;
    uint8_t buttonFlags_ = kVisible | kEnabled;
    int64_t userValue_ = 0;
    int32_t minClientWidth_ = 0;
    int32_t minClientHeight_ = 0;
    NuControl* shownBy_ = nullptr;
};

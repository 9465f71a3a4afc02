#pragma once

#include <cstdint>

#include "core/content_data.h"
#include "core/object.h"
#include "core/string.h"
#include "ui/controls/item_records.h"

class NuXMLItem;

// Bits of the flag byte every list item starts with.
struct NuListItemFlags {
    static constexpr uint8_t kCheckMask = 3;
    static constexpr uint8_t kEnabled = 4;
    static constexpr uint8_t kSelected = 8;
    static constexpr uint8_t kHasCheckBox = 32;
    // Enabled, with a check box, unchecked and not selected.
    static constexpr uint8_t kDefault = kEnabled | kHasCheckBox;
};

// A row of the plain list box: a shared content record and a data object,
// owned and deleted with the item when the kind is 2.
class NuListBoxItem {
public:
    static constexpr int32_t kOwned = 2;

    NuListBoxItem() = default;
    explicit NuListBoxItem(const NuContentDataRef& content, uint8_t flags = NuListItemFlags::kDefault)
        : flags(flags), content(content) {}
    ~NuListBoxItem();
    NuListBoxItem(const NuListBoxItem&) = delete;
    NuListBoxItem& operator=(const NuListBoxItem&) = delete;

    // What items made from a description start with: one line, centred
    // vertically, left-aligned.
    static NuContentDataRef MakeDefaultContent();
    // The content attributes of an element into a row's content: a copy is
    // written, so a record shared with others stays as it is, and one the
    // element damages halfway is dropped.
    static void LoadContent(NuContentDataRef& content, const NuXMLItem& element);

    NuString GetText() const;
    NuContentDataRef GetItemContent() const { return content; }
    uint8_t GetCheck() const noexcept { return flags & NuListItemFlags::kCheckMask; }
    void StoreCheck(int32_t state) noexcept {
        flags = static_cast<uint8_t>((flags & ~NuListItemFlags::kCheckMask) | (state & NuListItemFlags::kCheckMask));
    }
    // The content attributes, then "check", "hascheckbox", "enabled" and
    // "selected". A content attribute the record refuses leaves the
    // content as it was before the element.
    void LoadFromXml(const NuXMLItem& element);

    uint8_t flags = 0;
    NuContentDataRef content;
    int32_t kind = 0;
    NuObject* data = nullptr;
};

// A row of the string list box: a text shown on one line.
class NuStringListBoxItem {
public:
    NuStringListBoxItem() = default;
    NuStringListBoxItem(const NuString& text, int32_t kind, NuObject* data,
                        uint8_t flags = NuListItemFlags::kDefault)
        : flags(flags), record(text, kind, data) {}
    NuStringListBoxItem(const NuStringListBoxItem&) = delete;
    NuStringListBoxItem& operator=(const NuStringListBoxItem&) = delete;

    NuString GetText() const { return record.text; }
    NuContentDataRef GetItemContent() const;
    uint8_t GetCheck() const noexcept { return flags & NuListItemFlags::kCheckMask; }
    void StoreCheck(int32_t state) noexcept {
        flags = static_cast<uint8_t>((flags & ~NuListItemFlags::kCheckMask) | (state & NuListItemFlags::kCheckMask));
    }

    uint8_t flags = NuListItemFlags::kDefault;
    NuTextWithObject record;
};

#pragma once

#include <cstdint>

#include "core/array.h"

// Bits of a tree item's flag byte.
struct NuTreeItemFlags {
    static constexpr uint8_t kCheckMask = 3;
    static constexpr uint8_t kEnabled = 4;
    static constexpr uint8_t kSelected = 8;
    static constexpr uint8_t kOpen = 16;
    static constexpr uint8_t kHasCheckBox = 32;
    // Enabled, open, with a check box, unchecked.
    static constexpr uint8_t kDefault = kEnabled | kOpen | kHasCheckBox;
};

// The links and flags every tree item type carries; T is the item type
// itself, so the links keep it.
template <typename T>
struct NuTreeLinks {
    // Appends the child as the last one and links it in.
    void AppendChild(T* child) {
        child->parent = static_cast<T*>(this);
        child->level = level + 1;
        child->previous = children.IsEmpty() ? nullptr : children[children.GetCount() - 1];
        child->next = nullptr;
        if (child->previous != nullptr)
            child->previous->next = child;
        children.Append(child);
    }
    // Deletes every child (and their children) and frees the array.
    void DeleteChildren() noexcept {
        for (T* child : children)
            delete child;
        children.Free();
    }
    bool HasChildren() const noexcept { return !children.IsEmpty(); }
    bool IsOpen() const noexcept { return (flags & NuTreeItemFlags::kOpen) != 0; }
    bool IsEnabled() const noexcept { return (flags & NuTreeItemFlags::kEnabled) != 0; }
    bool HasCheckBox() const noexcept { return (flags & NuTreeItemFlags::kHasCheckBox) != 0; }
    uint8_t GetCheck() const noexcept { return flags & NuTreeItemFlags::kCheckMask; }
    void StoreCheck(int32_t state) noexcept {
        flags = static_cast<uint8_t>((flags & ~NuTreeItemFlags::kCheckMask) | (state & NuTreeItemFlags::kCheckMask));
    }
    void SetFlag(uint8_t bit, bool on) noexcept { flags = static_cast<uint8_t>(on ? flags | bit : flags & ~bit); }

    T* parent = nullptr;
    T* next = nullptr;
    T* previous = nullptr;
    int32_t level = 0;
    NuArray<T*> children;
    uint8_t flags = NuTreeItemFlags::kDefault;
};


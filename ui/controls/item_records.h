#pragma once

#include <cstdint>

#include "core/array.h"
#include "core/object.h"
#include "core/string.h"

// A text with an object that list, tree and menu items carry; kind 2 owns
// the object, any other kind only refers to it.
struct NuTextWithObject {
    static constexpr int32_t kOwned = 2;

    NuTextWithObject() noexcept = default;
    NuTextWithObject(const NuString& text, int32_t kind, NuObject* object) : text(text), kind(kind), object(object) {}
    ~NuTextWithObject() { Destroy(); }
    NuTextWithObject(const NuTextWithObject&) = delete;
    NuTextWithObject& operator=(const NuTextWithObject&) = delete;

    // Releases the text and an owned object; the kind becomes 0.
    void Destroy() noexcept;

    NuString text;
    int32_t kind = 0;
    NuObject* object = nullptr;
};

// A named record with an object (owned when the kind is 2), further data
// and a second text.
class NuObjectRecord : public NuObject {
public:
    static constexpr int32_t kOwned = 2;

    NuObjectRecord() noexcept = default;
    NuObjectRecord(const NuString& name, int32_t kind, NuObject* object) : name(name), kind(kind), object(object) {}
    ~NuObjectRecord() override { Destroy(); }

    // Releases both texts and an owned object; the kind becomes 0.
    void Destroy() noexcept;

    NuString name;
    int32_t kind = 0;
    NuObject* object = nullptr;
    uint64_t data = 0;
    NuString second;
};

// A record known by its name (font descriptors, file list items).
class NuNamedItem {
public:
    NuNamedItem() noexcept = default;
    explicit NuNamedItem(const NuString& name) : name_(name) {}
    virtual ~NuNamedItem() = default;
    NuString GetName() const { return name_; }
    void SetName(const NuString& name) { name_ = name; }

private:
    NuString name_;
};

// An array of owned item pointers held in a record.
template <typename T>
struct NuItemList {
    ~NuItemList() { Destroy(); }
    // Deletes every item and frees the array.
    void Destroy() noexcept {
        for (T* item : items)
            delete item;
        items.Free();
    }

    NuArray<T*> items;
};

// Empties an array of item pointers; without keep each item is deleted.
template <typename T>
void NuClearItems(NuArray<T*>& items, bool keep) noexcept {
    if (!keep)
        for (T* item : items)
            delete item;
    items.Free();
}

// Removes the item at index (throws "Index out of range." and changes
// nothing outside the array); without keep the item is deleted.
template <typename T>
void NuRemoveItemAt(NuArray<T*>& items, int32_t index, bool keep) {
    T* item = index >= 0 && index < items.GetCount() ? items[index] : nullptr;
    items.RemoveAt(index);
    if (!keep)
        delete item;
}

// A text with a number, as item tables keep them.
struct NuTextNumber {
    NuString text;
    int32_t number = 0;
};

// Inserts at index clamped to 0..count; the index used.
int32_t NuInsertTextNumber(NuArray<NuTextNumber>& items, int32_t index, const NuString& text, int32_t number);

#pragma once

#include <cstdint>

#include "core/color.h"
#include "core/content_data.h"
#include "core/list.h"
#include "core/lock.h"
#include "core/string.h"
#include "io/xml_item.h"
#include "ui/graphs/graph.h"
#include "ui/lists/list_box_item.h"
#include "ui/values/unit_values.h"

// Named frequency areas drawn as labelled rectangles in rows over the
// graph's x axis. The editor, the list, the drawing and the storage all
// take the mutex, so the spectrum view never draws a half-changed list.
template <class V>
class NuAreasEditorT;

template <class V>
class NuAreasGraphT : public NuGraphWithRangesBase<0, 1, 0, 1> {
public:
    // One area. Its flag byte is that of a list row, so the areas list
    // shows and toggles it directly.
    struct Item {
        // Check state 3, enabled in the list, with a check box.
        static constexpr uint8_t kDefaultFlags =
            NuListItemFlags::kCheckMask | NuListItemFlags::kEnabled | NuListItemFlags::kHasCheckBox;

        Item();
        Item(const Item&) = delete;
        Item& operator=(const Item&) = delete;

        // Stores into, or loads from, one element; a load sets every field
        // the element has (see the .cpp for the missing ones).
        void Serialize(const NuStoreContext& context);

        // Drawn when either of the two check bits is set.
        bool IsEnabled() const noexcept { return (flags & NuListItemFlags::kCheckMask) != 0; }

        // What the list box template asks of a row.
        NuString GetText() const { return name; }
        NuContentDataRef GetItemContent() const;
        uint8_t GetCheck() const noexcept { return flags & NuListItemFlags::kCheckMask; }
        void StoreCheck(int32_t state) noexcept {
            flags = static_cast<uint8_t>((flags & ~NuListItemFlags::kCheckMask) | (state & NuListItemFlags::kCheckMask));
        }

        uint8_t flags = kDefaultFlags;
        NuString name{"Undefined"};
        V minimum;
        V maximum;
        NuColor color{0, 0, 255, 100};
        int32_t row = 0;
        int32_t height = 1;
        // Where the last drawing placed the area after inverting and
        // maximizing; never stored.
        int32_t displayRow = 0;
    };
    using ItemList = NuList<Item, 2>;
    // The "Area settings" window; defined with the product editor
    // (editor/areas_editor.h).
    using Editor = NuAreasEditorT<V>;

    NuAreasGraphT();
    ~NuAreasGraphT() override;

    // Throws NuException "Could not acquire mutex." when the lock fails.
    void Paint(NuGraphEditor& editor, NuDrawer& drawer) override;

    // The whole model, both directions, under the mutex. A load replaces
    // every area; a store leaves out the globals at their defaults.
    void Serialize(const NuStoreContext& context);
    // One child element of that name per area. A load appends an area per
    // child, after deleting every area when clearFirst is set.
    static void SerializeItems(const NuStoreContext& context, ItemList& items, const NuString& name, bool clearFirst);

    // Removes the area at index and deletes it unless keep is set; throws
    // "Index out of range." outside the list and changes nothing then.
    void RemoveItem(int32_t index, bool keep = false) { items_.DeleteAt(index, keep); }
    void ClearItems() noexcept { items_.DeleteAll(); }

    // While an editor shows areas in its controls, a load (a host state can
    // arrive then) keeps the areas it replaces until the editor has moved
    // its controls to the new ones: no control reads a freed area. All three
    // under the mutex; the last hold's end releases what it kept.
    void HoldReplacedItems(bool hold) noexcept;
    void ReleaseReplacedItems() noexcept { replaced_.DeleteAll(); }
    // Counts the loads, so that an editor sees that its areas were replaced.
    uint32_t GetLoadCount() const noexcept { return loadCount_; }

    NuLock& GetMutex() noexcept { return mutex_; }
    ItemList& GetItems() noexcept { return items_; }
    const ItemList& GetItems() const noexcept { return items_; }
    // Places a value of the item kind on the axis, 0..1.
    double NormalisedPosition(double value) const;

    int32_t RowHeight = 20;
    bool FromTop = false;
    bool InvertRows = false;
    // A new product stretches the used rows; a stored form without the
    // attribute does not.
    bool MaximizeRows = true;
    double Alpha = 0.5;

private:
    ItemList items_;
    ItemList replaced_;
    uint32_t loadCount_ = 0;
    int32_t holds_ = 0;
    NuLock mutex_;
};

template <>
double NuAreasGraphT<NuValueFrequencyLog>::NormalisedPosition(double value) const;
extern template class NuAreasGraphT<NuValueFrequencyLog>;

#pragma once

#include <cstdint>

#include "core/content_data.h"
#include "core/object.h"
#include "core/string.h"
#include "core/tree_links.h"

class NuControl;
class NuXMLItem;

// The item of the generic tree: a shared content and owner data, deleted
// with the item when its kind is 2.
class NuTreeControlItem : public NuTreeLinks<NuTreeControlItem> {
public:
    static constexpr int32_t kOwned = 2;

    NuTreeControlItem();
    ~NuTreeControlItem();
    NuTreeControlItem(const NuTreeControlItem&) = delete;
    NuTreeControlItem& operator=(const NuTreeControlItem&) = delete;

    // One line, centred vertically, left-aligned.
    static NuContentDataRef MakeDefaultContent();

    NuString GetText() const;
    NuContentDataRef GetContent(NuControl* control, uint8_t rowFlags) const {
        (void)control;
        (void)rowFlags;
        return content;
    }
    // Reads the item and its "item" children; the item to select (the last
    // one marked "selected" in document order), or null.
    NuTreeControlItem* LoadFromXml(const NuXMLItem& element);

    NuContentDataRef content;
    int32_t dataKind = 0;
    NuObject* data = nullptr;
};

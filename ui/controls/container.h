#pragma once

#include <cstdint>

#include "core/content_data.h"
#include "core/list.h"
#include "ui/controls/panel.h"

// One entry of a container: a shared content record and a value that the
// entry owns when its tag is kOwned.
struct NuContainerEntry {
    static constexpr uint32_t kNone = 0;
    static constexpr uint32_t kOwned = 2;

    NuContainerEntry() = default;
    NuContainerEntry(const NuContentDataRef& content, NuObject* value, uint32_t tag)
        : content(content), value(value), tag(tag) {}
    NuContainerEntry(const NuContainerEntry&) = delete;
    NuContainerEntry& operator=(const NuContainerEntry&) = delete;
    ~NuContainerEntry() {
        if (tag == kOwned)
            delete value;
    }

    NuContentDataRef content;
    NuObject* value = nullptr;
    uint32_t tag = kNone;
};

// A plain container (a panel) that also keeps a list of entries the
// controls it holds were made from.
class NuContainer : public NuPanel {
public:
    NuContainer(NuControl* parent, const NuString& identifier, bool framed = false)
        : NuPanel(parent, identifier, framed) {}

    // The container owns the entry from then on.
    void AddEntry(NuContainerEntry* entry);
    const NuList<NuContainerEntry>& GetEntries() const noexcept { return entries_; }

    // Deletes the entry and actualises the container, under the window's
    // GUI lock; an entry the container does not hold changes nothing.
    void RemoveControl(NuContainerEntry* entry);

private:
    NuList<NuContainerEntry> entries_;
};

#pragma once

#include <cstdint>
#include <functional>

#include "core/clipboard.h"
#include "core/event.h"
#include "core/event_processor.h"
#include "core/event_target.h"
#include "core/string.h"
#include "io/xml_item.h"

// Copies one object to the system clipboard and pastes it back, as an XML
// element named by `name` under the clipboard format of the same name. The
// object's stored form comes from `store` (both directions). The band
// window owns one bound to its band; its caption buttons, window lock and
// relayout are the window's.
template <typename T>
class NuClipboardManagerT : public NuEventTarget {
public:
    using StoreFunction = std::function<void(T& object, NuStoreContext& context)>;

    NuClipboardManagerT() = default;
    ~NuClipboardManagerT() override = default;
    NuClipboardManagerT(const NuClipboardManagerT&) = delete;
    NuClipboardManagerT& operator=(const NuClipboardManagerT&) = delete;

    // Replaces the clipboard content by the object's element. Clipboard and
    // XML failures throw.
    void OnCopy() {
        if (object == nullptr || !store)
            return;
        RegisterOnce();
        NuXMLItem element(name);
        NuStoreContext context(true, &element);
        store(*object, context);
        element.CopyToClipboard(format);
    }

    // Loads the object from the clipboard's element and queues the change
    // notification (sender: the object). When the clipboard holds no data
    // of the format, or it is no XML, this throws and the object stays as
    // it was.
    void OnPaste() {
        if (object == nullptr || !store)
            return;
        RegisterOnce();
        NuXMLItem element;
        NuClipboard::ReadXML(format, element);
        NuStoreContext context(false, &element);
        store(*object, context);
        NuOnNotifyParams record;
        record.sender = object;
        changeEvent.Queue(NuGetEventProcessor(), record);
    }

    uint32_t format = 0;          // registered on the first copy or paste
    T* object = nullptr;          // not owned
    NuString name;                // the format's and the root element's name
    uint8_t relayoutAfterPaste = 0;  // the owning window re-lays out after a paste
    NuEvent<NuOnNotifyParams> changeEvent;
    StoreFunction store;

private:
    void RegisterOnce() {
        if (format == 0)
            format = NuClipboard::RegisterFormat(name);
    }
};

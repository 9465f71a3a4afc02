/*
 * Moves an envelope between its owner and a preset element; the owner supplies the envelope, its
 * lock and the change notification through virtual methods.
 */
#include "ui/graphs/envelope_preset.h"

#include "audio/envelope/envelope.h"
#include "core/lock.h"
#include "io/xml_item.h"
#include "presets/preset_manager_base.h"

NuEnvelopePresetBase::~NuEnvelopePresetBase() = default;

bool NuEnvelopePresetBase::StoreToPreset(NuXMLItem& element) {
    NuLocker hold(GetPresetLock(), -1);
    NuEnvelope& envelope = GetPresetEnvelope();
    element.SetAttribute(NuString("minx"), NuString::FromDouble(envelope.MinX, 12));
    element.SetAttribute(NuString("maxx"), NuString::FromDouble(envelope.MaxX, 12));
    element.SetAttribute(NuString("miny"), NuString::FromDouble(envelope.MinY, 12));
    element.SetAttribute(NuString("maxy"), NuString::FromDouble(envelope.MaxY, 12));
    envelope.Serialize(NuStoreContext(true, &element));
    return true;
}

bool NuEnvelopePresetBase::LoadEnvelopeFromPreset(NuXMLItem& element) {
    {
        NuLocker hold(GetPresetLock(), -1);
        GetPresetEnvelope().Serialize(NuStoreContext(false, &element));
    }
    // The inner block has released its hold on the lock by now, so whatever handles the
    // notification can take the lock itself, and it already finds the restored envelope.
    OnPresetLoaded();
    return true;
}

bool NuEnvelopePresetBase::GetEnvelopePresetContent(NuXMLItem& element, NuContentData& content, NuControl* window) {
    return NuPresetManagerBase::GetPresetName(element, content, window);
}

#pragma once

#include <cstdint>

#include "presets/preset_base.h"

class NuContentData;
class NuControl;
class NuEnvelope;
class NuSynchronizer;
class NuXMLItem;

// The envelope graph's preset side: the envelope a preset stores, the lock
// that guards it, and the graph's change notification after a load. A
// reader holding the same lock never sees the envelope half stored or half
// loaded.
class NuEnvelopePresetBase {
public:
    virtual ~NuEnvelopePresetBase();

    virtual NuEnvelope& GetPresetEnvelope() = 0;
    virtual NuSynchronizer* GetPresetLock() = 0;
    // Queues the graph's two change events.
    virtual void OnPresetLoaded() = 0;

    // The envelope's bounds as "minx", "maxx", "miny" and "maxy" (12
    // decimals), then the envelope's own storage into the same element,
    // whose range attributes are the same ones by name: with StoreRanges
    // they are rewritten or, at their defaults, removed again. No name is
    // asked. Returns true.
    bool StoreToPreset(NuXMLItem& element);
    // Restores the envelope under its lock (a damaged body keeps the
    // previous envelope and raises the reader's error), then queues the
    // change events. Counts as applied.
    bool LoadEnvelopeFromPreset(NuXMLItem& element);
    // The preset's name.
    bool GetEnvelopePresetContent(NuXMLItem& element, NuContentData& content, NuControl* window);
};

// The engine reaches every type with this preset side through these.
template <typename T>
struct NuEnvelopePresetOperations {
    static bool GetContent(T& object, NuXMLItem& element, NuContentData& content, NuControl* window) {
        return object.GetEnvelopePresetContent(element, content, window);
    }
    static bool Save(T& object, NuXMLItem& element, int32_t, NuControl*, bool) {
        return object.StoreToPreset(element);
    }
    static bool Load(T& object, NuXMLItem& element, NuControl*) { return object.LoadEnvelopeFromPreset(element); }
    static bool ApplyRandom(T& object, NuXMLItem& result, NuControl*) { return object.LoadEnvelopeFromPreset(result); }
};

template <>
struct NuPresetOperations<NuEnvelopePresetBase> : NuEnvelopePresetOperations<NuEnvelopePresetBase> {};

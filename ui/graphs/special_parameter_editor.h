#pragma once

#include <cstdint>

// What the special parameter adapters need of the editor of their object
// (a signal generator editor, a graph editor): change events the adapter
// listens to, so edits reach the host, and the refresh the adapter asks for
// when the host moves a value.
class NuSpecialParameterEditor {
public:
    // The three parts of a signal generator editor that an adapter can ask
    // to be laid out again.
    enum Part : int32_t { kPartMain = 0, kPartSteps = 1, kPartHarmonics = 2 };

    // Receives the editor's change events: an event code of the adapter's
    // kind and the index of the changed element (a step, a harmonic).
    class ChangeListener {
    public:
        virtual void OnEditorChange(int32_t event, int32_t index) = 0;

    protected:
        ~ChangeListener() = default;
    };

    virtual ~NuSpecialParameterEditor() = default;

    // Connecting a listener that is connected already does nothing more.
    virtual void ConnectChanges(ChangeListener* listener) = 0;
    virtual void DisconnectChanges(ChangeListener* listener) = 0;
    // Reads the object's values into the controls again.
    virtual void Actualize() = 0;
    virtual bool HasPart(int32_t part) = 0;
    virtual void LayoutPart(int32_t part) = 0;
};

// The change events a signal generator editor raises for its adapters.
enum NuSignalGeneratorEditorEvent : int32_t {
    kNuGeneratorEventMain = 0,
    kNuGeneratorEventStepValue = 1,
    kNuGeneratorEventStepType = 2,
    kNuGeneratorEventTransformations = 3,
    kNuGeneratorEventTransformationPhase = 4,
    kNuGeneratorEventShapeHarmonicLevel = 5,
    kNuGeneratorEventShapeHarmonicPhase = 6,
    kNuGeneratorEventGeneratorSettings = 7,
    kNuGeneratorEventHarmonicLevel = 8,
    kNuGeneratorEventHarmonicPhase = 9,
};

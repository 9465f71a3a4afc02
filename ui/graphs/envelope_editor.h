#pragma once

#include "audio/envelope/envelope.h"
#include "ui/graphs/axis_renderer.h"
#include "ui/graphs/envelope_graph.h"
#include "ui/window/window.h"

class NuGraphEditor;

// Builds the preset bar of an envelope preset manager in a control; the
// preset windows' layer installs it (none: the editors get no preset bar).
using NuEnvelopePresetBarMaker = void (*)(NuEnvelopeGraphPresetManager& manager, NuControl& control);
void NuSetEnvelopePresetBarMaker(NuEnvelopePresetBarMaker maker) noexcept;
NuEnvelopePresetBarMaker NuGetEnvelopePresetBarMaker() noexcept;

// Percent axes over an envelope's ranges in steps of 20 (0 to 100 on both
// without one).
void NuBuildEnvelopeAxes(const NuEnvelope* envelope, NuAxisRendererPercents& x, NuAxisRendererPercents& y);

// A control that shows an envelope lent by its owner in a graph editor,
// with envelope presets. Every edit reaches the owner through the
// control's notify event. Without an envelope it is disabled.
class NuEnvelopeEditorControl : public NuControl {
public:
    NuEnvelopeEditorControl(NuControl* parent, const NuString& identifier, NuEnvelope* envelope);
    ~NuEnvelopeEditorControl() override;

    // Lends the envelope (the graph never deletes it) and enables the
    // control; null gives the graph an empty envelope of its own and
    // disables the control.
    void SetEnvelope(NuEnvelope* envelope);

    NuEnvelopeGraph& GetGraph() noexcept { return graph_; }
    NuGraphEditor* GetGraphEditor() const noexcept { return editor_; }
    NuEnvelopeGraphPresetManager& GetPresetManager() noexcept { return presets_; }

private:
    void OnGraphChange(NuOnNotifyParams* params);

    NuAxisRendererPercents axisX_;
    NuAxisRendererPercents axisY_;
    NuEnvelopeGraph graph_;
    NuGraphEditor* editor_ = nullptr;
    NuEnvelopeGraphPresetManager presets_;
};

// A window that edits the caller's envelope in place, shown modally with
// OK and Cancel; Cancel puts back the envelope as it was at construction.
class NuEnvelopeEditor : public NuWindow {
public:
    NuEnvelopeEditor(const NuString& identifier, const NuString& caption, NuEnvelope& envelope);
    ~NuEnvelopeEditor() override;

    // Copies the saved envelope back: points, ranges and settings.
    void RestoreEnvelope();
    void OnCancel() { RestoreEnvelope(); }

    NuEnvelopeGraph& GetGraph() noexcept { return graph_; }
    NuGraphEditor* GetGraphEditor() const noexcept { return editor_; }
    NuEnvelopeGraphPresetManager& GetPresetManager() noexcept { return presets_; }
    const NuEnvelope& GetSavedEnvelope() const noexcept { return saved_; }

private:
    void OnGraphChange(NuOnNotifyParams* params);
    void OnCancelClick(NuOnClickParams* params);

    NuOKCancelButtons buttons_;
    NuEnvelope saved_;
    NuAxisRendererPercents axisX_;
    NuAxisRendererPercents axisY_;
    NuEnvelopeGraph graph_;
    NuGraphEditor* editor_ = nullptr;
    NuEnvelope& envelope_;
    NuEnvelopeGraphPresetManager presets_;
};

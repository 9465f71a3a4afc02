#pragma once

#include <cstdint>

#include "audio/envelope/envelope.h"
#include "plugin/parameters/parameter_special.h"
#include "ui/graphs/special_envelope_graph.h"

class NuControl;

// Marks the adapters whose editor is the envelope graph that shows their
// envelope.
class ParameterEnvelopeGraphBaseDefines {};

// A plain envelope; its editor is the envelope graph.
using ParameterEnvelopeSpecialBase = ParameterSpecialBase<NuEnvelope, NuSpecialEnvelopeGraph>;
// An envelope graph; its editor is the graph editor control.
using ParameterEnvelopeGraphSpecialBase = ParameterSpecialBase<NuSpecialEnvelopeGraph, NuControl>;

// Reaches the envelope itself; the graph that edits it is the editor.
template <class Base>
class ParameterEnvelopeBase_EnvelopeT : public Base, public ParameterEnvelopeGraphBaseDefines {
public:
    explicit ParameterEnvelopeBase_EnvelopeT(uint32_t parameterCount) : Base(parameterCount) {}

    NuEnvelope& Envelope() const noexcept { return this->Object(); }
    NuSpecialEnvelopeGraph* Graph() const noexcept { return this->Editor(); }
    // The control that shows the envelope, or null.
    NuControl* GraphControl() const noexcept {
        return graphControlHolder != nullptr ? *static_cast<NuControl**>(graphControlHolder) : nullptr;
    }

    // Where the graph control's pointer lives (may be null).
    void* graphControlHolder = nullptr;

protected:
    NuSynchronizer* GetObjectLock() const noexcept override {
        NuSpecialEnvelopeGraph* graph = Graph();
        return graph != nullptr ? graph->GetPresetLock() : nullptr;
    }
};

// Reaches the envelope through the edited graph; the graph editor control is
// the editor.
template <class Base>
class ParameterEnvelopeBase_GraphT : public Base {
public:
    explicit ParameterEnvelopeBase_GraphT(uint32_t parameterCount) : Base(parameterCount) {}

    NuEnvelope& Envelope() const { return this->Object().GetPresetEnvelope(); }
    NuSpecialEnvelopeGraph* Graph() const noexcept { return &this->Object(); }
    NuControl* GraphControl() const noexcept { return this->Editor(); }

protected:
    NuSynchronizer* GetObjectLock() const noexcept override { return this->Object().GetPresetLock(); }
};

// X, Y, curvature and smoothness of the first five points.
template <class Base>
class ParameterEnvelopeT : public Base {
public:
    static constexpr uint32_t kPoints = 5;
    static constexpr uint32_t kCount = 4 * kPoints;
    enum Part : uint32_t { kX = 0, kY = 1, kCurvature = 2, kSmoothness = 3 };

    ParameterEnvelopeT() : Base(kCount) {}

    double GetValue(uint32_t index) override;
    NuString GetParameterName(uint32_t index) override;
    NuString GetValueName(uint32_t index) override;
    NuString GetValueNameFrom01(uint32_t index, double value) override;
    double ParseValueName(uint32_t index, const NuString& text) override;
    bool IsInterpolated(uint32_t index) override {
        (void)index;
        return true;
    }
    void Randomize(double amount) override { (void)amount; }
    void ConnectEvents() override;
    void UpdateEditor() override { this->InvalidateEditor(this->GraphControl()); }

protected:
    void WriteValue(uint32_t index, double value) override;
    void AfterNotification() override;
    // Every edit in the graph sends all twenty values.
    void OnEditorChange(int32_t event, int32_t index) override {
        (void)event;
        (void)index;
        this->SendAllAutomation();
    }

private:
    NuEnvelopePoint* PointOf(uint32_t index) const;
};

using ParameterEnvelope = ParameterEnvelopeT<ParameterEnvelopeBase_EnvelopeT<ParameterEnvelopeSpecialBase>>;
using ParameterEnvelopeGraph = ParameterEnvelopeT<ParameterEnvelopeBase_GraphT<ParameterEnvelopeGraphSpecialBase>>;

extern template class ParameterEnvelopeT<ParameterEnvelopeBase_EnvelopeT<ParameterEnvelopeSpecialBase>>;
extern template class ParameterEnvelopeT<ParameterEnvelopeBase_GraphT<ParameterEnvelopeGraphSpecialBase>>;

#pragma once
// A product's special objects of every kind, and the special list that
// offers them to the host: a signal generator, one with harmonics, an ADSR,
// an envelope, an envelope graph, a ready-made adapter and a record of an
// unknown kind (skipped).

#include <cstdint>

#include "audio/envelope/adsr.h"
#include "audio/signal_generator.h"
#include "core/lock.h"
#include "plugin/parameters/parameter_leaves.h"
#include "ui/graphs/special_envelope_graph.h"
#include "plugin/product_protocol.h"

// An envelope graph with its own envelope and lock, and nothing to show.
class NuSpecialTestGraph : public NuSpecialEnvelopeGraph {
public:
    NuEnvelope& GetPresetEnvelope() override { return envelope; }
    NuSynchronizer* GetPresetLock() override { return &lock; }
    void OnPresetLoaded() override {}
    void ConnectChanges(NuSpecialParameterEditor::ChangeListener*) override {}
    void DisconnectChanges(NuSpecialParameterEditor::ChangeListener*) override {}

    NuEnvelope envelope;
    NuLock lock;
};

// One plain value.
class NuSpecialTestReadyMade : public ParameterMainBase {
public:
    double GetValue(uint32_t) override { return value; }
    void SetValue(uint32_t, double v, bool) override { value = v; }
    double value = 0.25;
};

struct NuSpecialTestObjects {
    NuSpecialTestObjects() {
        const double xs[5] = {0.0, 0.25, 0.5, 0.75, 1.0};
        for (double x : xs) {
            envelope.Points.AddPoint(x, 0.5);
            graph.envelope.Points.AddPoint(x, 0.5);
        }
        envelope.MinY = -1.0;
        adsr.Attack = 0.1;
        adsr.Decay = 0.2;
        adsr.Sustain = 0.5;
        adsr.Release = 0.3;
        adsr.UpdateEnvelope();
    }

    // The special list: order keys below 78 for the generators are raised.
    void List(NuPluginInformation& information) {
        auto add = [&](uint32_t kind, const char* name, void* object, uint32_t order, const char* head = "") {
            NuPluginSpecialParameter record;
            record.kind = kind;
            record.name = NuString(name);
            record.fullNameHead = NuString(head);
            record.object = object;
            record.order = order;
            information.specialParameters.Append(record);
        };
        add(NuPluginSpecialParameter::kSignalGenerator, "LFO", &lfo, 5);
        add(NuPluginSpecialParameter::kSignalGeneratorWithHarmonics, "Oscillator", &oscillator, 90, "Synth");
        add(NuPluginSpecialParameter::kADSR, "Amp", &adsr, 20);
        add(NuPluginSpecialParameter::kEnvelope, "Curve", &envelope, 20);
        add(NuPluginSpecialParameter::kEnvelopeGraph, "Graph", static_cast<NuSpecialEnvelopeGraph*>(&graph), 2);
        add(NuPluginSpecialParameter::kReadyMadeAdapter, "Ready",
            static_cast<NuAudioPlugin::AutomationAdapter*>(&readyMade), 75);
        add(9, "Unknown", &lfo, 1);
    }

    NuSignalGenerator lfo;
    NuSignalGenerator oscillator;
    NuADSR adsr;
    NuEnvelope envelope;
    NuSpecialTestGraph graph;
    NuSpecialTestReadyMade readyMade;
};

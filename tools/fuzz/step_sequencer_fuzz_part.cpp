/*
 * Runs one preset body through three load routes: a bare array of steps, a signal generator's
 * steps, and the preset manager of a window over a generator. Each route goes through Check, which
 * copies the steps, runs the load, then compares, and a broken rule ends the process in Fault.
 * LoadSteps builds fresh storage on each call, while LoadIntoWindow reuses the window in gKept and
 * so must reset its steps before Check. ReleaseWindow ends that window's life.
 */
#include "tools/fuzz/step_sequencer_fuzz_part.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "audio/signal_generator.h"
#include "core/event_processor.h"
#include "core/exception.h"
#include "io/xml_item.h"
#include "ui/graphics/bitmap.h"
#include "ui/graphs/graph_editor.h"
#include "ui/graphs/step_sequencer_editor.h"
#include "ui/graphs/step_sequencer_steps.h"
#include "ui/window/style_drawer.h"

namespace {

[[noreturn]] void Fault(const char* what) {
    std::fprintf(stderr, "step sequencer fuzz: %s\n", what);
    std::abort();
}

// Holds all 32 slots, not just the first count, so a write past the active steps is noticed too.
struct Snapshot {
    int32_t count;
    float values[32];
    uint8_t types[32];

    Snapshot(int32_t c, const float* v, const uint8_t* t) : count(c) {
        std::memcpy(values, v, sizeof values);
        // Steps without a generator have no types; zeros on both sides make that part compare
        // equal.
        if (t != nullptr)
            std::memcpy(types, t, sizeof types);
        else
            std::memset(types, 0, sizeof types);
    }
    // Compares bytes rather than floats: an unchanged NaN counts as equal, and 0.0 turned into
    // -0.0 as a change.
    bool operator==(const Snapshot& other) const {
        return count == other.count && std::memcmp(values, other.values, sizeof values) == 0 &&
               std::memcmp(types, other.types, sizeof types) == 0;
    }
};

// The load is a plain function pointer with an untyped object, so captureless lambdas for steps
// and window both fit. Callers must start with a count in 2..32, since the range is tested after a
// refusal as well.
void Check(int32_t* count, float* values, NuSignalGenerator* generator, NuXMLItem& body, void (*load)(void*, NuXMLItem&),
           void* object) {
    const Snapshot before(*count, values, generator != nullptr ? generator->StepTypes : nullptr);
    bool refused = false;
    try {
        load(object, body);
    } catch (const NuException&) {
        refused = true;
    }
    if (*count < 2 || *count > 32)
        Fault("a loaded count left 2..32");
    if (refused && !(Snapshot(*count, values, generator != nullptr ? generator->StepTypes : nullptr) == before))
        Fault("a refused body changed the steps");
}

// The window LoadIntoWindow keeps, over its generator.
struct Kept {
    NuSignalGenerator generator;
    // The editor points into the generator, so the generator is declared first: it is built before
    // the editor and destroyed after it.
    NuStepSequencerEditor editor{NuString("StepSequencerEditor"), NuString("Step sequencer"), &generator.StepCount,
                                 generator.StepValues, &generator, nullptr};
};
Kept* gKept = nullptr;

}  // namespace

namespace NuStepSequencerFuzz {

void LoadSteps(NuXMLItem& body) {
    int32_t count = 8;
    float values[32] = {};
    NuStepSequencerSteps plain(&count, values, nullptr);
    auto load = [](void* steps, NuXMLItem& element) { static_cast<NuStepSequencerSteps*>(steps)->Load(element); };
    Check(&count, values, nullptr, body, load, &plain);

    auto generator = std::make_unique<NuSignalGenerator>();
    NuStepSequencerSteps typed(&generator->StepCount, generator->StepValues, generator.get());
    Check(&generator->StepCount, generator->StepValues, generator.get(), body, load, &typed);
}

void LoadIntoWindow(NuXMLItem& body) {
    // One window for the whole run (building it per input would dominate
    // the run); the steps start the same for every input.
    if (gKept == nullptr)
        gKept = new Kept();
    NuSignalGenerator* generator = &gKept->generator;
    NuStepSequencerEditor* editor = &gKept->editor;
    generator->StepCount = 8;
    std::memset(generator->StepValues, 0, sizeof generator->StepValues);
    std::memset(generator->StepTypes, 0, sizeof generator->StepTypes);
    auto load = [](void* window, NuXMLItem& element) {
        auto* e = static_cast<NuStepSequencerEditor*>(window);
        e->GetPresetManager().LoadPresetItem(element, e);
    };
    Check(&generator->StepCount, generator->StepValues, generator, body, load, editor);
    // Reached after a refused body too, because Check swallows the NuException.
    editor->LayoutWindow();
    NuGraphEditor& graph = *editor->GetGraphEditor();
    // Sizes of 1 to 4095 are used as they are; 0 or 4096 becomes 64, which bounds the bitmap.
    const int32_t w = graph.GetWidth() > 0 && graph.GetWidth() < 4096 ? graph.GetWidth() : 64;
    const int32_t h = graph.GetHeight() > 0 && graph.GetHeight() < 4096 ? graph.GetHeight() : 64;
    NuBitmap target(NuSize{w, h}, false);
    NuStyleBitmapDrawer drawer(&graph);
    drawer.SetTarget(&target);
    drawer.SetSystemDrawing(false);
    graph.PaintContent(drawer);
    // The queued change notifications go now, not into the next input.
    NuGetEventProcessor().ExecuteEvents();
}

void ReleaseWindow() {
    delete gKept;
    // Cleared so that a second release deletes null and a later load builds a new window.
    gKept = nullptr;
}

}  // namespace NuStepSequencerFuzz

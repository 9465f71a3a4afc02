/*
 * Sets the analyser up from its default settings, binds graphs to shared display state, and moves
 * settings between the stored form and the running fields. The settings record and the core's own
 * copies (peak detection, colour map, smoothing radius) exist side by side, so loading has to
 * refresh both. Nothing here builds block processors; that happens in Reconfigure with rebuild
 * set, which has to follow a load.
 */
#include "equalizer/analyser/advanced_analyzer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/string.h"
#include "equalizer/analyser/analyser_configuration.h"
#include "io/xml_item.h"

using Advanced = NuSpectralAnalyzerAdvancedT<float, 1024>;

Advanced::NuSpectralAnalyzerAdvancedT() : frequencyAxis(std::log10(20.0), std::log10(20000.0)) {
    peakDetection = settings.peakDetection;
    peakDetectionThreshold = settings.peakDetectionThreshold;
    for (int32_t i = 0; i < NuSpectralAnalyzerSettings::kMapColors; ++i)
        colorMap[i] = settings.colors[i];
    for (float& g : prefilterGains)
        g = 1.0f;
    SetSmoothness(0.01);
    levelLabels = NuBuildLevelAxisLabels(settings.resolutiondB, 0.0, 10.0);
    // Marks the labels as built for this bottom, so UpdateGraphs makes new ones only when
    // resolutiondB differs.
    appliedResolutiondB = settings.resolutiondB;
    furtherGraphs.push_back(&sonogramGraph);
    // Rows are never smoothed.
    BindGraph(sonogram, false);
    sonogram.channel = &channels[0];
    sonogram.processor = 0;
    sonogram.SetGraphFlag(NuGraph::kVisible, false);
    channels[0].AddListener(&sonogram);
    prefilterGraph.SetPoints(&settings.prefilter, false);
}

Advanced::~NuSpectralAnalyzerAdvancedT() = default;

void Advanced::BindGraph(GraphBaseWithRelease& graph, bool withSmoothing) {
    graph.slope = &settings.slope;
    graph.gain = &settings.gain;
    graph.deharmonize = &settings.deharmonize;
    graph.smoothing = withSmoothing ? &smoothingKernel : nullptr;
    graph.viewType = &settings.viewType;
    graph.maximizedSmoothing = &settings.maximizedSmoothing;
    graph.normalize = &settings.normalize;
    graph.sharedMaximum = &normalisationMaximum;
    graph.decay = &settings.decay;
    graph.analyser = this;
}

void Advanced::StoreSettings(const NuStoreContext& context) {
    if (context.item == nullptr)
        return;
    if (context.IsSaving()) {
        settings.peakDetection = peakDetection;
        settings.peakDetectionThreshold = peakDetectionThreshold;
        NuStoreAnalyzerSettings(settings, context);
        return;
    }
    // Loading works on a copy, so an exception while reading leaves the live settings untouched
    // and the lock is held only for the move. The copy first takes over the running peak detection
    // values, which may differ from the record.
    NuSpectralAnalyzerSettings loaded(settings);
    loaded.peakDetection = peakDetection;
    loaded.peakDetectionThreshold = peakDetectionThreshold;
    NuStoreAnalyzerSettings(loaded, context);
    {
        // The feed reads some of these on the audio thread.
        NuLocker hold(lock, kNuWaitForever);
        settings = std::move(loaded);
        peakDetection = settings.peakDetection;
        peakDetectionThreshold = settings.peakDetectionThreshold;
        for (int32_t i = 0; i < NuSpectralAnalyzerSettings::kMapColors; ++i)
            colorMap[i] = settings.colors[i];
    }
    // Called after the block above has released the lock, because SetSmoothness takes it itself.
    SetSmoothness(settings.smoothness);
}

void Advanced::SetSmoothness(double fraction) {
    NuLocker hold(lock, kNuWaitForever);
    smoothness = fraction;
    smoothingKernel.SetRadius(NuSmoothingKernel::RadiusForSmoothness(fraction));
}

void Advanced::ResetAll() {
    NuLocker hold(lock, kNuWaitForever);
    for (Channel& c : channels)
        ResetChannel(c);
    for (Channel* c : furtherChannels)
        if (c != nullptr)
            ResetChannel(*c);
}

// The two vectors run in parallel: entry i of one belongs to entry i of the other. The channel
// gets its processors at the next Reconfigure with rebuild set.
void Advanced::AddGraphState(Channel* channel, int32_t processor) {
    furtherChannels.push_back(channel);
    furtherChannelProcessors.push_back(processor);
}

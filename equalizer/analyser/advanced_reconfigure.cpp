// How the advanced analyser's settings become a running analysis and a
// display: reconfiguration, the prefilter, the graphs' display fields and
// the settings window's callbacks.

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/lock.h"
#include "equalizer/analyser/advanced_analyzer.h"
#include "equalizer/analyser/analyser_configuration.h"

using Advanced = NuSpectralAnalyzerAdvancedT<float, 1024>;

namespace {

// Overlap factors above 2^6 are more than the audio thread can carry.
constexpr int32_t kMaxAppliedOverlapPow = 6;
constexpr int32_t kSuperResolutionFFTSize = 2048;

// Super resolution fixes the size and ignores fftSizePow. Otherwise the power is clamped before
// the shift, so an odd stored value cannot shift out of range; a power of 11 within the limits
// gives 2048.
int32_t AppliedFFTSize(const NuSpectralAnalyzerSettings& s) noexcept {
    if (s.superResolution)
        return kSuperResolutionFFTSize;
    const int32_t pow = std::min(std::max(s.fftSizePow, NuAnalyzerSettingLimits::kFFTSizePowMin),
                                 NuAnalyzerSettingLimits::kFFTSizePowMax);
    return int32_t(1) << pow;
}

// Power 0 gives no overlap, 2 gives 0.75 and 6 gives 0.984375; a stored 9 is treated as 6. The
// result stays below 1, which keeps the divisor in NuBlockRate above zero.
double AppliedOverlap(const NuSpectralAnalyzerSettings& s) noexcept {
    const int32_t pow = std::min(std::max(s.overlapPow, 0), kMaxAppliedOverlapPow);
    return 1.0 - 1.0 / static_cast<double>(int32_t(1) << pow);
}

// Alpha 0 goes together with the style index when the user has not overridden the colour. With an
// override the style index keeps its old value.
void SetGraphColor(NuAnalyzerGraphDisplay& graph, const NuAnalyzerGraphSettings& s, bool variant,
                   uint32_t styleColorIndex) {
    if (s.overrideColor) {
        graph.color = variant ? NuAnalyzerVariantColor(s.color) : s.color;
    } else {
        graph.color.alpha = 0;
        graph.styleColorIndex = styleColorIndex;
    }
}

} // namespace

// Runs in stages: prepare the configuration and gains unlocked, swap them in under the lock,
// rebuild processors and graph visibility if asked, then publish the applied flags. The lock is
// released between stages, so each must leave a state the feed can run with. The parameter
// sampleRate hides the member of that name, which is not updated here.
void Advanced::Reconfigure(double sampleRate, bool rebuild) {
    if (reconfigureObserver != nullptr)
        reconfigureObserver(reconfigureObserverContext, sampleRate, rebuild);
    // Everything that allocates is made before the lock is taken.
    const int32_t fftSize = AppliedFFTSize(settings);
    // The window type is changed before the preparation runs, so a failure has to put the old one
    // back before the exception reaches the caller. SwapConfiguration has not run at that point.
    const int32_t previousType = GetWindowType();
    SetWindowType(settings.windowType);
    std::unique_ptr<Setup> prepared;
    try {
        prepared = PrepareConfiguration(sampleRate, fftSize, 20000, settings.timeResolution);
    } catch (...) {
        SetWindowType(previousType);
        throw;
    }
    // The sonogram alone is enough to need gains and processors, even with the analyser switched
    // off.
    const bool displayed = settings.enabled || settings.sonogramEnabled;
    bool active = prefilterActive;
    std::unique_ptr<float[]> gains;
    if (displayed) {
        gains.reset(new float[kPoints]);
        active = NuComputePrefilterGains(settings.prefilter, settings.depth, gains.get());
    }

    {
        NuLocker hold(lock, kNuWaitForever);
        SwapConfiguration(prepared);
        // The gains are copied only when the curve has an effect. Otherwise the old ones stay in
        // place unread, because ApplyPrefilter checks prefilterActive first.
        if (displayed) {
            prefilterActive = active;
            if (active)
                std::memcpy(prefilterGains, gains.get(), sizeof prefilterGains);
        }
    }
    // The previous set-up goes here, outside the lock.
    prepared.reset();

    if (rebuild) {
        NuBlockProcessorSettings record;
        record.averagingLength = settings.averageLength;
        record.overlap = AppliedOverlap(settings);
        record.superResolution = settings.superResolution;
        record.logarithmic = true;
        // A processor counts as on only when the analyser and its own switch are both on. With the
        // analyser off and the sonogram on, all four switches are false, yet record.enabled[0]
        // becomes true below: processor 0 then runs without its graph being shown.
        bool switches[kProcessors];
        for (int32_t k = 0; k < kProcessors; ++k)
            switches[k] = settings.enabled && settings.processors[k].enabled;
        // Read once, so the published mode, the choice of channels and the graph visibility agree
        // within this call.
        const int32_t mode = settings.channelMode;
        {
            NuLocker hold(lock, kNuWaitForever);
            for (int32_t k = 0; k < kProcessors; ++k)
                processorEnabledApplied[k] = switches[k];
            channelModeApplied = mode;
        }
        for (int32_t k = 0; k < kProcessors; ++k)
            record.enabled[k] = switches[k];
        // The sonogram reads processor 0.
        if (settings.sonogramEnabled)
            record.enabled[0] = true;
        // The factory makes everything first and holds each channel's lock
        // only for its swap; a channel not yet rebuilt for a new FFT size is
        // simply not fed meanwhile.
        if (displayed) {
            NuCreateBlockProcessor(*this, channels[0], record);
            // In the other modes channel 1 is left as it is and keeps the processors it had.
            if (mode == kAnalyzerChannelLeftAndRight)
                NuCreateBlockProcessor(*this, channels[1], record);
        }
        // Further channels are rebuilt even when neither analyser nor sonogram is on, and they
        // ignore the user's processor switches. Index 2 enables slot 2 alone; a negative or absent
        // index enables all four.
        for (size_t i = 0; i < furtherChannels.size(); ++i) {
            NuBlockProcessorSettings further = record;
            const int32_t index = i < furtherChannelProcessors.size() ? furtherChannelProcessors[i] : -1;
            for (int32_t k = 0; k < kProcessors; ++k)
                further.enabled[k] = index < 0 || index == k;
            if (furtherChannels[i] != nullptr)
                NuCreateBlockProcessor(*this, *furtherChannels[i], further);
        }

        NuLocker hold(lock, kNuWaitForever);
        // Visibility has to be set before the UpdateGraphs call below, which hands out colour bar
        // rows to visible graphs only.
        for (int32_t k = 0; k < kProcessors; ++k) {
            const bool on = settings.enabled && settings.processors[k].enabled;
            processorGraphs[k][0].visible = on;
            processorGraphs[k][1].visible = on && mode == kAnalyzerChannelLeftAndRight;
        }
        sonogramGraph.visible = settings.sonogramEnabled;
        sonogram.SetGraphFlag(NuGraph::kVisible, settings.sonogramEnabled);
        // Switching the sonogram back on starts an empty history.
        if (!settings.sonogramEnabled)
            sonogram.Clear();
    }

    // The applied flags open ApplyPrefilter, so they change only after the gains are in place.
    // UpdateGraphs takes the same lock again while it is held here, so a lock that is set must
    // allow the owning thread to re-enter.
    NuLocker hold(lock, kNuWaitForever);
    enabledApplied = settings.enabled;
    sonogramApplied = settings.sonogramEnabled;
    comparisonGraph.visible = settings.comparisonEnable;
    UpdateGraphs();
}

void Advanced::ApplyPrefilter(float* spectrum) {
    if (spectrum == nullptr || !(enabledApplied || sonogramApplied))
        return;
    if (prefilterActive)
        for (int32_t i = 0; i < kPoints; ++i)
            spectrum[i] *= prefilterGains[i];
}

void Advanced::UpdateGraphs() {
    NuLocker hold(lock, kNuWaitForever);
    const float opacity = static_cast<float>(settings.alpha);
    // Numbers the colour bars without gaps. If only processors 0 and 2 are visible with bars in a
    // single-channel mode, they get rows 0 and 1 and the next bar gets 2. Graphs that take no row
    // keep their old number.
    uint32_t row = 0;
    for (int32_t k = 0; k < kProcessors; ++k) {
        const NuAnalyzerGraphSettings& s = settings.processors[k];
        for (int32_t g = 0; g < 2; ++g) {
            NuAnalyzerGraphDisplay& graph = processorGraphs[k][g];
            graph.fill = s.fill;
            graph.opacity = opacity;
            graph.peaks = s.peaks;
            graph.colorValues = s.showColorValues;
            graph.fullColorValues = s.showColorValuesFill;
            if (graph.visible && graph.colorValues && !graph.fullColorValues)
                graph.colorBarRow = row++;
            SetGraphColor(graph, s, g == 1, styleColorIndex);
        }
    }
    // These graphs get only opacity and row from here; their fill, peaks and colours are left
    // alone. The constructor put the sonogram graph first in this list.
    for (NuAnalyzerGraphDisplay* graph : furtherGraphs) {
        if (graph == nullptr)
            continue;
        graph->opacity = opacity;
        if (graph->visible && graph->colorValues && !graph->fullColorValues)
            graph->colorBarRow = row++;
    }
    const NuAnalyzerGraphSettings& c = settings.comparisonGraph;
    comparisonGraph.fill = c.fill;
    comparisonGraph.fullColorValues = c.showColorValuesFill;
    comparisonGraph.opacity = opacity;
    comparisonGraph.peaks = c.peaks;
    comparisonGraph.colorValues = c.showColorValues;
    // Takes a row even while the comparison graph is hidden. No row is handed out after this one,
    // so that leaves no gap between the others.
    if (comparisonGraph.colorValues && !comparisonGraph.fullColorValues)
        comparisonGraph.colorBarRow = row++;
    SetGraphColor(comparisonGraph, c, false, styleColorIndex);
    // Replaces the plain opacity the loop over furtherGraphs has just given this graph. A
    // sonogramAlpha of 0.5 with an alpha of 0.8 gives 0.4.
    sonogramGraph.opacity = static_cast<float>(settings.sonogramAlpha * settings.alpha);
    sonogram.SetOpacity(sonogramGraph.opacity);
    // The colour map the sonogram and the colour bars read.
    for (int32_t i = 0; i < NuSpectralAnalyzerSettings::kMapColors; ++i)
        colorMap[i] = settings.colors[i];

    // With no editor attached, displayFloor and appliedResolutiondB keep their values, so a
    // changed bottom is still seen as a change once an editor is there.
    if (graphEditor != nullptr) {
        const int32_t bottom = settings.resolutiondB;
        displayFloor = static_cast<double>(bottom);
        const bool switches[2] = {leftAxisRange, rightAxisRange};
        const NuAnalyzerGraphEditor::Axis axes[2] = {NuAnalyzerGraphEditor::kLeftAxis,
                                                     NuAnalyzerGraphEditor::kRightAxis};
        for (int32_t a = 0; a < 2; ++a) {
            if (!switches[a])
                continue;
            graphEditor->SetLevelAxisRange(axes[a], static_cast<double>(bottom), 0.0);
            if (bottom != appliedResolutiondB)
                levelLabels = NuBuildLevelAxisLabels(static_cast<double>(bottom), 0.0, 10.0);
            graphEditor->SetLevelAxisLabels(axes[a], levelLabels);
        }
        appliedResolutiondB = bottom;
        graphEditor->Refresh();
    }
}

// ---- Settings-window callbacks ----

void NuAnalyzerOnSettingChanged(Advanced& analyzer) { analyzer.Reconfigure(analyzer.GetInputSampleRate(), false); }

// Passes rebuild because averaging length, overlap, channel mode and processor switches reach the
// channels only through that part of Reconfigure.
void NuAnalyzerOnProcessingSettingChanged(Advanced& analyzer) {
    analyzer.Reconfigure(analyzer.GetInputSampleRate(), true);
}

// The rebuild is needed as well, since the visibility of the processor graphs is set only there.
void NuAnalyzerOnAppearanceChanged(Advanced& analyzer) {
    analyzer.UpdateGraphs();
    analyzer.Reconfigure(analyzer.GetInputSampleRate(), true);
}

void NuAnalyzerOnPrefilterChanged(Advanced& analyzer) { analyzer.Reconfigure(analyzer.sampleRate, false); }

// Exchanges just the window and leaves the rest of the configuration and the processors running.
// When PrepareWindow reports false, nothing is swapped.
void NuAnalyzerOnTimeResolutionChanged(Advanced& analyzer) {
    NuSignalWindow window;
    const double t = analyzer.settings.timeResolution;
    if (!analyzer.PrepareWindow(t, window))
        return;
    {
        NuLocker hold(analyzer.lock, kNuWaitForever);
        analyzer.SwapWindow(window, t);
    }
    // The replaced window is freed here, outside the lock.
}

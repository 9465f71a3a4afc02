// The long-term source and target analyses: the two analyse buttons, the
// analyser feeds, the hand-drawn source curve, the editor state that
// follows them and the source-analysis files.

#include <cmath>
#include <cstring>

#include "audio/envelope/envelope_computer.h"
#include "core/exception.h"
#include "core/relaxed_access.h"
#include "equalizer/analyser/spectrum_storage.h"
#include "equalizer/product/product_dialogs.h"
#include "equalizer/product/source_analysis_file.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"

namespace {

using Product = TonalignAudioEffectPlugin;

// The analyser's channel modes. FeedInputAnalyzer checks a mode against the first and the last of
// these, so a value added outside that span would feed nothing until the check follows.
constexpr int32_t kChannelLeft = 0;
constexpr int32_t kChannelRight = 1;
constexpr int32_t kChannelMix = 2;
constexpr int32_t kChannelLeftAndRight = 3;

// The colour table's source and target entries.
constexpr int32_t kSourceColor = 2;
// Also the accumulator's resting colour: a source run that ends or is abandoned puts it back, so a
// target run starts without setting it.
constexpr int32_t kTargetColor = 3;

// Steps 2 to 4 of both analyse buttons, under the product mutex.
void Toggle(Product& product, bool source) {
    {
        Product::ProductLock hold(product, -1);
        float* spectrum = source ? product.sourceSpectrum : product.targetSpectrum;
        uint8_t& defined = source ? product.sourceAnalysisDefined : product.targetAnalysisDefined;
        // One accumulator serves both buttons, and this flag alone decides whether a press starts
        // a run or ends one.
        if (!product.longTermRunning) {
            product.analyser.ResetChannel(product.accumulator.channel);
            // The old result stops counting as soon as a new run starts, so a run that is
            // abandoned leaves the analysis undefined, though the spectrum's values are still
            // there.
            defined = 0;
            if (source) {
                product.accumulator.display.color = Product::kColors[kSourceColor];
                product.sourceAnalysisRunning = 1;
            }
        } else {
            // Slot 1: the average since the last reset, of every block fed.
            product.analyser.CollectPendingSpectra(product.accumulator.channel);
            // Read only after the pending spectra are collected; the other way round the average
            // would lack them.
            product.analyser.ReadSpectrum(product.accumulator.channel, spectrum, 1, 0.0);
            defined = 1;
            if (source) {
                product.accumulator.display.color = Product::kColors[kTargetColor];
                product.sourceAnalysisRunning = 0;
            }
        }
        // Flipped after the branches above, which test the old value; the band switch below needs
        // the new one.
        product.longTermRunning = product.longTermRunning ? 0 : 1;
        if (!source)
            product.sourceAnalysisRunning = 0;
        product.GetEqualizer().SetBandsActive(!product.longTermRunning);
    }
    // Outside the lock: the update rebuilds the analyser's processors.
    product.UpdateAnalysisState(true);
}

// Mixes the channels into the analyser's buffer and feeds it piece by
// piece, so the buffer never has to grow past one piece on the audio thread.
void FeedMix(NuSpectralAnalyzerAdvanced& analyser, float** channels, int32_t n, int32_t channelCount,
             NuSpectralAnalyzer::Channel& destination) {
    constexpr int32_t kPiece = NuSpectralAnalyzer::kFeedPiece;
    const int32_t first = n < kPiece ? n : kPiece;
    // The first piece is the longest, so room for it is room for all: with n = 2.5 pieces the loop
    // feeds one, one and a half piece through the same buffer.
    if (analyser.mixBuffer.GetCapacity() < first)
        analyser.mixBuffer.Grow(first);
    // Fetched after the growth, which may move the storage.
    float* mix = analyser.mixBuffer.GetData();
    for (int32_t offset = 0; offset < n; offset += kPiece) {
        const int32_t count = n - offset < kPiece ? n - offset : kPiece;
        if (channelCount == 2) {
            const float* a = channels[0] + offset;
            const float* b = channels[1] + offset;
            for (int32_t i = 0; i < count; ++i)
                mix[i] = 0.5f * a[i] + 0.5f * b[i];
        } else {
            // An average and not a sum, so identical channels keep their level: three channels at
            // 0.6 give 0.6, as the stereo case above does with its halves.
            const float scale = 1.0f / static_cast<float>(channelCount);
            for (int32_t i = 0; i < count; ++i) {
                float sum = 0.0f;
                for (int32_t c = 0; c < channelCount; ++c)
                    sum += channels[c][offset + i];
                mix[i] = sum * scale;
            }
        }
        analyser.FeedBlock(destination, mix, count);
    }
}

// Without an open graph editor nobody sees the curves, so neither the input nor the output feed
// runs; a long-term analysis gathers nothing during that time either.
bool FeedsRun(const NuSpectralAnalyzerAdvanced& analyser) noexcept {
    // The toolbar's pause button writes the byte while blocks are fed.
    return analyser.graphEditor != nullptr && !NuLoadRelaxed(analyser.settings.freeze);
}

// Both dialogs share the identifier, filter, extensions and folder; only the direction and the
// title differ.
NuProductFileRequest AnalysisFileRequest(const Product& product, bool save) {
    NuProductFileRequest request;
    request.save = save;
    request.identifier = NuString("SourceAnalysis");
    request.title = NuTranslate(save ? "Save source analysis" : "Load source analysis");
    request.filterName = product.analysisFilterName;
    request.extensions = product.analysisExtensions;
    request.folder = product.analysisFolder;
    request.options = 0x76;
    return request;
}

} // namespace

void TonalignAudioEffectPlugin::ToggleTargetAnalysis() {
    RunPendingAnalysisUpdate();
    Toggle(*this, false);
}

void TonalignAudioEffectPlugin::ToggleSourceAnalysis() {
    RunPendingAnalysisUpdate();
    Toggle(*this, true);
}

// Ends a running analysis without reading its average. The spectra and their defined flags are not
// touched, so the analysis under way stays undefined, as its start left it. Nothing happens when
// none runs.
void TonalignAudioEffectPlugin::AbandonLongTermAnalysis() noexcept {
    try {
        {
            ProductLock hold(*this, -1);
            if (!longTermRunning)
                return;
            if (sourceAnalysisRunning)
                accumulator.display.color = kColors[kTargetColor];
            sourceAnalysisRunning = 0;
            longTermRunning = 0;
            GetEqualizer().SetBandsActive(true);
        }
        UpdateAnalysisState(true);
    } catch (...) {
        // Runs while another exception unwinds; the editor catches up with
        // the flags at its next update.
    }
}

// Derives what the editor shows and allows from five flags, and changes nothing itself. During a
// source run, for example, the accumulator curve and the pressed source button are on, while the
// band graph, the target button and the file buttons are off.
NuProductElementStates TonalignAudioEffectPlugin::ComputeElementStates() const {
    const bool running = longTermRunning != 0;
    const bool idle = !running;
    const bool sourceRunning = sourceAnalysisRunning != 0;
    const bool drawing = drawingMode != 0;
    const bool target = targetAnalysisDefined != 0;
    const bool source = sourceAnalysisDefined != 0;
    NuProductElementStates s;
    s.on[kProductBandGraph] = idle && !drawing;
    s.on[kProductSourceEnvelopeGraph] = drawing;
    s.on[kProductTargetGraph] = idle && target;
    s.on[kProductSourceGraph] = idle && source && !drawing;
    s.on[kProductAccumulatorCurve] = running;
    s.on[kProductRealTimeCurve] = idle && !drawing;
    // Off during a source run: the accumulator is shared, and a press would end that run and store
    // its average as the target.
    s.on[kProductAnalyseTargetButton] = (idle || !sourceRunning) && !drawing;
    // The mirror of the target button, except that it stays on while drawing.
    s.on[kProductAnalyseSourceButton] = idle || sourceRunning || drawing;
    s.analyseSourcePressed = running && sourceRunning;
    // Matching needs both spectra finished, hence no run under way and no curve still being drawn.
    s.on[kProductEqualizeButton] = idle && target && source && !drawing;
    s.on[kProductSeparateButton] = s.on[kProductEqualizeButton];
    s.on[kProductSaveButton] = source && idle && !drawing;
    s.on[kProductLoadButton] = idle && !drawing;
    s.on[kProductAnalyseFileButton] = idle && !drawing;
    s.on[kProductDrawButton] = idle;
    s.analyserEnabled = idle;
    return s;
}

// Brings the analyser and the editor in line with the flags. It works in turns: settings under the
// lock, the rebuild without it, then the visible state under the lock again. Callers release their
// own hold of the mutex first, so that the rebuild does not run inside it. Before a sample rate is
// known nothing is done.
void TonalignAudioEffectPlugin::UpdateAnalysisState(bool reconfigure) {
    if (sampleRate == 0.0)
        return;
    {
        ProductLock hold(*this, -1);
        equalizer->SetBandsActive(!longTermRunning);
        analyser.settings.averageLength = EffectiveValue(kProductParameterAverageLength);
    }
    // Both take the product mutex themselves, only around their swaps.
    analyser.SetSmoothness(EffectiveValue(kProductParameterSmoothness));
    analyser.Reconfigure(sampleRate, reconfigure);

    const NuProductElementStates states = ComputeElementStates();
    bool enabledChanged = false;
    {
        ProductLock hold(*this, -1);
        // Without an editor the enabled setting keeps its value too, so no second rebuild follows.
        if (editor != nullptr) {
            targetGraph.visible = states.on[kProductTargetGraph];
            sourceGraph.visible = states.on[kProductSourceGraph];
            accumulator.display.visible = states.on[kProductAccumulatorCurve];
            realTimeCurve.display.visible = states.on[kProductRealTimeCurve];
            editor->ApplyElementStates(states);
            // Rebuilds a second time only when the setting really flips, as at the start or the
            // end of a run.
            if (NuLoadRelaxed(analyser.settings.enabled) != states.analyserEnabled) {
                NuStoreRelaxed(analyser.settings.enabled, states.analyserEnabled);
                enabledChanged = true;
            }
        }
    }
    // The input feed stops while an analysis runs (unless the sonogram
    // wants it).
    if (enabledChanged)
        analyser.Reconfigure(analyser.GetInputSampleRate(), reconfigure);
}

void TonalignAudioEffectPlugin::OnDrawSourceAnalysis() {
    try {
        RunPendingAnalysisUpdate();
        // The flag already holds the new mode here: off means drawing has just ended and the
        // envelope becomes the source spectrum, on means it begins.
        if (!drawingMode) {
            NuEnvelopeComputer computer;
            computer.Build(sourceEnvelope);
            const double first = std::log10(20.0);
            const double slope = analyser.settings.slope;
            // Slopes under 0.0001 dB skip a pow per bin that would hardly change the curve.
            const bool tilted = std::fabs(slope) >= 0.0001;
            // Octaves per bin: the grid's three decades over 1024 bins.
            const double perBin = tilted ? 1.0 / std::pow(10.0, slope * 0.0097322265625 * 0.05) : 1.0;
            // Worked out aside and copied whole, so an exception from the envelope leaves the old
            // spectrum intact.
            float curve[kPoints];
            for (int32_t i = 0; i < kPoints; ++i) {
                // The envelope's x is log10 of the frequency: bin 0 is 1.301 (20 Hz), bin 1023 is
                // 4.301 (20 kHz).
                const double x = first + static_cast<double>(i) * 3.0 / 1023.0;
                // Decibels to a factor, as 0.115129255 is ln(10)/20: 20 dB gives exp(2.3026),
                // about 10. The tilt below then takes the slope out again: at 3 dB per octave the
                // last bin, nearly ten octaves up, falls by about 29.9 dB.
                double value = std::exp(computer.GetValue(x) * 0.115129255);
                if (tilted)
                    value *= std::pow(perBin, static_cast<double>(i));
                curve[i] = static_cast<float>(value);
            }
            std::memcpy(sourceSpectrum, curve, sizeof(curve));
        } else {
            sourceEnvelopeReference = static_cast<double>(analyser.settings.resolutiondB);
            sourceEnvelopeOffset = 0.0;
            if (editor != nullptr)
                editor->RelayoutEditor();
        }
        // Set on entering as well, but the element states hide the source graph and block matching
        // and saving until drawing ends.
        sourceAnalysisDefined = 1;
        UpdateAnalysisState(false);
    } catch (const NuException& e) {
        NuGetProductDialogs().ShowError(e.GetMessageText());
    }
}

void TonalignAudioEffectPlugin::FeedInputAnalyzer(NuSpectralAnalyzerAdvanced& analyser, float** channels, int32_t n,
                                                  int32_t channelCount) {
    if (channels == nullptr || n < 1 || channelCount < 1 || !FeedsRun(analyser))
        return;
    // Tests the applied flags, not the settings, so the feed follows what the last rebuild set up.
    if (!analyser.enabledApplied && !analyser.sonogramApplied)
        return;
    // The settings window writes the mode while blocks are fed.
    const int32_t mode = NuLoadRelaxed(analyser.settings.channelMode);
    if (mode < kChannelLeft || mode > kChannelLeftAndRight)
        return;
    // A single channel is taken here whatever the mode, so the branches below may read
    // channels[1].
    if (channelCount == 1 || mode == kChannelLeft) {
        analyser.FeedBlock(analyser.channels[0], channels[0], n);
    } else if (mode == kChannelRight) {
        analyser.FeedBlock(analyser.channels[0], channels[1], n);
    } else if (mode == kChannelMix) {
        FeedMix(analyser, channels, n, channelCount, analyser.channels[0]);
    } else {
        // Only this mode fills the second analyser channel.
        analyser.FeedBlock(analyser.channels[0], channels[0], n);
        analyser.FeedBlock(analyser.channels[1], channels[1], n);
    }
}

void TonalignAudioEffectPlugin::FeedOutputAnalyzers(NuSpectralAnalyzerAdvanced& analyser, float** channels,
                                                    int32_t n, int32_t channelCount,
                                                    NuProductGraphState& destination) {
    if (channels == nullptr || n < 1 || channelCount < 1 || !FeedsRun(analyser))
        return;
    // Uses the mode as applied, where the input feed reads the live setting.
    const int32_t mode = analyser.channelModeApplied;
    // One destination has one channel, so left-and-right falls through to the left channel, as
    // mono does in every mode.
    if (channelCount >= 2 && mode == kChannelRight)
        analyser.FeedBlock(destination.channel, channels[1], n);
    else if (channelCount >= 2 && mode == kChannelMix)
        FeedMix(analyser, channels, n, channelCount, destination.channel);
    else
        analyser.FeedBlock(destination.channel, channels[0], n);
}

void TonalignAudioEffectPlugin::StoreSpectrum(float* spectrum, const NuStoreContext& context) {
    NuStoreSpectrum(spectrum, context);
}

void TonalignAudioEffectPlugin::DecodeStoredSpectrum(const NuXMLItem& item, float* spectrum) {
    NuSourceAnalysisFile::DecodeValue(item, spectrum);
}

void TonalignAudioEffectPlugin::SaveSourceAnalysis() {
    NuProductDialogs& dialogs = NuGetProductDialogs();
    try {
        RunPendingAnalysisUpdate();
        if (!sourceAnalysisDefined) {
            dialogs.ShowInformation(NuTranslate("You have to analyse your recording first using Analyse button."));
            return;
        }
        NuString path;
        // A cancelled dialog ends quietly, without a message.
        if (!dialogs.ChooseFile(AnalysisFileRequest(*this, true), path))
            return;
        NuSourceAnalysisFile::WriteFile(path, sourceSpectrum);
    } catch (const NuException& e) {
        dialogs.ShowError(e.GetMessageText());
    }
}

void TonalignAudioEffectPlugin::LoadSourceAnalysis() {
    NuProductDialogs& dialogs = NuGetProductDialogs();
    try {
        RunPendingAnalysisUpdate();
        NuString path;
        if (!dialogs.ChooseFile(AnalysisFileRequest(*this, false), path))
            return;
        // A refused file leaves the source analysis and its flag as they are.
        float loaded[kPoints];
        NuSourceAnalysisFile::ReadFile(path, loaded);
        std::memcpy(sourceSpectrum, loaded, sizeof(loaded));
        if (editor != nullptr)
            editor->InvalidateAnalyzerGraph();
        // Set once the data is in place, since the update below shows the graph and enables saving
        // by this flag.
        sourceAnalysisDefined = 1;
        UpdateAnalysisState(false);
    } catch (const NuException& e) {
        dialogs.ShowError(e.GetMessageText());
    }
}

// The product's audio path: the equalizer with its output stage, the
// display delay and the analysers' feeds, and the operations next to it.

#include <cstring>

#include "core/exception.h"
#include "core/held_lock.h"
#include "core/relaxed_access.h"
#include "core/scoped_lock.h"
#include "equalizer/product/product_editor_factory.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "plugin/parameters/parameter_special.h"

void TonalignAudioEffectPlugin::Process(NuPluginBlockRecord* record, float** inputs, float** outputs,
                                        int32_t sampleCount) {
    (void)record;
    if (sampleCount <= 0 || outputs == nullptr)
        return;
    audioThread.store(NuCurrentThreadId(), std::memory_order_release);
    largestGain_ = 0.0;
    if (SilenceIfDisabled(inputs, outputs, sampleCount))
        return;
    NuScopedLock lock(GetProductMutex(), kNuWaitForever);
    streaming_.store(true, std::memory_order_seq_cst);
    if (!callsBegun_.load(std::memory_order_relaxed) && resetPending_.exchange(false, std::memory_order_acq_rel))
        ResetLocked();
    const int32_t channels = channelCount;
    bool complete = inputs != nullptr && channels > 0;
    for (int32_t c = 0; complete && c < channels; ++c)
        complete = inputs[c] != nullptr && outputs[c] != nullptr;
    if (!complete) {
        // Without a set-up or with missing channels there is nothing to
        // process: what output there is stays silent.
        const int32_t count = channels > 0 ? channels : GetInformation().outputChannelCount;
        for (int32_t c = 0; c < count && c < kChannels; ++c)
            if (outputs[c] != nullptr)
                std::memset(outputs[c], 0, sizeof(float) * static_cast<size_t>(sampleCount));
        return;
    }

    equalizer->SetOfflineProcessing(IsOfflineProcessing());
    equalizer->ProcessChannels(inputs, outputs, sampleCount, channels);
    largestGain_ = equalizer->GetLargestGain();
    modeFresh_ = false;

    // The stages that buffer take the block in pieces, so that nothing
    // they hold grows past what InitProcessing reserved.
    for (int32_t offset = 0; offset < sampleCount; offset += kProcessPiece) {
        const int32_t n = sampleCount - offset < kProcessPiece ? sampleCount - offset : kProcessPiece;
        for (int32_t c = 0; c < channels; ++c) {
            pieceInputs_[c] = inputs[c] + offset;
            pieceOutputs_[c] = outputs[c] + offset;
        }
        ProcessDelayAndFeeds(pieceInputs_, pieceOutputs_, n);
    }
}

void TonalignAudioEffectPlugin::ProcessDelayAndFeeds(float** inputs, float** outputs, int32_t n) {
    const int32_t channels = channelCount;
    // The input is delayed by the latency so that the input analyser is in
    // step with the processed output; a running analysis takes it undelayed.
    if (edition_.linearPhase && longTermRunning == 0 && channels >= 1) {
        for (int32_t c = 0; c < channels; ++c) {
            displayDelay[c].Push(inputs[c], n);
            displayDelay[c].Pop(inputs[c], n);
        }
    }
    if (blockAnalysis != 0 || NuLoadRelaxed(analyser.settings.enableWhenHidden) || longTermRunning != 0) {
        FeedInputAnalyzer(analyser, inputs, n, channels);
        if (longTermRunning != 0)
            FeedOutputAnalyzers(analyser, inputs, n, channels, accumulator);
        FeedOutputAnalyzers(analyser, outputs, n, channels, realTimeCurve);
    }
}

void TonalignAudioEffectPlugin::Reset() {
    if (!(sampleRate > 0.0))
        return;
    // Mode 2's first kernel is made before the mutex is taken, so that no
    // block waits behind it; inside a host's processing call nothing may
    // wait for the kernel thread, and the reset leaves the kernel to it.
    const bool processing = ParameterSpecialMainBase::IsProcessingThread();
    if (!processing)
        equalizer->PrepareReset();
    // While blocks run, the next one makes the rest at its start: a thread
    // that held the mutex through it would keep the audio thread waiting.
    // Inside a long operation, whose blocks play silence without the
    // product, it is made here, so that what follows it sees the reset made.
    if (!processing && !IsProcessingDisabled()) {
        resetPending_.store(true, std::memory_order_seq_cst);
        // A stop clears the mark before it looks for a reset waiting, a
        // call sets it before it looks: one of the two sees the other.
        if (!streaming_.load(std::memory_order_seq_cst))
            MakeHandedReset(kNuWaitForever);
        return;
    }
    NuScopedLock lock(GetProductMutex(), kNuWaitForever);
    resetPending_.store(false, std::memory_order_relaxed);
    ResetLocked();
}

bool TonalignAudioEffectPlugin::MakeHandedReset(int32_t wait) {
    if (!resetPending_.load(std::memory_order_seq_cst))
        return true;
    if (GetProductMutex().Lock(wait) != 0)
        return false;
    NuHeldLock held(&GetProductMutex());
    if (resetPending_.exchange(false, std::memory_order_acq_rel))
        ResetLocked();
    return true;
}

bool TonalignAudioEffectPlugin::MakeWaitingModeSwitch(int32_t wait) {
    if (!equalizer->IsModeSwitchWaiting())
        return true;
    if (GetProductMutex().Lock(wait) != 0)
        return false;
    NuHeldLock held(&GetProductMutex());
    // Off the audio thread the reset writes what is left of the mode's start.
    if (equalizer->IsModeSwitchWaiting() &&
        (!ParameterSpecialMainBase::IsProcessingThread() || equalizer->IsModeSwitchReady()))
        ResetLocked();
    return true;
}

void TonalignAudioEffectPlugin::OnProcessingCall(int32_t sampleCount) {
    callsBegun_.store(true, std::memory_order_relaxed);
    MakeHandedReset(kNuWaitForever);
    if (sampleCount > 0)
        MakeWaitingModeSwitch(kNuWaitForever);
}

void TonalignAudioEffectPlugin::OnProcessingStopped() {
    // No block runs the product until one does: what waits for a block is
    // made here if the mutex is free, else by the next call or the
    // editor's next look (ProcessUpdate), whichever takes it first.
    streaming_.store(false, std::memory_order_seq_cst);
    if (MakeHandedReset(0))
        MakeWaitingModeSwitch(0);
}

void TonalignAudioEffectPlugin::MakeWorkLeftByAStop() {
    if (streaming_.load(std::memory_order_seq_cst))
        return;
    MakeHandedReset(kNuWaitForever);
    MakeWaitingModeSwitch(kNuWaitForever);
}

void TonalignAudioEffectPlugin::RestartProcessing() {
    NuScopedLock lock(GetProductMutex(), kNuWaitForever);
    // A mode switched to since the last block holds its start already.
    if (!modeFresh_)
        equalizer->RestartProcessors();
    for (NuArrayQueue<float>& queue : displayDelay)
        queue.SilenceQueued();
}

bool TonalignAudioEffectPlugin::TakePathRestart() {
    return pathRestart_.exchange(false, std::memory_order_acq_rel);
}

bool TonalignAudioEffectPlugin::IsPathRestartWaiting() {
    return equalizer != nullptr && equalizer->IsModeSwitchWaiting();
}

bool TonalignAudioEffectPlugin::IsProcessingDisabled() {
    NuScopedLock guard(GetPluginLock(), kNuWaitForever);
    return GetInformation().processingDisabled != 0;
}

void TonalignAudioEffectPlugin::ResetLocked() {
    const int32_t mode = equalizer->GetMode();
    equalizer->ResetProcessors();
    // The new mode starts from silence: so does the processed path around
    // it (the bypassed sound goes on).
    if (equalizer->GetMode() != mode) {
        modeFresh_ = true;
        pathRestart_.store(true, std::memory_order_release);
    }
    if (!edition_.linearPhase)
        return;
    const int32_t latency = GetLatency();
    if (latency == storedLatency)
        return;
    storedLatency = latency;
    for (NuArrayQueue<float>& queue : displayDelay) {
        queue.Clear();
        queue.PushZeros(latency);
    }
}

int32_t TonalignAudioEffectPlugin::GetLatency() {
    return equalizer->GetLatency();
}

int32_t TonalignAudioEffectPlugin::GetTailSize() {
    return (equalizer->GetSectionCount() + 1) * 1024;
}

void TonalignAudioEffectPlugin::ProcessUpdate() {
    NuGuardBoundary("TonalignAudioEffectPlugin::ProcessUpdate", [this] {
        // So that the curve shows an edit a stop could not make.
        MakeWorkLeftByAStop();
        RunPendingAnalysisUpdate();
        if (editor != nullptr)
            editor->InvalidateAnalyzerGraph();
    });
}

void TonalignAudioEffectPlugin::CreateEditorContents(void* parent) {
    const NuProductEditorFactory* factory = NuGetProductEditorFactory();
    if (factory != nullptr && factory->create != nullptr && parent != nullptr)
        factory->create(*this, *static_cast<NuControl*>(parent));
}

void TonalignAudioEffectPlugin::OnEditorDestroyed(void* destroyed) {
    (void)destroyed;
    {
        NuScopedLock lock(GetProductMutex(), kNuWaitForever);
        editor = nullptr;
        analyser.graphEditor = nullptr;
    }
    const NuProductEditorFactory* factory = NuGetProductEditorFactory();
    if (factory != nullptr && factory->release != nullptr)
        factory->release(*this);
}

/*
 * Carries a host block through the adapter and its product, and prepares the state that this
 * needs. InitProcessing rebuilds the running state under three locks, then updates the latency and
 * queues the editor's share as an event. For audio, BeginHostBlock picks the sub-block limit,
 * Process feeds the input meters, runs the product and feeds the output meters, and EndHostBlock
 * commits what the meters gathered. blockRecord_ takes the product's gain reduction to the meters
 * and is reset at the end of the host block. Preset steps start at two trigger parameters and are
 * loaded through an event or, without a windows object, from the block itself.
 */
#include <cmath>
#include <cstring>

#include "audio/vector_kernels.h"
#include "core/event_processor.h"
#include "core/exception.h"
#include "core/scoped_lock.h"
#include "effect/audio_effect_plugin_to_audio_plugin_adapter.h"
#include "ui/window/control.h"
#include "ui/window/windows.h"

namespace {

// A trigger fires when its value rises to this level or beyond, so 0.66 is still off and 0.67 is
// on.
constexpr double kPresetTriggerThreshold = 2.0 / 3.0;
// The largest int32_t: in the minimum taken by BeginHostBlock it leaves maxBlockLength_ as the
// only bound.
constexpr int32_t kNoSubBlockLimit = 2147483647;

// Largest absolute sample value. A missing buffer or an empty block counts as silence and gives 0,
// so callers may pass a null channel pointer.
double PeakOf(const float* x, int32_t n) noexcept {
    if (x == nullptr || n <= 0)
        return 0.0;
    if (n >= 4) {
        float peak = 0.0f;
        NuSSEMaxAbs(x, n, &peak);
        return peak;
    }
    // Blocks of one to three samples are scanned here instead of by the vector kernel. A NaN
    // sample fails the comparison and so leaves the peak as it was.
    float peak = 0.0f;
    for (int32_t i = 0; i < n; ++i) {
        const float a = std::fabs(x[i]);
        if (a > peak)
            peak = a;
    }
    return peak;
}

}  // namespace

// --- Processing set-up

void NuAudioEffectPluginToAudioPluginAdapter::InitProcessing() {
    // StoreSettings and OnPanic call this while they already hold all three locks, so the locks
    // must allow the same thread to enter again. They also take them in this order: processing,
    // set-up, state. Any new code that needs several of them has to keep that order, or two
    // threads can block each other.
    NuGuardBoundary("NuAudioEffectPluginToAudioPluginAdapter::InitProcessing", [&]() {
        {
            NuScopedLock a(processingLock_, kNuWaitForever);
            NuScopedLock c(setUpLock_, kNuWaitForever);
            NuScopedLock b(stateLock_, kNuWaitForever);
            NuGuardBoundary("NuAudioEffectPluginToAudioPluginAdapter::InitProcessing_LockedPart",
                            [&]() { InitProcessing_LockedPart(); });
            if (fullEdition_)
                InitProcessingActivePresets();
        }
        // From here on this method's own locks are released, though a caller's may still be held.
        NuGuardBoundary("NuAudioEffectPluginToAudioPluginAdapter::InitProcessing_UnLockedPart",
                        [&]() { InitProcessing_UnLockedPart(); });
        UpdateLatency();
        // The editor's work is queued, not called, so InitProcessing can run on a thread that must
        // not touch the interface. Without an attached editor nothing is queued.
        if (editorAttached_) {
            NuOnNotifyParams record;
            record.sender = this;
            if (processingInitialisedEvent_.Queue(NuGetEventProcessor(), record) && NuGetWindows() != nullptr)
                NuSetEventsPending();
        }
    });
}

// Expects the caller to hold the processing, set-up and state locks. The base class is initialised
// first, and the sample rate is handed to the multiparameters before the product is set up and
// reset with the same rate.
void NuAudioEffectPluginToAudioPluginAdapter::InitProcessing_LockedPart() {
    NuAudioPlugin::InitProcessing();
    controllers_.ResetHeldNotes();
    for (NuMultiParameter* multiParameter : multiParameters_)
        if (multiParameter != nullptr)
            multiParameter->SetSampleRate(sampleRate);
    const int32_t mode = GetEffectiveChannelMode();
    // Mode numbers are indices into the table of stored names, where 3 to 5 are Mono, Stereo and
    // Mono + Stereo.
    midSide_ = mode >= 3 && mode <= 5;
    if (product_ != nullptr) {
        product_->InitProcessing(GetCachedProductOutputChannels(), sampleRate);
        product_->Reset();
        // The set-up starts the processing afresh itself: a switch it made
        // asks for no restart of its own.
        product_->TakePathRestart();
        product_->RefreshProcessingCopies();
    }
    // The multiparameters take the sample rate from their own issue.
}

void NuAudioEffectPluginToAudioPluginAdapter::InitProcessing_UnLockedPart() {}

// The editor's half of the set-up, kept out of InitProcessing, which only queues an event for it.
void NuAudioEffectPluginToAudioPluginAdapter::InitProcessingGUI() {
    NuGuardBoundary("NuAudioEffectPluginToAudioPluginAdapter::InitProcessingGUI", [&]() {
        if (product_ != nullptr)
            product_->EmptyEffectOperation();
        if (fullEdition_)
            InitProcessingActivePresetsGUI();
    });
}

void NuAudioEffectPluginToAudioPluginAdapter::OnProcessingInitialised() {
    InitProcessingGUI();
}

// Takes the longest block from the host's information. Without that information the earlier length
// stays in force, and the result is true in either case.
bool NuAudioEffectPluginToAudioPluginAdapter::UpdateMaxBufferSize() {
    NuGuardBoundary("NuAudioEffectPluginToAudioPluginAdapter::UpdateMaxBufferSize", [&]() {
        if (host_ == nullptr || host_->GetInformation() == nullptr)
            return;
        const int32_t longest = host_->GetInformation()->maximumBlockLength;
        // A host that reports 0 or a negative length gets 1, so the sub-block maximum derived from
        // this is never below one sample through the host's doing.
        maxBlockLength_ = longest < 1 ? 1 : longest;
    });
    return true;
}

// --- One host block

void NuAudioEffectPluginToAudioPluginAdapter::BeginHostBlock(float** inputs, float** outputs, int32_t sampleCount,
                                                             bool replacing) {
    (void)inputs;
    (void)outputs;
    (void)sampleCount;
    (void)replacing;
    // Cleared for every host block, so a ramp from the previous block cannot keep the short
    // sub-blocks going.
    rampRunning_ = false;
    if (fullEdition_)
        rampRunning_ = RunMultiParameterSwitches();
    // Only a running ramp needs the fine steps. With maxBlockLength_ 512 and maxLFOBlockSize_ 64
    // the maximum is 64 during a ramp and 512 otherwise; with maxBlockLength_ 32 it is 32 in both
    // cases.
    const int32_t limit = rampRunning_ ? maxLFOBlockSize_ : kNoSubBlockLimit;
    SetMaximumSubBlock(maxBlockLength_ < limit ? maxBlockLength_ : limit);
    SetInterpolationBlock(maxLFOBlockSize_);
}

void NuAudioEffectPluginToAudioPluginAdapter::BeginProcessingCall(int32_t sampleCount) {
    if (product_ == nullptr)
        return;
    // The hold has to be set before OnProcessingCall, since that call may itself lead to a
    // restart, which is collected just below.
    product_->HoldPathRestart(IsBypassCrossfadeHearingProcessing());
    product_->OnProcessingCall(sampleCount);
    // Also a switch made by the call's own changes, before its audio.
    if (product_->TakePathRestart())
        RequestProcessingRestart();
}

// Only asks: unlike TakePathRestart in BeginProcessingCall, this leaves a waiting restart in
// place.
bool NuAudioEffectPluginToAudioPluginAdapter::IsProcessingRestartWaiting() {
    return product_ != nullptr && product_->IsPathRestartWaiting();
}

void NuAudioEffectPluginToAudioPluginAdapter::OnProcessingStopped() {
    if (product_ != nullptr)
        product_->OnProcessingStopped();
}

// The start count is noted before the product restarts, and only while the compensation has a
// sound gain above 0; otherwise settlingStarts_ keeps its earlier value.
void NuAudioEffectPluginToAudioPluginAdapter::RestartBeyondPath() {
    if (GetGainCompensationState().soundGain > 0.0)
        settlingStarts_ = GetGainCompensationStarts();
    if (product_ != nullptr)
        product_->RestartProcessing();
}

// Fires on the rising edge only. Block values 0.0, 1.0, 1.0, 0.5, 1.0 request a step at the second
// and the last block; the held 1.0 does nothing, and the drop to 0.5 arms the trigger again.
void NuAudioEffectPluginToAudioPluginAdapter::CheckPresetTrigger(NuPluginParameterDefinition& trigger,
                                                                 int32_t step) {
    // processingValue holds the value of the previous block.
    if (trigger.processingValue < kPresetTriggerThreshold && trigger.value >= kPresetTriggerThreshold)
        RequestPresetStep(step);
    // Must come after the comparison, and in every block, or a held trigger would step through the
    // presets block after block.
    trigger.processingValue = trigger.value;
}

// The triggers are checked before the pending step is applied, so a step that they leave in
// pendingPresetStep_ can be loaded in this same block.
void NuAudioEffectPluginToAudioPluginAdapter::PrepareForProcessingOnce(float** inputs, float** outputs,
                                                                       int32_t sampleCount) {
    (void)inputs;
    (void)outputs;
    (void)sampleCount;
    NuGuardBoundary("NuAudioEffectPluginToAudioPluginAdapter::PrepareForProcessingOnce", [&]() {
        CheckPresetTrigger(presetTriggerPrevious_, -1);
        CheckPresetTrigger(presetTriggerNext_, 1);
        ApplyPendingPresetStep();
    });
}

void NuAudioEffectPluginToAudioPluginAdapter::ApplyPendingPresetStep() {
    // A cheap look first: blocks without a pending step never touch the mutex.
    if (pendingPresetStep_.load(std::memory_order_acquire) == 0)
        return;
    // The audio thread holds B: it may only try the editor mutex, never
    // wait for it. A busy mutex leaves the step for a later block.
    if (setUpLock_.Lock(0) != 0)
        return;
    try {
        // Taking and clearing the step in one operation means that it is loaded once. The value is
        // tested again because it may have changed since the first look.
        const int32_t step = pendingPresetStep_.exchange(0, std::memory_order_acq_rel);
        if (step != 0)
            presetManager_.LoadAdjacentPreset(presetManager_.GetEditorControl(), step);
    } catch (...) {
        // The mutex was taken by hand, so a failing preset load must give it back here before the
        // exception travels on.
        setUpLock_.Unlock();
        throw;
    }
    setUpLock_.Unlock();
}

// With a windows object the step goes through the event queue and OnPresetStep. Without one it
// waits in pendingPresetStep_ for ApplyPendingPresetStep; there is one slot, so a later request
// replaces one not yet taken.
void NuAudioEffectPluginToAudioPluginAdapter::RequestPresetStep(int32_t step) {
    if (step == 0)
        return;
    if (NuGetWindows() != nullptr) {
        NuOnItemParams<int32_t> record;
        record.sender = this;
        record.item = step;
        if (presetStepEvent_.Queue(NuGetEventProcessor(), record))
            NuSetEventsPending();
        return;
    }
    pendingPresetStep_.store(step, std::memory_order_release);
}

void NuAudioEffectPluginToAudioPluginAdapter::OnPresetStep(NuOnItemParams<int32_t>* params) {
    if (params == nullptr || params->item == 0)
        return;
    NuGuardBoundary("NuAudioEffectPluginToAudioPluginAdapter::OnPresetStep", [&]() {
        presetManager_.LoadAdjacentPreset(presetManager_.GetEditorControl(), params->item);
    });
}

// Writes zeros to the path's output channels, at most kBusStride of them, and skips channels
// without a buffer.
void NuAudioEffectPluginToAudioPluginAdapter::SilenceOutputs(float** outputs, int32_t sampleCount) {
    if (outputs == nullptr || sampleCount <= 0)
        return;
    int32_t channels = GetCachedPathOutputChannels();
    if (channels > kBusStride)
        channels = kBusStride;
    for (int32_t c = 0; c < channels; ++c)
        if (outputs[c] != nullptr)
            std::memset(outputs[c], 0, sizeof(float) * static_cast<size_t>(sampleCount));
}

// Without a product the block is silence. Otherwise input preparation, product and output metering
// run in that order, because the output meters read what the product has just written.
void NuAudioEffectPluginToAudioPluginAdapter::Process(float** inputs, float** outputs, int32_t sampleCount) {
    if (product_ == nullptr) {
        SilenceOutputs(outputs, sampleCount);
        return;
    }
    NuGuardBoundary("NuAudioEffectPluginToAudioPluginAdapter::Process", [&]() {
        try {
            PrepareForProcessingInput(inputs, sampleCount);
            product_->SetOfflineProcessing(IsOfflineProcessing());
            product_->CheckPendingReset();
            // No sound can ask the compensation for less than the path's
            // largest gain gives: a bound for a sound it knows nothing of.
            // The path's copy beside it tells any onset what its input gets
            // through the path.
            NuAudioPluginGainCompensationState& compensation = GetGainCompensationState();
            const bool wanted = GetGainCompensationActive();
            // The wish is passed on before the product runs, and the resulting gain is read after
            // it.
            product_->WantLargestGain(wanted);
            product_->Process(&blockRecord_, inputs, outputs, sampleCount);
            const double largest = product_->GetLargestGain();
            // The reciprocal of the largest gain: 4.0 gives a lowest gain of 0.25. A largest gain
            // of 0 gives 0, which also avoids the division.
            compensation.lowestGain = largest > 0.0 ? 1.0 / largest : 0.0;
            // The path's copy beside it, at the compensation's own rate (an
            // oversampled path runs at another), with the output gain that
            // the largest gain holds.
            NuPathEnergyModel* model = wanted && largest > 0.0 ? product_->GetPathModel() : nullptr;
            if (model != nullptr && model->GetSampleRate() == compensation.sampleRate && model->GetLargest() > 0.0) {
                model->AdvanceGramian();
                compensation.pathModel = model;
                // Scales the model to the gain measured for the block: a largest gain of 4.0
                // against the model's 2.0 gives 2.0. The model was checked to be above 0, so the
                // division is defined. The pointer stored beside it is borrowed from the product
                // and is not freed here.
                compensation.pathScale = largest / model->GetLargest();
            } else {
                compensation.pathModel = nullptr;
            }
        } catch (const NuException&) {
            NoteFailedBlock();
            throw;
        }
        // Outside the try block, so trouble in the output meters is not noted as a failed audio
        // block.
        NuGuardBoundary("NuAudioEffectPluginToAudioPluginAdapter::PrepareForProcessing",
                        [&]() { PrepareForProcessing(outputs, sampleCount); });
    });
}

void NuAudioEffectPluginToAudioPluginAdapter::PrepareForProcessingInput(float** inputs, int32_t sampleCount) {
    NuGuardBoundary("NuAudioEffectPluginToAudioPluginAdapter::PrepareForProcessing", [&]() {
        if (transportNeeded_)
            GetTransportInfo(transport_);
        if (fullEdition_)
            NuMultiParameter::ProcessSubBlocks(multiParameters_, kMultiParameterCount, sampleCount);
        if (meters_ && meters_->invalidator.IsActive())
            FeedInputMeters(inputs, sampleCount);
    });
}

// Meters show a window of channels. With firstChannel 2 and channelCount 2, channel 3 goes to
// meter index 1, while channels 0, 1 and 4 are skipped. The clamp to kBusStride keeps main
// channels from running into the side-chain pointers, which start at that offset.
void NuAudioEffectPluginToAudioPluginAdapter::FeedInputMeters(float** inputs, int32_t sampleCount) {
    MeterGroup& group = *meters_;
    const MeterFeeding feeding(group);
    const int32_t first = group.firstChannel.load(std::memory_order_relaxed);
    const int32_t shown = group.channelCount.load(std::memory_order_relaxed);
    int32_t channels = GetCachedPathInputChannels();
    if (channels > kBusStride)
        channels = kBusStride;
    NuAdapterMeter* input = feeding.slots[kInputMeter];
    for (int32_t c = 0; c < channels; ++c) {
        const int32_t index = c - first;
        if (input == nullptr || index < 0 || index >= shown)
            continue;
        input->SetLevel(index, PeakOf(inputs != nullptr ? inputs[c] : nullptr, sampleCount), sampleCount);
    }
    NuAdapterMeter* sideChain = feeding.slots[kSideChainMeter];
    if (sideChain == nullptr || NuAudioPlugin::GetInputBusCount() != 2)
        return;
    // The qualified call above asks the base class, this one the adapter itself. If only the base
    // class counts two buses, the side-chain meter is still fed, but with 0, and the side-chain
    // buffers are not read.
    const bool sideChainAllowed = GetInputBusCount() == 2;
    for (int32_t c = 0; c < channels; ++c) {
        const int32_t index = c - first;
        if (index < 0 || index >= shown)
            continue;
        const double peak =
            sideChainAllowed && inputs != nullptr ? PeakOf(inputs[c + kBusStride], sampleCount) : 0.0;
        sideChain->SetLevel(index, peak, sampleCount);
    }
}

void NuAudioEffectPluginToAudioPluginAdapter::PrepareForProcessing(float** outputs, int32_t sampleCount) {
    if (!meters_ || !meters_->invalidator.IsActive() || outputs == nullptr)
        return;
    MeterGroup& group = *meters_;
    const MeterFeeding feeding(group);
    const int32_t first = group.firstChannel.load(std::memory_order_relaxed);
    const int32_t shown = group.channelCount.load(std::memory_order_relaxed);
    int32_t channels = GetCachedPathOutputChannels();
    if (channels > kBusStride)
        channels = kBusStride;
    NuAdapterMeter* output = feeding.slots[kOutputMeter];
    // The product's meter takes its level from blockRecord_, which the product received in
    // Process, not from the samples. It is fed even for a channel without an output buffer.
    NuAdapterMeter* product = productMeter_ ? feeding.slots[kProductMeterKind] : nullptr;
    for (int32_t c = 0; c < channels; ++c) {
        const int32_t index = c - first;
        if (index < 0 || index >= shown)
            continue;
        if (output != nullptr && outputs[c] != nullptr)
            output->Measure(index, outputs[c], sampleCount);
        if (product != nullptr)
            product->SetLevel(index, blockRecord_.gainReduction[c], sampleCount);
    }
}

void NuAudioEffectPluginToAudioPluginAdapter::EndHostBlock(float** inputs, float** outputs, int32_t sampleCount,
                                                           bool replacing) {
    (void)inputs;
    (void)outputs;
    (void)sampleCount;
    (void)replacing;
    if (meters_ && meters_->invalidator.IsActive()) {
        const MeterFeeding feeding(*meters_);
        for (NuAdapterMeter* meter : feeding.slots)
            if (meter != nullptr)
                meter->Commit();
        // One redraw request after all meters have committed, so the display does not show a
        // mixture of old and new levels on its account.
        meters_->invalidator.InvalidateWhole();
    }
    // Every host block starts with neutral product meter values.
    blockRecord_.ResetChannelGains();
}

void NuAudioEffectPluginToAudioPluginAdapter::ProcessUpdate() {
    NuGuardBoundary("NuAudioEffectPluginToAudioPluginAdapter::ProcessUpdate", [&]() {
        if (product_ != nullptr && editor_ != nullptr)
            product_->ProcessUpdate();
    });
}

// False means that there is no host information or no parameter marked as output gain. True means
// that such a parameter exists, even if the factor allowed no correction.
bool NuAudioEffectPluginToAudioPluginAdapter::ApplyOutputGainCorrection(const double* factor) {
    if (host_ == nullptr || host_->GetInformation() == nullptr)
        return false;
    NuArray<NuPluginParameterDefinition>& records = host_->GetInformation()->parameters;
    NuPluginParameterDefinition* gain = nullptr;
    for (int32_t i = 0; i < records.GetCount() && gain == nullptr; ++i)
        if ((records[i].flags3 & kOutputGainFlag) != 0)
            gain = &records[i];
    if (gain == nullptr)
        return false;
    // Until the first measured block the factor is 0: no correction then.
    if (factor == nullptr || !std::isfinite(*factor) || !(*factor > 0.0))
        return true;
    // The factor is linear and the parameter is in decibels: a factor of 0.5 adds about -6.02, so
    // a gain of 3 becomes about -3.02, before it is held between the parameter's minimum and
    // maximum.
    double value = gain->value + 20.0 * std::log10(*factor);
    if (value < gain->minimum)
        value = gain->minimum;
    if (value > gain->maximum)
        value = gain->maximum;
    gain->value = value;
    if (NuControl* editor = GetEditor())
        editor->Relayout();
    return true;
}

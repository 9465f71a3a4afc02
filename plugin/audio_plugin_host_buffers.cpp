#include <cmath>
#include <cstring>

#include "audio/sample_guard.h"
#include "core/exception.h"
#include "plugin/audio_plugin.h"
#include "plugin/parameters/parameter_special.h"
#include "primitives/dispatch/catalogue.h"

namespace {

constexpr float kDenormalOffset = 1.0e-15f;
constexpr double kPi = 3.14159265358979323846;
// A host sample beyond this (+120 dBFS) is bounded here so that no filter,
// queue or analyser of the path overflows; one that is not finite is no
// audio and plays as silence.
constexpr float kInputCeiling = 1.0e6f;

[[noreturn]] void ThrowLockFailure() {
    throw NuException(NuTranslate(NuString("Could not acquire mutex.")), kNuErrorGeneral);
}

void ZeroSamples(float* x, int32_t n) noexcept {
    if (x != nullptr && n > 0)
        std::memset(x, 0, sizeof(float) * static_cast<size_t>(n));
}

void CopySamples(float* destination, const float* source, int32_t n) noexcept {
    if (destination != source && n > 0)
        std::memmove(destination, source, sizeof(float) * static_cast<size_t>(n));
}

// The last word on what leaves the plug-in, after the gain compensation and
// the downsampling, which may lift a bounded output past the ceiling again.
void ClampOutputs(float** outputs, int32_t buses, int32_t channels, int32_t n) noexcept {
    for (int32_t b = 0; b < buses; ++b)
        for (int32_t c = 0; c < channels; ++c)
            NuClampSamples(outputs[b * NuAudioPlugin::kBusStride + c], n);
}

}  // namespace

void NuAudioPlugin::ProcessHostBuffers(float** inputs, float** outputs, int32_t sampleCount, bool replacing) {
    if (outputs == nullptr || sampleCount <= 0)
        return;
    bool holdsA = false;
    bool holdsB = false;
    ParameterSpecialMainBase::ProcessingThreadScope processingThread;
    try {
        if (processingLock_.Lock(0) != 0)
            ThrowLockFailure();
        holdsA = true;
        if (stateLock_.Lock(-1) != 0)
            ThrowLockFailure();
        holdsB = true;
        // What was handed to this call is made first (a mode switch among
        // it asks for the restart), then the restart, before any input of
        // the call is queued.
        BeginProcessingCall(sampleCount);
        // A stop's mark and a mode switch's may both be in: the whole path.
        const uint32_t restart = restartPending_.exchange(0u, std::memory_order_acq_rel);
        if (restart != 0u) {
            try {
                RestartPath((restart & kRestartBypassLines) != 0u);
            } catch (...) {
                // The block is silence; the next call restarts again.
                restartPending_.fetch_or(restart, std::memory_order_release);
                throw;
            }
        }
        if (specialValuesPending_.exchange(false, std::memory_order_acq_rel)) {
            for (int32_t i = 0; i < automationAdapters_.GetCount(); ++i)
                if (auto* special = dynamic_cast<ParameterSpecialMainBase*>(automationAdapters_[i]))
                    special->ApplyPendingValues();
        }
        if (preparedBlockSize_ > 0 && sampleCount > preparedBlockSize_)
            ProcessHostBlockInPieces(inputs, outputs, sampleCount, replacing);
        else
            ProcessLockedHostBlock(inputs, outputs, sampleCount, replacing);
    } catch (const NuException&) {
        NoteFailedBlock();
        // Silence for this block in every channel of the main bus, the
        // path's and those beyond it; only the first channels-per-bus
        // pointers of a run are the host's.
        const int32_t perBus = channelsPerBus_ > kBusStride ? kBusStride : channelsPerBus_;
        for (int32_t c = 0; c < perBus; ++c)
            ZeroSamples(outputs[c], sampleCount);
    }
    if (holdsB)
        stateLock_.Unlock();
    if (holdsA)
        processingLock_.Unlock();
}

void NuAudioPlugin::ProcessLockedHostBlock(float** inputs, float** outputs, int32_t sampleCount, bool replacing) {
    const int32_t n = sampleCount;
    const int32_t pathIn = pathInputChannels_ < kBusStride ? pathInputChannels_ : kBusStride;
    const int32_t pathOut = pathOutputChannels_ < kBusStride ? pathOutputChannels_ : kBusStride;
    const int32_t maxPath = pathIn > pathOut ? pathIn : pathOut;
    const int32_t inBuses = inputs != nullptr ? ClampBusCount(GetInputBusCount()) : 0;
    const int32_t outBuses = ClampBusCount(GetOutputBusCount());

    if (outputs[0] == nullptr)
        return;
    if (inBuses > 0)
        FixAudioBuffers(inputs, hostInputChannels_, inBuses, true, n);
    FixAudioBuffers(outputs, hostOutputChannels_, outBuses, false, n);
    // A path wider than the bus (more channels requested than the layout
    // has) writes its extra channels into the discard buffer, never through
    // the unused pointers of a run.
    const int32_t perBus = channelsPerBus_ < 1 ? 1 : (channelsPerBus_ > kBusStride ? kBusStride : channelsPerBus_);
    if (maxPath > perBus) {
        discardOutputBuffer_.Grow(n);
        for (int32_t b = 0; b < outBuses; ++b)
            for (int32_t c = perBus; c < maxPath; ++c)
                outputs[b * kBusStride + c] = discardOutputBuffer_.GetData();
    }

    // From here on only the copies are read, and the product may write them.
    float** in = nullptr;
    if (inputs != nullptr) {
        CopyHostInputs(inputs, inBuses, pathIn, maxPath, n);
        in = inputCopyPointers_;
    }

    // The input a latency ago, kept current in every block, so that the
    // bypass always plays what came in then and never what a delay line
    // kept from an earlier bypass.
    const int32_t common = inBuses < outBuses ? inBuses : outBuses;
    const bool bypassed = GetBypass();
    if (bypassFadeSnaps_) {
        // A stream's first block has no sound to fade from.
        bypassFade_ = bypassed ? 0 : bypassFadeLength_;
    } else if (bypassFadeToDry_ && bypassed) {
        // The processed side restarted alone: fading from it would dip.
        bypassFade_ = 0;
    }
    bypassFadeSnaps_ = false;
    bypassFadeToDry_ = false;
    // A restart of the processed side that waits would cut what the
    // crossfade hears of it: the crossfade turns to the dry input and the
    // restart finds it there (IsBypassCrossfadeHearingProcessing).
    const bool towardDry =
        bypassed || (bypassFade_ < bypassFadeLength_ && IsProcessingRestartWaiting());
    // The gain compensation measures and scales what the path plays, never
    // what an accumulating call's buffer held before.
    const bool processedAlone = !towardDry && bypassFade_ >= bypassFadeLength_;
    const bool direct = processedAlone && (replacing || !gainCompensationActive_);
    DelayBypassInputs(in, common, pathOut, n, !direct);
    PassBeyondPath(inputs, outputs, common, outBuses, pathOut, n, replacing);
    if (direct) {
        ProcessPath(in, outputs, n, replacing);
        bypassFadeState_.store(kFadeHearsProcessing, std::memory_order_release);
        return;
    }
    // Bypassed, the processing goes on beside the delayed input, so that
    // what it holds is always the present input and it can take over at
    // once; bypass off and on cross between the two. An accumulating call
    // adds what it plays (processed alone too, with the compensation on).
    float* processed[kMaxPositions];
    for (int32_t p = 0; p < kMaxPositions; ++p)
        processed[p] = nullptr;
    const int32_t maxBuses = inBuses > outBuses ? inBuses : outBuses;
    for (int32_t b = 0; b < maxBuses; ++b)
        for (int32_t c = 0; c < maxPath; ++c) {
            NuSampleArray& buffer = workBuffers_[b * kBusStride + c];
            if (buffer.GetSize() < n)
                buffer.Grow(n);
            processed[b * kBusStride + c] = buffer.GetData();
        }
    ProcessPath(in, processed, n, true);
    MixBypass(in, outputs, processed, common, outBuses, pathOut, n, towardDry, replacing);
    bypassFadeState_.store((bypassFade_ > 0 ? kFadeHearsProcessing : 0u) |
                               (bypassFade_ < bypassFadeLength_ ? kFadeShortOfProcessing : 0u),
                           std::memory_order_release);
}

void NuAudioPlugin::DelayBypassInputs(float** in, int32_t common, int32_t pathOut, int32_t n, bool dryNeeded) {
    for (int32_t b = 0; b < common; ++b) {
        for (int32_t c = 0; c < pathOut; ++c) {
            const int32_t p = b * kBusStride + c;
            const float* source = in[p];
            if (source == nullptr)
                continue;
            NuArrayQueue<float>& line = bypassDelayLines_[p];
            const bool delays = bypassLatency_ > 0 && line.GetCount() > 0;
            if (!dryNeeded) {
                // The line takes the block; what it gives back is not heard.
                if (delays) {
                    line.Push(source, n);
                    line.Discard(n);
                }
                continue;
            }
            NuSampleArray& dry = bypassDry_[p];
            if (dry.GetSize() < n)
                dry.Grow(n);
            if (delays)
                line.Delay(dry.GetData(), source, n);
            else
                CopySamples(dry.GetData(), source, n);
        }
    }
}

void NuAudioPlugin::PassBeyondPath(float** inputs, float** outputs, int32_t common, int32_t outBuses,
                                   int32_t pathOut, int32_t sampleCount, bool replacing) {
    const int32_t n = sampleCount;
    const int32_t perBus = channelsPerBus_ > kBusStride ? kBusStride : channelsPerBus_;
    for (int32_t b = 0; b < outBuses; ++b) {
        float** out = outputs + b * kBusStride;
        for (int32_t c = pathOut; c < perBus; ++c) {
            const int32_t p = b * kBusStride + c;
            // A buffer given twice in a bus plays its first channel.
            float* destination = out[c];
            for (int32_t e = 0; e < c && destination != nullptr; ++e)
                if (out[e] == destination)
                    destination = nullptr;
            const float* source = b < common ? inputs[p] : nullptr;
            if (source == nullptr) {
                if (replacing)
                    ZeroSamples(destination, n);
                continue;
            }
            NuArrayQueue<float>& line = bypassDelayLines_[p];
            const bool delays = bypassLatency_ > 0 && line.GetCount() > 0;
            if (destination == nullptr) {
                if (delays) {
                    line.Push(source, n);
                    line.Discard(n);
                }
                continue;
            }
            float* played = destination;
            if (!replacing) {
                NuSampleArray& dry = bypassDry_[p];
                if (dry.GetSize() < n)
                    dry.Grow(n);
                played = dry.GetData();
            }
            if (delays)
                line.Delay(played, source, n);
            else
                CopySamples(played, source, n);
            NuBoundInputSamples(played, n, kInputCeiling);
            if (!replacing)
                NuVectorAddInPlace(played, destination, n);
        }
    }
}

void NuAudioPlugin::MixBypass(float* const* in, float** outputs, float* const* processed, int32_t common,
                              int32_t outBuses, int32_t pathOut, int32_t n, bool towardDry, bool replacing) {
    const int32_t from = bypassFade_;
    const int32_t length = bypassFadeLength_;
    for (int32_t b = 0; b < outBuses; ++b) {
        for (int32_t c = 0; c < pathOut; ++c) {
            const int32_t p = b * kBusStride + c;
            float* destination = outputs[p];
            if (destination == nullptr)
                continue;
            // An output bus without an input bus is silent when bypassed.
            if (b < common && in[p] == nullptr)
                continue;
            const float* dry = b < common ? bypassDry_[p].GetData() : nullptr;
            // The accumulating call adds what it plays to the host's buffer.
            if (towardDry && from == 0) {
                // The dry input alone through the whole block.
                if (!replacing) {
                    if (dry != nullptr)
                        NuVectorAddInPlace(dry, destination, n);
                } else if (dry != nullptr) {
                    CopySamples(destination, dry, n);
                } else {
                    ZeroSamples(destination, n);
                }
                continue;
            }
            const float* wet = processed[p];
            int32_t fade = from;
            for (int32_t i = 0; i < n; ++i) {
                fade = towardDry ? (fade > 0 ? fade - 1 : 0) : (fade < length ? fade + 1 : length);
                const float d = dry != nullptr ? dry[i] : 0.0f;
                const float w = wet != nullptr ? wet[i] : 0.0f;
                // Equal gains: the two are the same sound but for the bands.
                const float played =
                    fade == 0 ? d : (fade >= length ? w : d + BypassFadeGain(fade, length) * (w - d));
                destination[i] = replacing ? played : destination[i] + played;
            }
        }
    }
    const int32_t moved = n < length ? n : length;
    bypassFade_ = towardDry ? (from > moved ? from - moved : 0) : (from + moved < length ? from + moved : length);
}

float NuAudioPlugin::BypassFadeGain(int32_t fade, int32_t length) noexcept {
    return static_cast<float>(0.5 - 0.5 * std::cos(kPi * static_cast<double>(fade) / static_cast<double>(length)));
}

void NuAudioPlugin::ProcessPath(float** in, float** outputs, int32_t n, bool replacing) {
    const int32_t pathIn = pathInputChannels_ < kBusStride ? pathInputChannels_ : kBusStride;
    const int32_t pathOut = pathOutputChannels_ < kBusStride ? pathOutputChannels_ : kBusStride;
    const int32_t inBuses = in != nullptr ? ClampBusCount(GetInputBusCount()) : 0;
    const int32_t outBuses = ClampBusCount(GetOutputBusCount());
    const int32_t maxBuses = inBuses > outBuses ? inBuses : outBuses;

    BeginHostBlock(in, outputs, n, replacing);

    if (gainCompensationActive_) {
        if (inBuses > 0)
            gainCompensation_.AGCAnalyseInput(in, n, pathIn);
        else
            gainCompensation_.AGCSetFixedInputLevel();
    }

    const int32_t factor = oversamplingFactor_;
    if (factor >= 2 && in != nullptr) {
        zeroBuffer_.Grow(n);
        ZeroSamples(zeroBuffer_.GetData(), n);
        for (int32_t b = 0; b < maxBuses; ++b) {
            for (int32_t c = 0; c < pathOut; ++c) {
                const int32_t p = b * kBusStride + c;
                ProcessingState& state = GetProcessingState(p);
                {
                    NuLocker stateGuard(&stateLock_, -1);
                    if (state.factor != factor) {
                        state.factor = factor;
                        state.ResetFilters();
                    }
                    if (state.linearPhaseResampling != linearPhaseResampling_) {
                        state.linearPhaseResampling = linearPhaseResampling_;
                        state.ResetFilters();
                    }
                    if (state.rate != hostSampleRate_) {
                        state.rate = hostSampleRate_;
                        state.ResetFilters();
                    }
                }
                // A position without an input buffer reads silence.
                const float* source = b < inBuses && in[p] != nullptr ? in[p] : zeroBuffer_.GetData();
                state.Upsample(source, n);
                workInputPointers_[p] = state.upsampledInput.GetData();
                workOutputPointers_[p] = state.output.GetData();
            }
        }
        ProcessChannelsAndBlocks(workInputPointers_, workOutputPointers_, factor * n);
        for (int32_t c = 0; c < pathOut; ++c) {
            if (outputs[c] != nullptr)
                GetProcessingState(c).Downsample(outputs[c], n, !replacing);
        }
        const float clip = static_cast<float>(GetOutputClipLevel());
        if (clip >= 0.0f) {
            for (int32_t c = 0; c < pathOut; ++c) {
                float* x = outputs[c];
                if (x == nullptr)
                    continue;
                for (int32_t i = 0; i < n; ++i)
                    x[i] = x[i] < -clip ? -clip : (x[i] > clip ? clip : x[i]);
            }
        }
    } else if (replacing) {
        ProcessChannelsAndBlocks(in, outputs, n);
    } else {
        EnsureChannelBuffers(n);
        ProcessChannelsAndBlocks(in, workInputPointers_, n);
        for (int32_t b = 0; b < outBuses; ++b) {
            for (int32_t c = 0; c < pathOut; ++c) {
                const int32_t p = b * kBusStride + c;
                if (outputs[p] != nullptr && workInputPointers_[p] != nullptr)
                    NuVectorAddInPlace(workInputPointers_[p], outputs[p], n);
            }
        }
    }

    if (gainCompensationActive_)
        gainCompensation_.AGCApplyOutput(outputs, n, pathOut);
    ClampOutputs(outputs, outBuses, pathOut, n);

    EndHostBlock(in, outputs, n, replacing);
}

void NuAudioPlugin::ProcessHostBlockInPieces(float** inputs, float** outputs, int32_t sampleCount,
                                            bool replacing) {
    // A host that sends more than it declared is served without growing a
    // buffer: as if it had sent the block in pieces of the prepared length.
    const int32_t piece = preparedBlockSize_;
    const int32_t perBus = channelsPerBus_ < 1 ? 1 : (channelsPerBus_ > kBusStride ? kBusStride : channelsPerBus_);
    const int32_t inBuses = inputs != nullptr ? ClampBusCount(GetInputBusCount()) : 0;
    const int32_t outBuses = ClampBusCount(GetOutputBusCount());
    const double start = songPosition;
    const double quartersPerSample = tempo / (hostSampleRate_ * 60.0);
    // Only the host's pointers of each run are carried over, as the block
    // body reads them; it repairs its own copy of the arrays.
    float* in[kMaxPositions];
    float* out[kMaxPositions];
    auto offset = [perBus](float** to, float** from, int32_t buses, int32_t done) {
        for (int32_t p = 0; p < kMaxPositions; ++p)
            to[p] = nullptr;
        for (int32_t b = 0; b < buses; ++b)
            for (int32_t k = 0; k < perBus; ++k) {
                float* channel = from[b * kBusStride + k];
                to[b * kBusStride + k] = channel != nullptr ? channel + done : nullptr;
            }
    };
    for (int32_t done = 0; done < sampleCount; done += piece) {
        const int32_t length = sampleCount - done < piece ? sampleCount - done : piece;
        if (inputs != nullptr)
            offset(in, inputs, inBuses, done);
        offset(out, outputs, outBuses < 1 ? 1 : outBuses, done);
        if (advanceSongPosition_)
            songPosition = start + static_cast<double>(done) * quartersPerSample;
        ProcessLockedHostBlock(inputs != nullptr ? in : nullptr, out, length, replacing);
    }
}

void NuAudioPlugin::CopyHostInputs(float** inputs, int32_t inBuses, int32_t pathIn, int32_t maxPath,
                                   int32_t sampleCount) {
    const int32_t n = sampleCount;
    for (int32_t p = 0; p < kMaxPositions; ++p)
        inputCopyPointers_[p] = nullptr;
    for (int32_t b = 0; b < inBuses; ++b) {
        const int32_t first = b * kBusStride;
        for (int32_t c = 0; c < maxPath; ++c) {
            const int32_t p = first + c;
            const float* source = c < channelsPerBus_ ? inputs[p] : nullptr;
            // A host pointer given twice in a bus keeps one copy, so the
            // channel modes still see the channels as the same buffer.
            bool shared = false;
            for (int32_t e = 0; e < c && source != nullptr; ++e) {
                if (e < channelsPerBus_ && inputs[first + e] == source) {
                    inputCopyPointers_[p] = inputCopyPointers_[first + e];
                    shared = true;
                    break;
                }
            }
            if (shared)
                continue;
            inputCopies_[p].Grow(n);
            float* copy = inputCopies_[p].GetData();
            if (source == nullptr) {
                ZeroSamples(copy, n);
            } else if (c < pathIn) {
                for (int32_t i = 0; i < n; ++i)
                    copy[i] = source[i] + kDenormalOffset;
                NuBoundInputSamples(copy, n, kInputCeiling);
            } else {
                std::memcpy(copy, source, sizeof(float) * static_cast<size_t>(n));
                NuBoundInputSamples(copy, n, kInputCeiling);
            }
            inputCopyPointers_[p] = copy;
        }
    }
}

void NuAudioPlugin::FixAudioBuffers(float** channels, int32_t hostChannels, int32_t busCount, bool isInput,
                                    int32_t sampleCount) {
    NuGuardBoundary("NuAudioPlugin::FixAudioBuffers", [&]() {
        if (hostChannels == 0 || channels == nullptr)
            return;
        const int32_t n = sampleCount < 0 ? 0 : sampleCount;
        NuSampleArray& spareArray = isInput ? silentInputBuffer_ : discardOutputBuffer_;
        spareArray.Grow(n);
        // Cleared every block: the mono copy below may have filled it before.
        if (isInput)
            ZeroSamples(spareArray.GetData(), n);
        float* spare = spareArray.GetData();
        const int32_t perBus = channelsPerBus_ < 1 ? 1 : (channelsPerBus_ > kBusStride ? kBusStride : channelsPerBus_);
        const int32_t buses = ClampBusCount(busCount);
        for (int32_t b = 0; b < buses; ++b) {
            float** bus = channels + b * kBusStride;
            if (bus[0] == nullptr) {
                for (int32_t k = 0; k < perBus; ++k)
                    bus[k] = spare;
            } else if (hostChannels < 1 || hostChannels >= perBus) {
                for (int32_t k = 1; k < perBus; ++k)
                    if (bus[k] == nullptr)
                        bus[k] = bus[k - 1];
            } else {
                for (int32_t k = 1; k < hostChannels; ++k)
                    if (bus[k] == nullptr)
                        bus[k] = bus[k - 1];
                for (int32_t k = hostChannels; k < perBus; ++k)
                    bus[k] = spare;
                if (isInput && hostChannels == 1 && perBus == 2 && n > 0)
                    std::memcpy(spare, bus[0], sizeof(float) * static_cast<size_t>(n));
            }
        }
    });
}

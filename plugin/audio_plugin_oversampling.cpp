/*
 * Moves audio between the host's rate and a whole multiple of it, and sizes everything that
 * depends on rate, channel mode and latency. Upsample fills upsampledInput and clears output; once
 * output has been written, Downsample filters it in place and keeps one sample in every factor.
 * InitProcessing settles channel counts first, then the per-position resampler states, then
 * latencies, then delay lines, because each stage reads the results of the one before.
 * PrepareBlockBuffers runs last and reserves room from those results, so that later blocks find
 * their memory ready.
 */
#include <cstring>

#include "audio/oversampling_filters.h"
#include "core/exception.h"
#include "core/lock.h"
#include "plugin/audio_plugin.h"
#include "primitives/dispatch/catalogue.h"

namespace {

// Added to every transform value so that silence gives numbers of this size instead of denormals,
// which many processors handle slowly. Float denormals begin near 1e-38, far below this, while
// 1e-15 is itself far below audibility.
constexpr float kFloor = 1e-15f;

// Overlap-add convolution of n samples (in place) with the filter's
// transformed taps. The result queue starts one block ahead, so the n
// samples taken at the end are always there.
template <int32_t MaxTaps, int32_t TransformSize, int32_t BlockSize>
void ConvolveBlocks(NuFIRLowPass<MaxTaps, TransformSize>& filter, NuFIRBlockQueues<BlockSize>& queues,
                    float* samples, int32_t n) {
    // With exactly two blocks per transform, what spills past a block is one block long, so a
    // single saved tail is enough.
    static_assert(TransformSize == 2 * BlockSize, "the transform covers a block and its tail");
    if (n <= 0)
        return;
    // Input gathers until a whole block is there. With a BlockSize of 1024 and calls of 300
    // samples, the first three calls transform nothing; the fourth reaches 1200, transforms one
    // block and leaves 176 waiting.
    queues.input.Push(samples, n);
    if (queues.input.GetCount() >= BlockSize) {
        // This buffer is scratch shared by the up and down directions of one state; only the
        // queues carry anything from call to call.
        filter.buffer.Grow(TransformSize);
        float* block = filter.buffer.GetData();
        while (queues.input.GetCount() >= BlockSize) {
            queues.input.Pop(block, BlockSize);
            // The zeroed upper half gives the convolution's tail somewhere to go. Without it the
            // circular product would wrap the tail onto the start of the block.
            std::memset(block + BlockSize, 0, sizeof(float) * BlockSize);
            NuFFTForwardReal(block, filter.spec, filter.workBuffer);
            NuVectorAddConstInPlace(kFloor, block, TransformSize);
            // In the packed real spectrum the first two floats are separate real bins, so each
            // gets a plain multiplication. The other BlockSize - 1 bins are complex pairs: 2 + 2 *
            // (BlockSize - 1) floats make up TransformSize.
            block[0] *= filter.kernel[0];
            block[1] *= filter.kernel[1];
            NuVectorMulComplex(block + 2, filter.kernel + 2, block + 2, BlockSize - 1);
            NuFFTInverseReal(block, filter.spec, filter.workBuffer);
            // Despite its name, queues.zeros holds the tail of the previous block. It must be
            // added here before the copy below replaces it with this block's tail.
            NuVectorAddInPlace(queues.zeros, block, BlockSize);
            queues.output.Push(block, BlockSize);
            std::memcpy(queues.zeros, block + BlockSize, sizeof(float) * BlockSize);
        }
    }
    queues.output.Pop(samples, n);
}

// Host block lengths the set-up prepares for: a host that declares a very
// short block still gets room for the shortest (its longer blocks are not
// cut into many pieces), and no declaration reserves more than the longest.
constexpr int32_t kShortestPreparedBlock = 1024;
constexpr int32_t kLongestPreparedBlock = 65536;
// Samples at the processing rate beyond which nothing is prepared.
constexpr int64_t kLongestPreparedHighBlock = int64_t{1} << 24;

}  // namespace

// Spreads the n input samples out with zeros between them, then low-passes the result to remove
// the spectral images the zeros create.
void NuAudioPluginProcessingState::Upsample(const float* in, int32_t n) {
    // The arrays keep the largest block's room: a shorter block must not
    // reallocate them on the audio thread.
    if (n <= 0) {
        upsampledInput.Grow(0);
        output.Grow(0);
        return;
    }
    const int32_t f = factor < 1 ? 1 : factor;
    const int32_t total = n * f;
    upsampledInput.Grow(total);
    output.Grow(total);
    float* up = upsampledInput.GetData();
    NuUpsampleZeroStuff(in, n, up, f);
    // Each filter keeps separate history for the two directions. Sharing one between Upsample and
    // Downsample would mix two unrelated signals.
    if (f >= 2) {
        if (!linearPhaseResampling)
            iirFilter.Process(iirUpStates, up, up, total);
        else if (highQuality)
            ConvolveBlocks(highQualityFilter, highQualityUp, up, total);
        else
            ConvolveBlocks(standardFilter, standardUp, up, total);
    }
    // A path that adds into output, or writes nothing to it, must not meet the previous block's
    // samples.
    std::memset(output.GetData(), 0, sizeof(float) * static_cast<size_t>(total));
}

// Filters output in place, so it can run only once for each Upsample; a second call would filter
// the same samples again and advance the filter history twice.
void NuAudioPluginProcessingState::Downsample(float* out, int32_t n, bool accumulate) {
    const int32_t f = factor < 1 ? 1 : factor;
    // Without an output large enough for n * f samples nothing is read, and out keeps what it
    // held.
    if (n <= 0 || output.GetSize() < n * f)
        return;
    const int32_t total = n * f;
    float* samples = output.GetData();
    if (f >= 2) {
        if (!linearPhaseResampling) {
            // The flag governs this direction only: Upsample runs the same filter regardless. With
            // it off, samples are picked unfiltered.
            if (iirFilteringEnabled)
                iirFilter.Process(iirDownStates, samples, samples, total);
        } else if (highQuality) {
            ConvolveBlocks(highQualityFilter, highQualityDown, samples, total);
        } else {
            ConvolveBlocks(standardFilter, standardDown, samples, total);
        }
    }
    // With a factor of 4 and n of 3, samples 0, 4 and 8 are taken. Accumulating adds them to what
    // out already holds.
    if (accumulate) {
        for (int32_t k = 0; k < n; ++k)
            out[k] += samples[k * f];
    } else {
        for (int32_t k = 0; k < n; ++k)
            out[k] = samples[k * f];
    }
}

// The delay of both linear-phase passes together, in host samples. The constants count samples at
// the processing rate, so a factor of 4 gives 6144 / 4 = 1536 or 1536 / 4 = 384. The recursive
// filter is reported as having no delay.
int32_t NuAudioPluginProcessingState::GetResamplerLatency() const noexcept {
    if (factor < 2 || !linearPhaseResampling)
        return 0;
    return (highQuality ? 6144 : 1536) / factor;
}

// ---- Processing set-up and latency of the plug-in base.

NuAudioPlugin::ProcessingState& NuAudioPlugin::GetProcessingState(int32_t position) {
    // Out-of-range positions fall on the first or last slot, so the reference returned is valid
    // for any argument, though such callers share that slot's state.
    const int32_t p = position < 0 ? 0 : (position >= kMaxPositions ? kMaxPositions - 1 : position);
    ProcessingStateSlot& slot = processingStates_[p];
    // States are created on first request. InitProcessing asks for every position in use, which
    // keeps this allocation out of the blocks.
    if (slot.state == nullptr) {
        slot.state = new ProcessingState();
        slot.owned = true;
    }
    return *slot.state;
}

// Brings a running line to a new length without dropping all its audio. A line of 100 samples with
// a target of 160 gets 60 zeros behind them; with a target of 40, 60 samples are discarded.
void NuAudioPlugin::TrimDelayLine(NuArrayQueue<float>& line, int32_t samples) {
    const int32_t target = samples < 0 ? 0 : samples;
    const int32_t count = line.GetCount();
    if (count < target) {
        line.PushZeros(target - count);
        return;
    }
    line.Discard(count - target);
}

// Unlike TrimDelayLine, forgets all earlier audio; a length of zero or less leaves the line empty.
void NuAudioPlugin::PrimeDelayLine(NuArrayQueue<float>& line, int32_t samples) {
    line.Clear();
    if (samples > 0)
        line.PushZeros(samples);
}

// Rebuilds the processing set-up from the requested settings. Code that needs both locks must take
// setUpLock_ before stateLock_, as here, or two threads could block each other.
void NuAudioPlugin::InitProcessing() {
    NuGuardBoundary("NuAudioPlugin::InitProcessing", [&]() {
        NuLocker setUp(&setUpLock_, -1);
        NuLocker state(&stateLock_, -1);
        // Prepared again below; a set-up that fails on the way leaves the
        // blocks to grow what they need.
        preparedBlockSize_ = 0;

        const int32_t factor = oversamplingFactor_ < 1 ? 1 : oversamplingFactor_;
        sampleRate = static_cast<double>(factor) * hostSampleRate_;

        // The mode indexes the two tables below, so anything outside them falls back to mode 0
        // first.
        const int32_t mode = requestedChannelMode_ < 0 || requestedChannelMode_ >= kChannelModeCount
                                 ? 0
                                 : requestedChannelMode_;
        effectiveChannelMode_ = mode;
        productChannels_ = kProductChannelsOfMode[mode];
        pathChannels_ = kPathChannelsOfMode[mode];
        if (mode == 7) {
            int32_t enabled = 0;
            for (int32_t c = 0; c < 8; ++c) {
                effectiveSurroundChannels_[c] = requestedSurroundChannels_[c];
                if (effectiveSurroundChannels_[c])
                    ++enabled;
            }
            enabledSurroundChannels_ = enabled;
            // A product cannot work on more channels than are enabled: with three enabled, the
            // count is at most 3.
            if (enabled < productChannels_)
                productChannels_ = enabled;
        }

        pathInputChannels_ = GetPathInputChannels();
        pathOutputChannels_ = GetPathOutputChannels();
        productInputChannels_ = GetProductInputChannels();
        productOutputChannels_ = GetProductOutputChannels();
        int32_t maxPath = pathInputChannels_ > pathOutputChannels_ ? pathInputChannels_ : pathOutputChannels_;
        // Positions are computed as bus * kBusStride + channel, so a wider path would run into the
        // next bus's slots.
        if (maxPath > kBusStride)
            maxPath = kBusStride;
        const int32_t perBus = channelsPerBus_ < 1 ? 1 : channelsPerBus_;
        // Whole buses only: with two channels per bus, five names make two buses.
        const int32_t inBuses = ClampBusCount(inputChannelNames_.GetCount() / perBus);
        const int32_t outBuses = ClampBusCount(outputChannelNames_.GetCount() / perBus);
        const int32_t maxBuses = inBuses > outBuses ? inBuses : outBuses;
        const int32_t commonBuses = inBuses < outBuses ? inBuses : outBuses;

        for (int32_t b = 0; b < maxBuses; ++b) {
            for (int32_t c = 0; c < maxPath; ++c) {
                ProcessingState& s = GetProcessingState(b * kBusStride + c);
                // stateLock_ is already held by this thread, so it has to be a lock that its owner
                // can take again.
                NuLocker again(&stateLock_, -1);
                if (s.factor != factor) {
                    s.factor = factor;
                    s.ResetFilters();
                }
                if (s.linearPhaseResampling != linearPhaseResampling_) {
                    s.linearPhaseResampling = linearPhaseResampling_;
                    s.ResetFilters();
                }
                if (s.rate != hostSampleRate_) {
                    s.rate = hostSampleRate_;
                    s.ResetFilters();
                }
                // Runs even when nothing changed, so no filter history from before the set-up
                // survives. By now the new factor, phase choice and rate are all in place.
                s.ResetFilters();
            }
        }

        // Counted at the processing rate, unlike bypassLatency_, because these lines delay
        // channels inside the oversampled path. When every path channel is enabled, none goes
        // round the product and no line is needed.
        channelModeLatency_ = 0;
        if (mode == 7) {
            if (enabledSurroundChannels_ != maxPath) {
                channelModeLatency_ = GetProcessingLatency();
                for (int32_t b = 0; b < maxBuses; ++b)
                    for (int32_t c = 0; c < maxPath; ++c)
                        PrimeDelayLine(surroundDelayLines_[b * kBusStride + c], channelModeLatency_);
            }
        } else if (productChannels_ < 2) {
            channelModeLatency_ = GetProcessingLatency();
            PrimeDelayLine(channelModeDelay_, channelModeLatency_);
        }

        // Converted to host samples. A path latency of 512 at factor 4 with the high-quality
        // linear-phase filter gives 128 + 1536 = 1664. State 0 supplies the resampler's share, so
        // this has to follow the loop that configures the states.
        int32_t latency = GetProcessingLatency() / factor;
        if (factor >= 2)
            latency += GetProcessingState(0).GetResamplerLatency();
        bypassLatency_ = latency;
        const int32_t lineChannels = GetBypassLineChannels(maxPath);
        if (bypassLatency_ > 0) {
            // A line the blocks kept fed goes on with its input; one they
            // did not starts from silence.
            for (int32_t b = 0; b < commonBuses; ++b)
                for (int32_t c = 0; c < lineChannels; ++c) {
                    NuArrayQueue<float>& line = bypassDelayLines_[b * kBusStride + c];
                    if (b < bypassFedBuses_ && c < bypassFedChannels_)
                        TrimDelayLine(line, bypassLatency_);
                    else
                        PrimeDelayLine(line, bypassLatency_);
                }
        }
        // Remembered for the next set-up, which is why it is replaced only after the loop above
        // has read it. With no latency the count is zero, and the next set-up primes every line
        // from silence.
        bypassFedBuses_ = bypassLatency_ > 0 ? commonBuses : 0;
        // The path's outputs feed theirs, and the channels beyond the path
        // theirs, up to the bus's width.
        bypassFedChannels_ = GetBypassLineChannels(pathOutputChannels_ < maxPath ? pathOutputChannels_ : maxPath);
        // The crossfade of bypass on and off, 5 ms.
        const int32_t fade = static_cast<int32_t>(0.005 * hostSampleRate_ + 0.5);
        // At 48000 Hz this is 240 samples; the minimum of 1 keeps the length usable as a divisor.
        bypassFadeLength_ = fade < 1 ? 1 : fade;
        bypassFadeSnaps_ = true;
        // The release order makes the fade settings written above visible to a thread that reads
        // this value with acquire.
        bypassFadeState_.store(0u, std::memory_order_release);

        gainCompensationActive_ = gainCompensationRequested_;
        if (gainCompensationRequested_) {
            gainCompensation_.latency = latency;
            gainCompensation_.AGCInitialize(hostSampleRate_, maxPath);
            ++gainCompensationStarts_;
        }

        // Last, because it reads the latencies and the gain compensation flag set above.
        PrepareBlockBuffers(maximumBlockSize_, inBuses, maxBuses, commonBuses, maxPath);
    });
}

// Reserves room for the largest expected block. preparedBlockSize_ stays 0 until everything is
// reserved, so a non-zero value means the whole path is ready.
void NuAudioPlugin::PrepareBlockBuffers(int32_t samples, int32_t inBuses, int32_t maxBuses, int32_t commonBuses,
                                        int32_t maxPath) {
    // Until the whole path is sized, blocks grow what they need as before.
    preparedBlockSize_ = 0;
    if (samples <= 0)
        return;
    // A declared 64 becomes 1024, 4096 stays as it is, and 100000 becomes 65536.
    const int32_t n = samples < kShortestPreparedBlock
                          ? kShortestPreparedBlock
                          : (samples > kLongestPreparedBlock ? kLongestPreparedBlock : samples);
    const int32_t factor = oversamplingFactor_ < 1 ? 1 : oversamplingFactor_;
    // Multiplied in 64 bits because a large factor could overflow 32; past this check the product
    // fits an int32_t.
    if (static_cast<int64_t>(n) * factor > kLongestPreparedHighBlock)
        return;
    const int32_t high = n * factor;

    silentInputBuffer_.Reserve(n);
    discardOutputBuffer_.Reserve(n);
    for (int32_t b = 0; b < maxBuses; ++b) {
        for (int32_t c = 0; c < maxPath; ++c) {
            const int32_t p = b * kBusStride + c;
            if (b < inBuses)
                inputCopies_[p].Reserve(n);
            workBuffers_[p].Reserve(n);
            if (factor >= 2)
                GetProcessingState(p).Reserve(high);
        }
    }
    if (factor >= 2)
        zeroBuffer_.Reserve(n);

    // A delay line holds its latency and takes a whole block before it
    // gives one back.
    const int32_t lineChannels = GetBypassLineChannels(maxPath);
    for (int32_t b = 0; b < commonBuses; ++b)
        for (int32_t c = 0; c < lineChannels; ++c) {
            // With a latency of 1664 and blocks of 1024, the line briefly holds 2688 samples.
            if (bypassLatency_ > 0)
                bypassDelayLines_[b * kBusStride + c].Reserve(bypassLatency_ + n);
            bypassDry_[b * kBusStride + c].Reserve(n);
        }
    // These lines run at the processing rate, hence high rather than n.
    if (channelModeLatency_ > 0 && effectiveChannelMode_ == 7) {
        for (int32_t b = 0; b < maxBuses; ++b)
            for (int32_t c = 0; c < maxPath; ++c)
                surroundDelayLines_[b * kBusStride + c].Reserve(channelModeLatency_ + high);
    } else if (channelModeLatency_ > 0) {
        channelModeDelay_.Reserve(channelModeLatency_ + high);
    }

    if (gainCompensationActive_) {
        gainCompensation_.sumBuffer.Reserve(n);
        gainCompensation_.inputSquares.Reserve(n);
        gainCompensation_.inputPeaks.Reserve(n);
        gainCompensation_.scratchBuffer.Reserve(n);
        // The path's copy, for a sound whose gain is not known.
        const int32_t kept = maxPath < GainCompensationState::kMaxChannels ? maxPath : GainCompensationState::kMaxChannels;
        // Room for n samples of each kept channel, and for one channel at least.
        gainCompensation_.modelInput.Reserve(n * (kept > 0 ? kept : 1));
        gainCompensation_.rawInput.Reserve(n * (kept > 0 ? kept : 1));
        gainCompensation_.modelSquares.Reserve(n);
        // One entry per whole step plus two spare: 1024 samples in steps of 256 need 6. stepLength
        // must not be zero.
        gainCompensation_.gridTails.Reserve(n / gainCompensation_.stepLength + 2);
        if (gainCompensation_.weightingEnabled) {
            for (int32_t c = 0; c < maxPath && c < GainCompensationState::kMaxChannels; ++c) {
                gainCompensation_.weighting.PrepareStates(gainCompensation_.inputStates[c]);
                gainCompensation_.weighting.PrepareStates(gainCompensation_.outputStates[c]);
            }
        }
    }
    preparedBlockSize_ = n;
}

// The wider of path and bus, since bus channels beyond the path need a bypass line too. Both are
// capped at kBusStride, which keeps the callers' indices within their own bus.
int32_t NuAudioPlugin::GetBypassLineChannels(int32_t maxPath) const noexcept {
    const int32_t perBus = channelsPerBus_ < 1 ? 1 : (channelsPerBus_ > kBusStride ? kBusStride : channelsPerBus_);
    const int32_t path = maxPath > kBusStride ? kBusStride : maxPath;
    return path > perBus ? path : perBus;
}

// Same sum as in InitProcessing, but worked out at the time of the call, whereas bypassLatency_
// keeps the value of the last set-up. It may create state 0.
int32_t NuAudioPlugin::GetLatency() {
    const int32_t factor = oversamplingFactor_ < 1 ? 1 : oversamplingFactor_;
    int32_t latency = GetProcessingLatency() / factor;
    if (factor >= 2)
        latency += GetProcessingState(0).GetResamplerLatency();
    return latency;
}

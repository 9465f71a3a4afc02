/*
 * Runs a block through the conversion its channel mode asks for and cuts it into pieces so that
 * parameter changes move in steps instead of one jump. ProcessChannelsAndBlocks rearranges
 * pointers or samples, hands them to ProcessSubBlocks and then undoes the arrangement on the
 * outputs. ProcessSubBlocks calls Process once per piece, with InterpolationPrepare before the
 * first, InterpolationProcess between pieces and InterpolationFinish after the last. The ramps
 * live in interpolationTable_, where each record's previous value links one block to the next.
 */
#include <cmath>
#include <utility>

#include "audio/vector_kernels.h"
#include "core/exception.h"
#include "plugin/audio_plugin.h"
#include "primitives/dispatch/catalogue.h"

namespace {

// Smaller moves get no ramp; the adapter already holds the new value, so it simply applies.
constexpr double kChangeThreshold = 1e-05;
// A normalised value that reads back within this of another is that value.
constexpr double kSameValue = 1e-12;
constexpr int32_t kDefaultSubBlock = 256;

// Its own inverse: a second call restores the caller's pointer array.
void SwapPair(float** pointers, int32_t first) noexcept { std::swap(pointers[first], pointers[first + 1]); }

}  // namespace

// Channel c of bus b sits at b * kBusStride + c in both arrays. Modes 3 to 6 overwrite the input
// samples themselves, so the inputs must be buffers that may be changed. Swapped pointers are put
// back before returning.
void NuAudioPlugin::ProcessChannelsAndBlocks(float** inputs, float** outputs, int32_t sampleCount) {
    const int32_t n = sampleCount;
    const int32_t inBuses = ClampBusCount(GetInputBusCount());
    const int32_t outBuses = ClampBusCount(GetOutputBusCount());
    const int32_t pathIn = pathInputChannels_;
    const int32_t pathOut = pathOutputChannels_;
    const int32_t maxPath = pathIn > pathOut ? pathIn : pathOut;
    PrepareForProcessingOnce(inputs, outputs, n);

    const int32_t mode = effectiveChannelMode_;
    float** in = inputs;
    float** out = outputs;
    bool convert = false;

    // Pair modes (1 to 6) work on two distinct channels only; a mono input
    // duplicated into both pointers is processed as it is. The channels of a
    // wider bus never come here: the host-buffer path passes them on
    // (PassBeyondPath).
    if (mode >= 1 && mode <= 6 && pathIn == 2 && in != nullptr && in[0] != in[1] && out[0] != out[1]) {
        // Remembered so that the undoing below runs exactly when this conversion did.
        convert = true;
        for (int32_t b = 0; b < inBuses; ++b) {
            const int32_t first = b * kBusStride;
            float* left = in[first];
            float* right = in[first + 1];
            const bool hasOutput = b < outBuses;
            switch (mode) {
            case 2:
                // The right channel now comes first, where the path processes it, and the left
                // takes second place, which is filled from the delay afterwards. Input and output
                // swap together so that each result lands in its own channel.
                SwapPair(in, first);
                if (hasOutput)
                    SwapPair(out, first);
                break;
            case 3:
            case 5:
                NuEncodeMidSide(left, right, left, right, n);
                break;
            case 4:
                // Encoding comes before the swap, so it is the side signal that ends up first and
                // gets processed.
                NuEncodeMidSide(left, right, left, right, n);
                SwapPair(in, first);
                if (hasOutput)
                    SwapPair(out, first);
                break;
            case 6:
                // Inverts the right channel's polarity on the way in; this mode has no step after
                // processing.
                NuMultiplyVector(right, n, -1.0f);
                break;
            // Mode 1 changes nothing on the way in; its second output channel is filled after
            // processing.
            default:
                break;
            }
        }
    } else if (mode == 7 && enabledSurroundChannels_ != maxPath && in != nullptr) {
        const int32_t used = maxPath < 8 ? maxPath : 8;
        for (int32_t b = 0; b < inBuses; ++b) {
            const int32_t first = b * kBusStride;
            // Enabled channels are packed to the front of the bus. With channels 0 and 2 of four
            // enabled, they take packed places 0 and 1, while 1 and 3 go through their delay lines
            // straight to their own outputs.
            int32_t k = 0;
            for (int32_t c = 0; c < used; ++c) {
                const int32_t p = first + c;
                if (effectiveSurroundChannels_[c])
                    packedInputPointers_[first + k++] = in[p];
                else if (b < outBuses && out[p] != in[p] && out[p] != nullptr && in[p] != nullptr)
                    surroundDelayLines_[p].Delay(out[p], in[p], n);
            }
        }
        for (int32_t b = 0; b < outBuses; ++b) {
            const int32_t first = b * kBusStride;
            // Packed in the same order as the inputs, so place k means the same channel on both
            // sides. Disabled channels of a bus without input have nothing to pass on and are
            // silenced.
            int32_t k = 0;
            for (int32_t c = 0; c < used; ++c) {
                const int32_t p = first + c;
                if (effectiveSurroundChannels_[c])
                    packedOutputPointers_[first + k++] = out[p];
                else if (b >= inBuses && out[p] != nullptr && out[p] != in[p])
                    NuVectorZero(out[p], n);
            }
        }
        in = packedInputPointers_;
        out = packedOutputPointers_;
    }

    ProcessSubBlocks(in, out, n, inBuses, outBuses);

    if (convert) {
        for (int32_t b = 0; b < outBuses; ++b) {
            const int32_t first = b * kBusStride;
            const bool hasInput = b < inBuses;
            switch (mode) {
            case 1:
                // The second channel's output comes from its input, delayed by the product's
                // latency so that it stays aligned with the processed first channel.
                if (hasInput)
                    channelModeDelay_.Delay(out[first + 1], in[first + 1], n);
                ProcessUnprocessedChannel(1, n, true);
                break;
            case 2:
                if (hasInput)
                    channelModeDelay_.Delay(out[first + 1], in[first + 1], n);
                ProcessUnprocessedChannel(1, n, true);
                // The delay above needed the swapped order; now the pointers go back, the inputs
                // only where the bus has them.
                SwapPair(out, first);
                if (hasInput)
                    SwapPair(in, first);
                break;
            case 3:
                if (hasInput)
                    channelModeDelay_.Delay(out[first + 1], in[first + 1], n);
                ProcessUnprocessedChannel(1, n, true);
                // Decoding mixes both signals into both outputs, so the side has to be delayed
                // first; a misaligned pair would comb-filter.
                NuDecodeMidSide(out[first], out[first + 1], out[first], out[first + 1], n);
                break;
            case 4:
                if (hasInput)
                    channelModeDelay_.Delay(out[first + 1], in[first + 1], n);
                ProcessUnprocessedChannel(1, n, true);
                // Mid must be first again before decoding, otherwise the right channel would come
                // out inverted.
                SwapPair(out, first);
                if (hasInput)
                    SwapPair(in, first);
                NuDecodeMidSide(out[first], out[first + 1], out[first], out[first + 1], n);
                break;
            case 5:
                NuDecodeMidSide(out[first], out[first + 1], out[first], out[first + 1], n);
                break;
            default:
                break;
            }
        }
        // Side-chain buses without an output bus were swapped as well.
        if (mode == 2 || mode == 4) {
            for (int32_t b = outBuses; b < inBuses; ++b)
                SwapPair(in, b * kBusStride);
        }
    }
}

// Processes n samples in pieces of at most the smaller of maximumSubBlock_ and, while a parameter
// is ramping, interpolationBlock_. Blocks no longer than interpolationBlock_ start no ramp.
void NuAudioPlugin::ProcessSubBlocks(float** in, float** out, int32_t n, int32_t inBuses, int32_t outBuses) {
    int32_t limit = maximumSubBlock_;
    bool active = false;
    if (n > interpolationBlock_) {
        active = InterpolationPrepare(n);
        if (active && interpolationBlock_ < limit)
            limit = interpolationBlock_;
    }
    // A limit of zero or less would leave the loop below without progress.
    if (limit <= 0)
        limit = kDefaultSubBlock;

    if (n <= limit) {
        Process(in, out, n);
    } else {
        double position = songPosition;
        // Beats per sample. At a tempo of 120 and 48000 Hz it is 120 / 2880000 = 1 / 24000, so a
        // piece of 256 samples advances the position by about 0.0107. sampleRate is the
        // oversampled rate, which matches the samples counted here.
        const double rate = tempo / (sampleRate * 60.0);
        const int32_t pathIn = pathInputChannels_ < kBusStride ? pathInputChannels_ : kBusStride;
        const int32_t pathOut = pathOutputChannels_ < kBusStride ? pathOutputChannels_ : kBusStride;
        // The loop advances these copies, leaving the caller's pointers alone. Positions not
        // filled below stay null and are skipped when advancing.
        for (int32_t p = 0; p < kMaxPositions; ++p) {
            subBlockInputs_[p] = nullptr;
            subBlockOutputs_[p] = nullptr;
        }
        for (int32_t b = 0; b < inBuses && in != nullptr; ++b)
            for (int32_t c = 0; c < pathIn; ++c)
                subBlockInputs_[b * kBusStride + c] = in[b * kBusStride + c];
        for (int32_t b = 0; b < outBuses; ++b)
            for (int32_t c = 0; c < pathOut; ++c)
                subBlockOutputs_[b * kBusStride + c] = out[b * kBusStride + c];
        int32_t remaining = n;
        for (;;) {
            // 600 samples with a limit of 256 give pieces of 256, 256 and 88.
            const int32_t length = remaining < limit ? remaining : limit;
            if (advanceSongPosition_)
                songPosition = position;
            Process(in != nullptr ? subBlockInputs_ : nullptr, subBlockOutputs_, length);
            remaining -= length;
            // Leaving here means no ramp step follows the last piece; InterpolationFinish sets the
            // final value instead.
            if (remaining <= 0)
                break;
            position += static_cast<double>(length) * rate;
            if (active)
                InterpolationProcess(length);
            for (int32_t p = 0; p < kMaxPositions; ++p) {
                if (subBlockInputs_[p] != nullptr)
                    subBlockInputs_[p] += length;
                if (subBlockOutputs_[p] != nullptr)
                    subBlockOutputs_[p] += length;
            }
        }
    }
    // Only after a successful prepare, since this is what takes the adapters out of their
    // interpolating state.
    if (active)
        InterpolationFinish();
}

// An edit made during a ramp (the editor's, or the host's from another
// thread) wins: the ramp ends at the edited value, which the next block
// starts from.
bool NuAudioPlugin::InterpolationEdited(InterpolationRecord& record, AutomationAdapter& adapter) {
    const uint32_t local = static_cast<uint32_t>(record.localIndex);
    // Compared with the value read back after the last write, not with record.current, since an
    // adapter may round what it is given. Both sides are read-backs, so exact equality works.
    if (adapter.GetValue(local) == record.shown)
        return false;
    // The ramp is switched off before the second read, so an adapter that keeps its stored value
    // apart returns the edit and not the ramp's value.
    adapter.SetInterpolating(local, false);
    const double edited = adapter.GetValue(local);
    record.changing = false;
    // With previous equal to the edited value, the next block does not ramp from a stale one.
    record.previous = record.target = record.current = edited;
    return true;
}

// Returns null for a record without a valid adapter; the callers skip such records.
NuAudioPlugin::AutomationAdapter* NuAudioPlugin::InterpolationAdapter(const InterpolationRecord& record) const noexcept {
    if (record.adapterIndex < 0 || record.adapterIndex >= automationAdapters_.GetCount())
        return nullptr;
    return automationAdapters_[record.adapterIndex];
}

// Finds the parameters that moved since the last ramp and sets them back to their old values, from
// which the pieces step towards the new ones. Returns true only if a ramp has started, and only
// then may the other two steps run.
bool NuAudioPlugin::InterpolationPrepare(int32_t sampleCount) {
    return NuGuardBoundary("NuAudioPlugin::InterpolationPrepare", false, [&]() -> bool {
        const int32_t count = interpolationTable_.GetCount();
        // After a reset the present values become the starting points, so the first block does not
        // glide from values that belong to earlier audio.
        if (interpolationResetPending_) {
            interpolationResetPending_ = false;
            for (int32_t index : interpolatedIndices_) {
                if (index < 0 || index >= count)
                    continue;
                InterpolationRecord& record = interpolationTable_[index];
                if (AutomationAdapter* adapter = InterpolationAdapter(record))
                    record.previous = adapter->GetValue(static_cast<uint32_t>(record.localIndex));
            }
            return false;
        }
        bool anyChanging = false;
        for (int32_t index : interpolatedIndices_) {
            if (index < 0 || index >= count)
                continue;
            InterpolationRecord& record = interpolationTable_[index];
            AutomationAdapter* adapter = InterpolationAdapter(record);
            record.changing = false;
            if (adapter == nullptr)
                continue;
            record.target = adapter->GetValue(static_cast<uint32_t>(record.localIndex));
            record.changing = std::fabs(record.target - record.previous) > kChangeThreshold;
            anyChanging = anyChanging || record.changing;
        }
        // The previous values are left alone here, so a change is not lost but measured again next
        // time. Two successive moves of 0.000006 each stay under the threshold alone, but together
        // make 0.000012 and start a ramp.
        if (!anyChanging || sampleCount < 2) {
            for (int32_t index : interpolatedIndices_)
                if (index >= 0 && index < count)
                    interpolationTable_[index].changing = false;
            return false;
        }
        for (int32_t index : interpolatedIndices_) {
            if (index < 0 || index >= count)
                continue;
            InterpolationRecord& record = interpolationTable_[index];
            AutomationAdapter* adapter = InterpolationAdapter(record);
            if (adapter == nullptr)
                continue;
            if (!record.changing) {
                record.previous = record.target;
                continue;
            }
            // From 0.2 to 0.8 over 600 samples the step is 0.001. With pieces of 256, 256 and 88,
            // Process sees 0.2, then 0.456, then 0.712, and InterpolationFinish sets 0.8.
            record.step = (record.target - record.previous) / static_cast<double>(sampleCount);
            record.current = record.previous;
            // The flag goes first, so that an adapter that keeps the two apart takes the next
            // write as a ramp value and not as a new stored one.
            adapter->SetInterpolating(static_cast<uint32_t>(record.localIndex), true);
            adapter->SetValue(static_cast<uint32_t>(record.localIndex), record.previous, true);
            record.shown = adapter->GetValue(static_cast<uint32_t>(record.localIndex));
        }
        // Called once after all the adapters are written, so the product sees one consistent set
        // of values.
        OnParametersChanged();
        return true;
    });
}

// Moves each ramp on by the length of the piece just processed, ready for the next one.
void NuAudioPlugin::InterpolationProcess(int32_t samplesDone) {
    NuGuardBoundary("NuAudioPlugin::InterpolationProcess", [&]() {
        const int32_t count = interpolationTable_.GetCount();
        for (int32_t index : interpolatedIndices_) {
            if (index < 0 || index >= count)
                continue;
            InterpolationRecord& record = interpolationTable_[index];
            if (!record.changing)
                continue;
            AutomationAdapter* adapter = InterpolationAdapter(record);
            if (adapter == nullptr)
                continue;
            // Checked before writing, because the new ramp value would otherwise cover an edit
            // made during the last piece.
            if (InterpolationEdited(record, *adapter))
                continue;
            record.current += static_cast<double>(samplesDone) * record.step;
            adapter->SetValue(static_cast<uint32_t>(record.localIndex), record.current, true);
            record.shown = adapter->GetValue(static_cast<uint32_t>(record.localIndex));
        }
        OnParametersChanged();
    });
}

// Ends the ramps at their exact targets, which also removes the rounding gathered by repeated
// steps.
void NuAudioPlugin::InterpolationFinish() {
    NuGuardBoundary("NuAudioPlugin::InterpolationFinish", [&]() {
        const int32_t count = interpolationTable_.GetCount();
        for (int32_t index : interpolatedIndices_) {
            if (index < 0 || index >= count)
                continue;
            InterpolationRecord& record = interpolationTable_[index];
            // Also done for parameters that did not ramp. For an edited one, InterpolationEdited
            // below replaces both values with the edit.
            record.previous = record.target;
            if (!record.changing)
                continue;
            AutomationAdapter* adapter = InterpolationAdapter(record);
            if (adapter == nullptr || InterpolationEdited(record, *adapter)) {
                record.changing = false;
                continue;
            }
            record.changing = false;
            const uint32_t local = static_cast<uint32_t>(record.localIndex);
            adapter->SetInterpolating(local, false);
            // An adapter that keeps its stored value apart from the ramp's
            // already holds the target; writing it again could only undo an
            // edit made since the look above.
            if (std::fabs(adapter->GetValue(local) - record.target) > kSameValue)
                adapter->SetValue(local, record.target, true);
        }
        OnParametersChanged();
    });
}

/*
 * Edits a step sequence directly in the owner's storage and keeps the copy taken at construction
 * to go back to. Count, values and, with a generator, step types are reached through the pointers
 * passed in, so changes take effect at once and that storage must outlive the object. Random draws
 * touch only steps below the count, while the copy and Restore cover all 32.
 */
#include "ui/graphs/step_sequencer_steps.h"

#include "audio/signal_generator.h"
#include "core/global_objects.h"
#include "presets/preset_storage.h"

// The loops below run to kMaxSteps over the generator's types without a run-time check, so a
// differing capacity has to stop the build.
static_assert(NuStepSequencerSteps::kMaxSteps == NuSignalGenerator::kStepCount, "one step capacity");
static_assert(NuStepSequencerSteps::kMaxSteps == NuPresetStorage::kStepCount, "one step capacity");
static_assert(NuStepSequencerSteps::kShapeCount == kNuSignalGeneratorStepShapeCount, "one shape table");

// The clamp comes before the copy: an owner's count of 40 becomes 32, and Restore later gives back
// 32. All 32 values are read whatever the count is.
NuStepSequencerSteps::NuStepSequencerSteps(int32_t* count, float* values, NuSignalGenerator* generator)
    : count_(count), values_(values), generator_(generator) {
    *count_ = ClampCount(*count_);
    for (int32_t i = 0; i < kMaxSteps; ++i)
        savedValues_[i] = values_[i];
    savedCount_ = *count_;
    if (generator_ != nullptr)
        for (int32_t i = 0; i < kMaxSteps; ++i)
            savedTypes_[i] = generator_->StepTypes[i];
}

bool NuStepSequencerSteps::IsBaseLowest() const noexcept {
    return generator_ != nullptr && generator_->StepBaseLowest != 0;
}

// The factor is 1/16384. A draw of 0 gives about -0.99994, 16383 gives 0 and 32767 gives exactly
// 1.
void NuStepSequencerSteps::DrawValues() noexcept {
    const int32_t n = GetCount();
    for (int32_t i = 0; i < n; ++i)
        values_[i] = static_cast<float>((NuRandom() - 16383) * 6.103515625e-05);
}

// The remainder keeps the type within 0..36: an upper part of 40 gives type 3.
bool NuStepSequencerSteps::DrawShapes() noexcept {
    if (generator_ == nullptr)
        return false;
    const int32_t n = GetCount();
    for (int32_t i = 0; i < n; ++i)
        generator_->StepTypes[i] = static_cast<uint8_t>((NuRandomNextState() >> 16) % kShapeCount);
    return true;
}

void NuStepSequencerSteps::Restore() noexcept {
    for (int32_t i = 0; i < kMaxSteps; ++i)
        values_[i] = savedValues_[i];
    *count_ = savedCount_;
    if (generator_ != nullptr)
        for (int32_t i = 0; i < kMaxSteps; ++i)
            generator_->StepTypes[i] = savedTypes_[i];
}

void NuStepSequencerSteps::Load(NuXMLItem& element) {
    // The body loads all or nothing, so the copies only bridge the types.
    float values[kMaxSteps];
    // Filled with the current values first, so an entry that the loader leaves alone keeps its
    // value.
    for (int32_t i = 0; i < kMaxSteps; ++i)
        values[i] = values_[i];
    int32_t count = GetCount();
    // The types go straight into the generator's array, so leaving them unchanged on a throw rests
    // on the loader. Values and count are written back only once the call has returned.
    NuPresetStorage::LoadStepSequence(element, values, count, generator_ != nullptr ? &generator_->StepTypes : nullptr,
                                      kMinSteps);
    for (int32_t i = 0; i < kMaxSteps; ++i)
        values_[i] = values[i];
    *count_ = count;
}

void NuStepSequencerSteps::Store(NuXMLItem& element) const {
    // The storage call works on a full array, while values_ is only a pointer, hence the copy.
    float values[kMaxSteps];
    for (int32_t i = 0; i < kMaxSteps; ++i)
        values[i] = values_[i];
    NuPresetStorage::StoreStepSequence(element, values, GetCount(),
                                       generator_ != nullptr ? &generator_->StepTypes : nullptr);
}

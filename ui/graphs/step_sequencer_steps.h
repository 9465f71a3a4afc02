#pragma once
// The steps a step sequencer window edits in place: the owner's count and
// 32 values and, when the owner is a signal generator, its step types and
// its "Base on 0%" switch, with the copy of the steps taken when the window
// opened (the switch is not part of it).

#include <cstdint>

class NuSignalGenerator;
class NuXMLItem;

class NuStepSequencerSteps {
public:
    static constexpr int32_t kMaxSteps = 32;
    static constexpr int32_t kMinSteps = 2;
    static constexpr int32_t kShapeCount = 37;

    // Brings the owner's count into 2..32 (written back), then takes the
    // copy for Restore. The generator may be null.
    NuStepSequencerSteps(int32_t* count, float* values, NuSignalGenerator* generator);

    static int32_t ClampCount(int32_t count) noexcept {
        return count < kMinSteps ? kMinSteps : (count > kMaxSteps ? kMaxSteps : count);
    }

    int32_t* GetCountPointer() const noexcept { return count_; }
    float* GetValues() const noexcept { return values_; }
    NuSignalGenerator* GetGenerator() const noexcept { return generator_; }
    int32_t GetCount() const noexcept { return ClampCount(*count_); }
    // Only with a generator whose switch is set.
    bool IsBaseLowest() const noexcept;

    // One draw of the shared random sequence per step below the count:
    // ((s >> 16) & 0x7FFF) - 16383, over 16384.
    void DrawValues() noexcept;
    // One draw per step below the count: (s >> 16) mod 37. Without a
    // generator nothing is drawn; false then.
    bool DrawShapes() noexcept;
    // Values, count and types as they were at construction; the "Base on
    // 0%" switch stays as it is now.
    void Restore() noexcept;

    // The preset body. A stored count is clamped to 2..32 before the types
    // are read; a damaged entry throws NuException and changes nothing.
    void Load(NuXMLItem& element);
    void Store(NuXMLItem& element) const;

private:
    int32_t* count_;
    float* values_;
    NuSignalGenerator* generator_;
    float savedValues_[kMaxSteps];
    uint8_t savedTypes_[kMaxSteps] = {};
    int32_t savedCount_ = kMinSteps;
};

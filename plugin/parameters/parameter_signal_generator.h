/*
 * Declares the adapters that present a signal generator to the host as groups of 0..1 parameters.
 * A common class answers what the groups share and decides when the generator is brought up to
 * date after a write. Each group is a template that derives from its Base argument, passes it a
 * parameter count and overrides the conversions. Base must therefore offer a constructor taking
 * that count and the virtual methods overridden here. The editor part each group names is the one
 * the base class lays out in UpdateEditor.
 */
#pragma once

#include <cstdint>

#include "audio/signal_generator.h"
#include "plugin/parameters/parameter_special.h"

using ParameterSignalGeneratorBase = ParameterSpecialBase<NuSignalGenerator, NuSpecialParameterEditor>;

// The shared answers of the generator adapters.
class ParameterSignalGeneratorCommon : public ParameterSignalGeneratorBase {
public:
    // The count also sizes the base class's store of kept values, so it must cover every index the
    // adapter accepts.
    explicit ParameterSignalGeneratorCommon(uint32_t parameterCount) : ParameterSignalGeneratorBase(parameterCount) {}
    bool IsInterpolated(uint32_t index) override {
        (void)index;
        return true;
    }
    // Both calls are virtual, so a group that supplies GetValue and GetValueNameFrom01 gets the
    // name of its current value from here. The step types override this to skip the conversion to
    // 0..1 and back.
    NuString GetValueName(uint32_t index) override { return GetValueNameFrom01(index, GetValue(index)); }

protected:
    // Marks the generator changed; off the processing thread the table is
    // rebuilt at once, on it once per block by ApplyObjectChanges.
    void AfterWrite(uint32_t index) override;
    // Called on every ApplyPendingValues, including when no value had been kept, so ApplyChanges
    // also runs for generators without a new write.
    void ApplyObjectChanges() override { this->Object().ApplyChanges(); }
    // The second change flag a write of the parameter sets.
    virtual uint8_t HarmonicsChangeFlag(uint32_t index) const noexcept {
        (void)index;
        // The default for groups that do not touch the harmonic synthesis settings; AfterWrite
        // stores the answer in the generator.
        return 0;
    }
};

// Shape, custom morph, step-sequencer amount and smoothness.
template <class Base>
class ParameterSignalGeneratorT : public Base {
public:
    // Serves as the parameter count, the bound of the index checks and the size of the name table,
    // so a new parameter also needs a name and a case in the switches.
    static constexpr uint32_t kCount = 4;
    ParameterSignalGeneratorT() : Base(kCount) {}
    double GetValue(uint32_t index) override;
    NuString GetParameterName(uint32_t index) override;
    NuString GetValueNameFrom01(uint32_t index, double value) override;
    double ParseValueName(uint32_t index, const NuString& text) override;
    void Randomize(double amount) override;

protected:
    void WriteValue(uint32_t index, double value) override;
    int32_t GetEditorPart() const noexcept override { return NuSpecialParameterEditor::kPartMain; }
    void OnEditorChange(int32_t event, int32_t index) override;
};

// The 32 step values, -1..1.
template <class Base>
class ParameterSignalGeneratorStepSequencerT : public Base {
public:
    // Taken from the generator, so the bounds checks follow the size of its step array.
    static constexpr uint32_t kCount = NuSignalGenerator::kStepCount;
    // GetName appends groupName last. The step types use the same group name, and the two sets are
    // told apart by their parameter names, "Value 1" against "Shape 1".
    ParameterSignalGeneratorStepSequencerT() : Base(kCount) { this->groupName = NuString("Step sequencer"); }
    double GetValue(uint32_t index) override;
    NuString GetParameterName(uint32_t index) override;
    NuString GetValueNameFrom01(uint32_t index, double value) override;
    double ParseValueName(uint32_t index, const NuString& text) override;
    // Deliberately empty: no lock is taken, nothing is written and nobody is notified.
    void Randomize(double amount) override { (void)amount; }

protected:
    void WriteValue(uint32_t index, double value) override;
    int32_t GetEditorPart() const noexcept override { return NuSpecialParameterEditor::kPartSteps; }
    void OnEditorChange(int32_t event, int32_t index) override;
};

// The 32 step shape types, 0..37 (37 is the last name of the table).
template <class Base>
class ParameterSignalGeneratorStepSequencerTypesT : public Base {
public:
    static constexpr uint32_t kCount = NuSignalGenerator::kStepCount;
    static constexpr int32_t kLastType = 37;
    ParameterSignalGeneratorStepSequencerTypesT() : Base(kCount) { this->groupName = NuString("Step sequencer"); }
    double GetValue(uint32_t index) override;
    NuString GetParameterName(uint32_t index) override;
    NuString GetValueName(uint32_t index) override;
    NuString GetValueNameFrom01(uint32_t index, double value) override;
    double ParseValueName(uint32_t index, const NuString& text) override;
    void Randomize(double amount) override { (void)amount; }

protected:
    void WriteValue(uint32_t index, double value) override;
    // The same part as the step values, since both describe the same steps.
    int32_t GetEditorPart() const noexcept override { return NuSpecialParameterEditor::kPartSteps; }
    void OnEditorChange(int32_t event, int32_t index) override;
};

// Phase, skew, full skew and halve, -1..1.
template <class Base>
class ParameterSignalGeneratorTransformationsT : public Base {
public:
    // Matches the four cases of TransformationField, whose null result rejects anything beyond
    // them.
    static constexpr uint32_t kCount = 4;
    ParameterSignalGeneratorTransformationsT() : Base(kCount) { this->groupName = NuString("Transformations"); }
    double GetValue(uint32_t index) override;
    NuString GetParameterName(uint32_t index) override;
    NuString GetValueNameFrom01(uint32_t index, double value) override;
    double ParseValueName(uint32_t index, const NuString& text) override;
    // Recomputes the table without altering the four values.
    void Randomize(double amount) override;

protected:
    void WriteValue(uint32_t index, double value) override;
    int32_t GetEditorPart() const noexcept override { return NuSpecialParameterEditor::kPartMain; }
    void OnEditorChange(int32_t event, int32_t index) override;
};

// Seven level (-1..1) and phase (0..1) pairs of the shape's copies.
template <class Base>
class ParameterSignalGeneratorShapeHarmonicsT : public Base {
public:
    // Two parameters per copy: seven copies give 14 parameters, with indices 0 to 13.
    static constexpr uint32_t kCount = 2 * NuSignalGeneratorOperations::kHarmonicCopies;
    ParameterSignalGeneratorShapeHarmonicsT() : Base(kCount) { this->groupName = NuString("Shape harmonics"); }
    double GetValue(uint32_t index) override;
    NuString GetParameterName(uint32_t index) override;
    NuString GetValueNameFrom01(uint32_t index, double value) override;
    double ParseValueName(uint32_t index, const NuString& text) override;
    void Randomize(double amount) override { (void)amount; }

protected:
    void WriteValue(uint32_t index, double value) override;
    int32_t GetEditorPart() const noexcept override { return NuSpecialParameterEditor::kPartMain; }
    void OnEditorChange(int32_t event, int32_t index) override;
};

// Ten synthesis and post-processing settings, then 64 harmonic levels and
// phases.
template <class Base>
class ParameterSignalGeneratorHarmonicsT : public Base {
public:
    // The offset at which the harmonics begin, and the number of rows in the settings table; both
    // uses have to agree.
    static constexpr uint32_t kSettingCount = 10;
    static constexpr uint32_t kHarmonicCount = 64;
    // 10 + 2 * 64 = 138 parameters: 0 to 9 are the settings, 10 to 137 alternate between level and
    // phase.
    static constexpr uint32_t kCount = kSettingCount + 2 * kHarmonicCount;
    // Sets no group name, because the parameter names already carry prefixes such as "Generator -
    // " and "Harmonics - ".
    ParameterSignalGeneratorHarmonicsT() : Base(kCount) {}
    double GetValue(uint32_t index) override;
    NuString GetParameterName(uint32_t index) override;
    NuString GetValueNameFrom01(uint32_t index, double value) override;
    double ParseValueName(uint32_t index, const NuString& text) override;
    void Randomize(double amount) override;

protected:
    void WriteValue(uint32_t index, double value) override;
    int32_t GetEditorPart() const noexcept override { return NuSpecialParameterEditor::kPartHarmonics; }
    // Index 9, the last setting, gives 1; index 10, the first harmonic level, gives 0.
    uint8_t HarmonicsChangeFlag(uint32_t index) const noexcept override { return index < kSettingCount ? 1 : 0; }
    void OnEditorChange(int32_t event, int32_t index) override;
};

// Keeps files that include this header from instantiating the classes themselves; they link to the
// instantiations in the source file. The two lists must name the same types, or linking fails.
extern template class ParameterSignalGeneratorT<ParameterSignalGeneratorCommon>;
extern template class ParameterSignalGeneratorStepSequencerT<ParameterSignalGeneratorCommon>;
extern template class ParameterSignalGeneratorStepSequencerTypesT<ParameterSignalGeneratorCommon>;
extern template class ParameterSignalGeneratorTransformationsT<ParameterSignalGeneratorCommon>;
extern template class ParameterSignalGeneratorShapeHarmonicsT<ParameterSignalGeneratorCommon>;
extern template class ParameterSignalGeneratorHarmonicsT<ParameterSignalGeneratorCommon>;

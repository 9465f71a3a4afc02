#pragma once

#include <cstdint>

#include "core/string.h"
#include "ui/values/enum_names.h"
#include "ui/values/value.h"

// A value that is one entry of an enumeration: stored as an index, shown,
// stored and parsed as the entry's identifier, stepped through the entries
// and spread over 0..1 for controls.
template <typename T>
class NuValueEnum : public NuValue {
public:
    // The number of entries (a name table may hold more identifiers).
    static constexpr int32_t kCount = NuEnumTraits<T>::kCount;
    static_assert(kCount >= 2, "an enumeration value has at least two entries");

    // The index is clamped into 0..kCount-1 and becomes the default.
    explicit NuValueEnum(const NuValue::ValueRef<int>& ref = NuValue::ValueRef<int>::Own(0));
    ~NuValueEnum() override;

    int32_t GetIndex() const noexcept { return storage_.Get(); }
    T GetValue() const noexcept { return static_cast<T>(storage_.Get()); }
    int* GetVariable() const noexcept { return storage_.GetVariable(); }
    bool IsOwnStorage() const noexcept { return storage_.IsOwn(); }
    bool IsDefined() const noexcept { return storage_.IsDefined(); }
    int32_t GetDefault() const noexcept { return default_; }
    void SetDefault(int32_t index) noexcept { default_ = index; }

    // The identifier of an index; the empty text outside 0..kCount-1.
    static NuString IndexToText(int32_t index) noexcept;
    // The index a text names; the fallback for an empty, unknown or
    // out-of-range identifier.
    static int32_t TextToIndex(const NuString& text) noexcept;

    // The display text (the converter's when one is set).
    NuString GetText() const override;
    // SetDisplayText.
    void SetText(const NuString& text) override;
    bool ResetToDefault() override;
    // "id", "default" and "value", in that order, then Clamp; "value" also
    // sets the default while no definition has given "default".
    void LoadDefinition(NuXMLItem& element) override;
    NuString ValueToText() const override;
    NuContentDataRef GetContentAt(double position) const override;
    // Sets the parsed index (the fallback for an unknown text); no clamp.
    bool TextToValue(const NuString& text) override;
    void Clamp() override;
    bool StepAccelerated(int32_t count, int32_t speed) override;
    bool Step(int32_t count) override;
    double GetNormalised() const override;
    bool SetNormalised(double position) override;
    int32_t GetStepCount() const override;
    NuContentDataRef GetContentAtIndex(int32_t index) const override;
    // Stores the index as it is: no clamp.
    bool SetFromIndex(int32_t index) override;

private:
    // Stores the index and marks the value defined; whether it changed.
    bool Set(int32_t index) noexcept;

    NuValueStorage<int> storage_;
    int32_t default_ = 0;
    bool definedDefault_ = false;
};

extern template class NuValueEnum<NuRangeMode>;
extern template class NuValueEnum<NuMultiParameterMode>;
extern template class NuValueEnum<NuMultiParameterValueMode>;
extern template class NuValueEnum<NuNoteControllerMode>;
extern template class NuValueEnum<NuFAAlgorithm>;
extern template class NuValueEnum<NuSpectralAnalyzerChannelMode>;
extern template class NuValueEnum<NuSignalWindowType>;
extern template class NuValueEnum<NuStdIcon>;
extern template class NuValueEnum<NuStdBitmap>;
extern template class NuValueEnum<NuStdCursor>;
extern template class NuValueEnum<NuStdFont>;
extern template class NuValueEnum<NuStdColor>;
extern template class NuValueEnum<NuHorizontalObjectLayout>;
extern template class NuValueEnum<NuVerticalObjectLayout>;
extern template class NuValueEnum<NuLocale::Language>;
extern template class NuValueEnum<NuLocale::Country>;
extern template class NuValueEnum<NuThread::Priority>;
extern template class NuValueEnum<NuControlType>;
extern template class NuValueEnum<NuCaptionType>;
extern template class NuValueEnum<NuModalValue>;
extern template class NuValueEnum<NuCheckBoxState>;

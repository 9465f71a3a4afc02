#pragma once

#include <cstdint>

#include "core/string.h"
#include "core/string_list.h"
#include "ui/values/value.h"

// A choice among texts known only when the value is made (MIDI channels,
// controller names, slopes, a list parameter's items). It shows the item
// texts, parses by comparing with them and ignores a text that names none.
// The items are not owned and must outlive the value; the count is fixed at
// construction.
//   Item   const char* or NuString
//   Items  const char* const* (an array of texts) or const NuStringList&
//   Index  int
template <typename Item, typename Items, typename Index>
class NuValueList : public NuValue {
public:
    // The index is limited to 0..count-1 (0 without items) and becomes the
    // default.
    NuValueList(const NuValue::ValueRef<Index>& ref, Items items, int32_t count);
    ~NuValueList() override;

    int32_t GetIndex() const noexcept { return storage_.Get(); }
    Index* GetVariable() const noexcept { return storage_.GetVariable(); }
    bool IsOwnStorage() const noexcept { return storage_.IsOwn(); }
    bool IsDefined() const noexcept { return storage_.IsDefined(); }
    int32_t GetCount() const noexcept { return count_; }
    int32_t GetDefault() const noexcept { return default_; }
    void SetDefault(int32_t index) noexcept { default_ = index; }
    // The text of an item; the empty text outside 0..count-1.
    NuString GetItemText(int32_t index) const;

    // ValueToText: the converter is not asked.
    NuString GetText() const override;
    // TextToValue: no converter, no clamp.
    void SetText(const NuString& text) override;
    bool ResetToDefault() override;
    // Only "id".
    void LoadDefinition(NuXMLItem& element) override;
    NuString ValueToText() const override;
    NuContentDataRef GetContentAt(double position) const override;
    // The first item equal to the text (case and accents ignored); an
    // unknown text changes nothing and gives false.
    bool TextToValue(const NuString& text) override;
    void Clamp() override;
    bool StepAccelerated(int32_t count, int32_t speed) override;
    bool Step(int32_t count) override;
    // 0 for fewer than two items.
    double GetNormalised() const override;
    bool SetNormalised(double position) override;
    int32_t GetStepCount() const override;
    NuContentDataRef GetContentAtIndex(int32_t index) const override;
    // Stores the index as it is: no clamp.
    bool SetFromIndex(int32_t index) override;

private:
    bool Set(int32_t index) noexcept;

    Items items_;
    int32_t count_;
    int32_t default_ = 0;
    NuValueStorage<Index> storage_;
};

using NuValueTextList = NuValueList<const char*, const char* const*, int>;
using NuValueStringList = NuValueList<NuString, const NuStringList&, int>;

extern template class NuValueList<const char*, const char* const*, int>;
extern template class NuValueList<NuString, const NuStringList&, int>;

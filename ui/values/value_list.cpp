/*
 * Keeps a choice among texts supplied at run time as an index into them. Unlike a fixed
 * enumeration the list may be empty, so the constructor, Clamp and GetNormalised treat that case
 * separately. Resets, steps and positions write an index and then call Clamp; TextToValue searches
 * the items and SetFromIndex takes any index, both storing through Set without a limit.
 * GetItemText therefore checks the bounds before it touches the items.
 */
#include "ui/values/value_list.h"

#include <cmath>

#include "io/xml_item.h"
#include "ui/values/enum_identifier_hash.h"

namespace {

// trunc((count - 1) * position + 0.5), limited to -1..count first so that
// an infinite or huge position still converts and Clamp corrects it; false
// for a position that is not a number.
bool IndexAt(double position, int32_t count, int32_t& index) noexcept {
    // With one item the factor is 0, so any finite position gives 0.5 and index 0, while an
    // infinite one gives 0 times infinity, which is NaN and rejected.
    double k = static_cast<double>(count - 1) * position + 0.5;
    if (std::isnan(k))
        return false;
    if (k < -1.0)
        k = -1.0;
    if (k > static_cast<double>(count))
        k = static_cast<double>(count);
    index = static_cast<int32_t>(k);
    return true;
}

// The two overloads let the template read either container. Neither checks the index, so callers
// must stay within 0..count-1.
NuString ItemAt(const char* const* items, int32_t index) { return NuString(items[index]); }
NuString ItemAt(const NuStringList& items, int32_t index) { return items[index]; }

}  // namespace

template <typename Item, typename Items, typename Index>
NuValueList<Item, Items, Index>::NuValueList(const NuValue::ValueRef<Index>& ref, Items items, int32_t count)
    : items_(items), count_(count < 0 ? 0 : count), storage_(ref) {
    Index& index = storage_.Get();
    // The empty list is tested first, since count_ - 1 would otherwise put -1 into the index.
    if (index < 0 || count_ == 0)
        index = 0;
    else if (index > count_ - 1)
        index = static_cast<Index>(count_ - 1);
    storage_.SetDefined(true);
    default_ = index;
}

template <typename Item, typename Items, typename Index>
NuValueList<Item, Items, Index>::~NuValueList() = default;

template <typename Item, typename Items, typename Index>
NuString NuValueList<Item, Items, Index>::GetItemText(int32_t index) const {
    // For an empty list even index 0 fails this test and gives the empty text.
    return index >= 0 && index < count_ ? ItemAt(items_, index) : NuString();
}

template <typename Item, typename Items, typename Index>
NuString NuValueList<Item, Items, Index>::GetText() const {
    return ValueToText();
}

template <typename Item, typename Items, typename Index>
void NuValueList<Item, Items, Index>::SetText(const NuString& text) {
    TextToValue(text);
}

template <typename Item, typename Items, typename Index>
bool NuValueList<Item, Items, Index>::ResetToDefault() {
    const Index old = storage_.Get();
    // SetDefault accepts any index, so Clamp has to follow: with 4 items a default of 9 ends as 3.
    storage_.Get() = static_cast<Index>(default_);
    storage_.SetDefined(true);
    Clamp();
    return storage_.Get() != old;
}

template <typename Item, typename Items, typename Index>
void NuValueList<Item, Items, Index>::LoadDefinition(NuXMLItem& element) {
    if (element.HasAttribute(NuString("id")))
        SetName(element.GetCachedAttribute());
}

template <typename Item, typename Items, typename Index>
NuString NuValueList<Item, Items, Index>::ValueToText() const {
    return GetItemText(storage_.Get());
}

template <typename Item, typename Items, typename Index>
NuContentDataRef NuValueList<Item, Items, Index>::GetContentAt(double position) const {
    // Stays -1, and so gives the empty text, when IndexAt rejects the position.
    int32_t index = -1;
    IndexAt(position, count_, index);
    return MakeContent(GetItemText(index));
}

template <typename Item, typename Items, typename Index>
bool NuValueList<Item, Items, Index>::Set(int32_t index) noexcept {
    // Choosing the current item again reports no change but still marks the value defined.
    storage_.SetDefined(true);
    if (storage_.Get() == index)
        return false;
    storage_.Get() = static_cast<Index>(index);
    return true;
}

template <typename Item, typename Items, typename Index>
bool NuValueList<Item, Items, Index>::TextToValue(const NuString& text) {
    // Among equal items the lowest index wins. False means either that no item matched or that the
    // match was already selected; only a match marks the value defined.
    for (int32_t k = 0; k < count_; ++k)
        if (NuEnumIdentifierEquals(text, ItemAt(items_, k)))
            return Set(k);
    return false;
}

template <typename Item, typename Items, typename Index>
void NuValueList<Item, Items, Index>::Clamp() {
    Index& index = storage_.Get();
    // Without items there is no last index to limit to, so 0 is stored, and the value is marked
    // defined even if it was 0 already.
    if (count_ == 0) {
        index = 0;
        storage_.SetDefined(true);
    } else if (index < 0) {
        index = 0;
        storage_.SetDefined(true);
    } else if (index > count_ - 1) {
        index = static_cast<Index>(count_ - 1);
        storage_.SetDefined(true);
    }
}

template <typename Item, typename Items, typename Index>
bool NuValueList<Item, Items, Index>::StepAccelerated(int32_t count, int32_t speed) {
    const Index old = storage_.Get();
    // In 64 bits: an unchecked index plus a large count must not overflow.
    int64_t index = static_cast<int64_t>(old) + count;
    // Limiting to one step outside the list keeps the cast to Index in range and leaves the rest
    // to Clamp. With 4 items, index 2 and count 3, the sum 5 becomes 4 and then 3.
    if (index < -1)
        index = -1;
    if (index > count_)
        index = count_;
    storage_.Get() = static_cast<Index>(index);
    storage_.SetDefined(true);
    Clamp();
    return storage_.Get() != old;
}

template <typename Item, typename Items, typename Index>
bool NuValueList<Item, Items, Index>::Step(int32_t count) {
    return StepAccelerated(count, 0);
}

template <typename Item, typename Items, typename Index>
double NuValueList<Item, Items, Index>::GetNormalised() const {
    // One item would divide by 0, and an empty list by -1.
    if (count_ < 2)
        return 0.0;
    return static_cast<double>(storage_.Get()) / static_cast<double>(count_ - 1);
}

template <typename Item, typename Items, typename Index>
bool NuValueList<Item, Items, Index>::SetNormalised(double position) {
    int32_t index = 0;
    // Returns before any write, so a rejected position leaves the index and its defined state
    // alone.
    if (!IndexAt(position, count_, index))
        return false;
    const Index old = storage_.Get();
    storage_.SetDefined(true);
    storage_.Get() = static_cast<Index>(index);
    Clamp();
    return index != old;
}

template <typename Item, typename Items, typename Index>
int32_t NuValueList<Item, Items, Index>::GetStepCount() const {
    // Counts items, not the gaps between them: 4 items return 4, while GetNormalised divides by 3.
    return count_;
}

template <typename Item, typename Items, typename Index>
NuContentDataRef NuValueList<Item, Items, Index>::GetContentAtIndex(int32_t index) const {
    return MakeContent(GetItemText(index));
}

template <typename Item, typename Items, typename Index>
bool NuValueList<Item, Items, Index>::SetFromIndex(int32_t index) {
    return Set(index);
}

// These match the two aliases in the header. Another container type needs its own ItemAt overload,
// a line here and an extern line there.
template class NuValueList<const char*, const char* const*, int>;
template class NuValueList<NuString, const NuStringList&, int>;

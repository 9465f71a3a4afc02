/*
 * Keeps one entry of an enumeration as an index and translates it to and from identifier text, a
 * 0..1 position and steps. Text goes through the name table of NuEnumTraits, positions through
 * IndexAt. Positions, steps, resets and definitions finish with Clamp, while TextToValue and
 * SetFromIndex store through Set without a range check, which is why IndexToText tests the bounds
 * itself.
 */
#include "ui/values/value_enum.h"

#include <cmath>

#include "io/xml_item.h"

namespace {

// trunc(position * (count - 1) + 0.5), limited to -1..count first so that
// an infinite or huge position still converts and Clamp corrects it; false
// for a position that is not a number.
bool IndexAt(double position, int32_t count, int32_t& index) noexcept {
    // With 5 entries, position 0.3 gives 0.3 * 4 + 0.5 = 1.7 and index 1, while 0.4 gives 2.1 and
    // index 2.
    double k = position * static_cast<double>(count - 1) + 0.5;
    // NaN would pass both comparisons below, and converting it to an integer is undefined. The
    // caller's index keeps its initial content.
    if (std::isnan(k))
        return false;
    if (k < -1.0)
        k = -1.0;
    if (k > static_cast<double>(count))
        k = static_cast<double>(count);
    index = static_cast<int32_t>(k);
    return true;
}

}  // namespace

template <typename T>
NuValueEnum<T>::NuValueEnum(const NuValue::ValueRef<int>& ref) : storage_(ref) {
    // The reference writes into the storage itself, so the index is corrected in place before it
    // is copied to default_.
    int& index = storage_.Get();
    if (index < 0)
        index = 0;
    if (index > kCount - 1)
        index = kCount - 1;
    storage_.SetDefined(true);
    default_ = index;
}

template <typename T>
NuValueEnum<T>::~NuValueEnum() = default;

template <typename T>
NuString NuValueEnum<T>::IndexToText(int32_t index) noexcept {
    // Set can store an index outside the table, so the bounds are tested before the table is
    // asked.
    return index >= 0 && index < kCount ? NuEnumTraits<T>::Names().ToText(index) : NuString();
}

template <typename T>
int32_t NuValueEnum<T>::TextToIndex(const NuString& text) noexcept {
    const auto& names = NuEnumTraits<T>::Names();
    const int32_t index = names.Parse(text);
    // Identifiers the table holds beyond the enumeration's own count are no match.
    return index >= 0 && index < kCount ? index : names.GetFallback();
}

template <typename T>
NuString NuValueEnum<T>::GetText() const {
    // A converter asked with the empty text only reports; it changes nothing.
    return const_cast<NuValueEnum*>(this)->GetDisplayText();
}

template <typename T>
void NuValueEnum<T>::SetText(const NuString& text) {
    SetDisplayText(text);
}

template <typename T>
bool NuValueEnum<T>::ResetToDefault() {
    // Read before the overwrite. The answer compares after Clamp: with 3 entries, a default of 7
    // and old index 2, Clamp turns 7 into 2 and the result is false.
    const int old = storage_.Get();
    storage_.Get() = default_;
    storage_.SetDefined(true);
    Clamp();
    return storage_.Get() != old;
}

template <typename T>
void NuValueEnum<T>::LoadDefinition(NuXMLItem& element) {
    // GetCachedAttribute takes no name, so it has to follow the HasAttribute call for the
    // attribute wanted.
    if (element.HasAttribute(NuString("id")))
        SetName(element.GetCachedAttribute());
    if (element.HasAttribute(NuString("default"))) {
        default_ = TextToIndex(element.GetCachedAttribute());
        storage_.Get() = default_;
        storage_.SetDefined(true);
        // Nothing clears this flag, so a later definition with only "value" still leaves this
        // default alone.
        definedDefault_ = true;
    }
    // A value alone is also the default, unless a definition gave one.
    if (element.HasAttribute(NuString("value"))) {
        storage_.Get() = TextToIndex(element.GetCachedAttribute());
        storage_.SetDefined(true);
        if (!definedDefault_)
            default_ = storage_.Get();
    }
    Clamp();
}

template <typename T>
NuString NuValueEnum<T>::ValueToText() const {
    return IndexToText(storage_.Get());
}

template <typename T>
NuContentDataRef NuValueEnum<T>::GetContentAt(double position) const {
    // The -1 stays when the position is NaN, and IndexToText then gives the empty text.
    int32_t index = -1;
    IndexAt(position, kCount, index);
    return MakeContent(IndexToText(index));
}

template <typename T>
bool NuValueEnum<T>::Set(int32_t index) noexcept {
    // Comes before the comparison, so choosing the entry already stored also marks the value
    // defined.
    storage_.SetDefined(true);
    if (storage_.Get() == index)
        return false;
    storage_.Get() = index;
    return true;
}

template <typename T>
bool NuValueEnum<T>::TextToValue(const NuString& text) {
    return Set(TextToIndex(text));
}

template <typename T>
void NuValueEnum<T>::Clamp() {
    // Marks the value defined only when it corrects the index; an undefined value already in range
    // stays undefined.
    int& index = storage_.Get();
    if (index < 0) {
        index = 0;
        storage_.SetDefined(true);
    } else if (index > kCount - 1) {
        index = kCount - 1;
        storage_.SetDefined(true);
    }
}

template <typename T>
bool NuValueEnum<T>::StepAccelerated(int32_t count, int32_t speed) {
    const int old = storage_.Get();
    // In 64 bits: an unchecked index plus a large count must not overflow.
    int64_t index = static_cast<int64_t>(old) + count;
    // One step outside either end is enough for Clamp. With 3 entries, index 1 and count 5, the
    // sum 6 becomes 3 and Clamp makes it 2.
    if (index < -1)
        index = -1;
    if (index > kCount)
        index = kCount;
    storage_.Get() = static_cast<int>(index);
    storage_.SetDefined(true);
    Clamp();
    return storage_.Get() != old;
}

template <typename T>
bool NuValueEnum<T>::Step(int32_t count) {
    return StepAccelerated(count, 0);
}

template <typename T>
double NuValueEnum<T>::GetNormalised() const {
    // kCount is at least 2, so the divisor is never 0. Three entries give 0, 0.5 and 1.
    return static_cast<double>(storage_.Get()) / static_cast<double>(kCount - 1);
}

template <typename T>
bool NuValueEnum<T>::SetNormalised(double position) {
    int32_t index = 0;
    // NaN leaves before anything is written, so the index and its defined state stay as they were.
    if (!IndexAt(position, kCount, index))
        return false;
    const int old = storage_.Get();
    storage_.SetDefined(true);
    if (index != old)
        storage_.Get() = index;
    Clamp();
    return index != old;
}

template <typename T>
int32_t NuValueEnum<T>::GetStepCount() const {
    return kCount;
}

template <typename T>
NuContentDataRef NuValueEnum<T>::GetContentAtIndex(int32_t index) const {
    return MakeContent(IndexToText(index));
}

template <typename T>
bool NuValueEnum<T>::SetFromIndex(int32_t index) {
    return Set(index);
}

// The bodies are in this file and the header declares these instantiations extern, so another
// enumeration needs a line in both places.
template class NuValueEnum<NuRangeMode>;
template class NuValueEnum<NuMultiParameterMode>;
template class NuValueEnum<NuMultiParameterValueMode>;
template class NuValueEnum<NuNoteControllerMode>;
template class NuValueEnum<NuFAAlgorithm>;
template class NuValueEnum<NuSpectralAnalyzerChannelMode>;
template class NuValueEnum<NuSignalWindowType>;
template class NuValueEnum<NuStdIcon>;
template class NuValueEnum<NuStdBitmap>;
template class NuValueEnum<NuStdCursor>;
template class NuValueEnum<NuStdFont>;
template class NuValueEnum<NuStdColor>;
template class NuValueEnum<NuHorizontalObjectLayout>;
template class NuValueEnum<NuVerticalObjectLayout>;
template class NuValueEnum<NuLocale::Language>;
template class NuValueEnum<NuLocale::Country>;
template class NuValueEnum<NuThread::Priority>;
template class NuValueEnum<NuControlType>;
template class NuValueEnum<NuCaptionType>;
template class NuValueEnum<NuModalValue>;
template class NuValueEnum<NuCheckBoxState>;

/*
 * Converts one band record to and from the attributes of an XML element, with the direction taken
 * from the store context. Saving and loading are a matched pair: a value left out on save must be
 * the one that loading assumes for a missing attribute, so both sides have to change together.
 * Frequency, gain, Q and type are written on each save, while the other settings appear only when
 * they differ from their default. The per-harmonic switches go into a "Harmonics" sub-element.
 */
#include "equalizer/band_storage.h"

#include <cmath>

#include "equalizer/band_filter_design.h"
#include "equalizer/filter_type.h"
#include "plugin/parameters/parameter_storage.h"
#include "ui/values/filter_type_names.h"

namespace {

// Removal matters when the element already holds an older save: a leftover enabled="0" would load
// a band that is now on as off.
void SetOrRemove(NuXMLItem& element, const char* name, bool write, const NuString& value) {
    if (write)
        element.SetAttribute(NuString(name), value);
    else
        element.RemoveAttribute(NuString(name));
}

NuString Whole(int32_t value) {
    return NuString::FromInteger(value, 10, 0, u'0');
}

NuString ItemName(int32_t k) {
    return NuString::ConcatText("Item", Whole(k));
}

// The attribute's number when it is present and finite.
bool ReadNumber(NuXMLItem& item, const char* name, double& value) {
    // HasAttribute comes first because GetCachedAttribute then hands back the attribute just
    // looked up. On false, value is untouched, so the caller's field keeps its content.
    if (!item.HasAttribute(NuString(name)))
        return false;
    const double read = item.GetCachedAttribute().ToDouble();
    if (!std::isfinite(read))
        return false;
    value = read;
    return true;
}

int32_t ReadWhole(NuXMLItem& element, const char* name, int32_t missing) {
    if (!element.HasAttribute(NuString(name)))
        return missing;
    return NuParameterStorage::ParseInteger(element.GetCachedAttribute());
}

uint8_t LowByte(int32_t value) {
    return static_cast<uint8_t>(value & 0xFF);
}

int32_t Clamp(int32_t value, int32_t low, int32_t high) {
    return value < low ? low : (value > high ? high : value);
}

// NaN fails both comparisons and would come back unchanged, so callers test std::isfinite first.
double Clamp(double value, double low, double high) {
    return value < low ? low : (value > high ? high : value);
}

void SaveBand(const BandPoint& band, NuXMLItem& element, double qMax) {
    element.SetAttribute(NuString("x"), NuString::FromDouble(band.frequency, 12));
    element.SetAttribute(NuString("y"), NuString::FromDouble(band.gain, 12));
    SetOrRemove(element, "enabled", band.enabled == 0, NuString("0"));
    // The text holds Q itself, because the same raw 0 to 1 value stands for a different Q under
    // another qMax.
    element.SetAttribute(NuString("q"), NuString::FromDouble(NuQFromRaw(band.q, qMax), 6));
    element.SetAttribute(NuString("type"), FilterType::ToIdentifier(band.type));
    SetOrRemove(element, "Order", band.order != 0, Whole(band.order));
    SetOrRemove(element, "Harmonics.Depth", std::fabs(band.harmonicsDepth) >= 1e-50,
                NuString::FromDouble(band.harmonicsDepth, 12));
    SetOrRemove(element, "Harmonics.MaxCount", band.harmonicsMaxCount != 16, Whole(band.harmonicsMaxCount));
    // The default here is 12, not 0: 12.0 removes the attribute, 7.0 writes it.
    SetOrRemove(element, "Harmonics.Semitones", std::fabs(band.harmonicsSemitones - 12.0) >= 1e-50,
                NuString::FromDouble(band.harmonicsSemitones, 12));
    SetOrRemove(element, "Harmonics.Linear", band.harmonicsLinear != 0, Whole(band.harmonicsLinear));
    SetOrRemove(element, "L", band.left == 0, NuString("0"));
    SetOrRemove(element, "R", band.right == 0, NuString("0"));
    NuXMLItem* harmonics = element.FindSubItem(NuString("Harmonics"));
    if (harmonics == nullptr)
        harmonics = element.AddSubItem(NuString("Harmonics"));
    // Only switched-off harmonics are written. With harmonic 3 off, the sub-element gets Item3="0"
    // and the others have no attribute.
    for (int32_t k = 0; k < BandPoint::kHarmonicCount; ++k) {
        const NuString name = ItemName(k);
        if (band.harmonicEnabled[k] == 0)
            harmonics->SetAttribute(name, NuString("0"));
        else
            harmonics->RemoveAttribute(name);
    }
}

void LoadBand(BandPoint& band, NuXMLItem& element, double qMax) {
    double number = 0.0;
    if (ReadNumber(element, "x", number))
        band.frequency = number;
    if (ReadNumber(element, "y", number))
        band.gain = number;
    band.enabled = LowByte(ReadWhole(element, "enabled", 1));

    // An absent or empty "q" reads as Q 0, that is the widest band.
    const double t = element.GetAttribute(NuString("q"), NuString()).ToDouble();
    if (std::isfinite(t))
        band.q = Clamp(NuRawFromLimitedQ(t, qMax), 0.0, 1.0);
    if (element.HasAttribute(NuString("type"))) {
        const int32_t type = NuFilterTypeFromText(element.GetCachedAttribute());
        // An unknown type becomes 0 instead of the nearest valid one, so 9 gives 0, not 8. Without
        // the attribute the band keeps its type.
        band.type = type >= 0 && type <= 8 ? type : 0;
    }
    band.order = Clamp(ReadWhole(element, "Order", 0), 0, 9);
    band.harmonicsDepth = 0.0;
    if (element.HasAttribute(NuString("Harmonics.Depth"))) {
        const double depth = element.GetCachedAttribute().ToDouble();
        // A finite depth is clamped, so 1.7 loads as 1.0, while NaN or infinity gives the default
        // 0.0.
        band.harmonicsDepth = std::isfinite(depth) ? Clamp(depth, -1.0, 1.0) : 0.0;
    }
    band.harmonicsMaxCount = Clamp(ReadWhole(element, "Harmonics.MaxCount", 16), 0, 16);
    band.harmonicsSemitones = 12.0;
    if (element.HasAttribute(NuString("Harmonics.Semitones"))) {
        const double semitones = element.GetCachedAttribute().ToDouble();
        band.harmonicsSemitones = std::isfinite(semitones) ? Clamp(semitones, 1.0, 48.0) : 12.0;
    }
    band.harmonicsLinear = LowByte(ReadWhole(element, "Harmonics.Linear", 0));
    band.left = LowByte(ReadWhole(element, "L", 1));
    band.right = LowByte(ReadWhole(element, "R", 1));

    NuXMLItem* harmonics = element.FindSubItem(NuString("Harmonics"));
    // Without the sub-element the harmonic switches stay as they were in the band; they are not
    // reset to on.
    if (harmonics == nullptr)
        return;
    for (int32_t k = 0; k < BandPoint::kHarmonicCount; ++k) {
        const NuString name = ItemName(k);
        int32_t value = 1;
        // Two layouts are accepted: a child element with a "value" attribute, or an attribute on
        // the sub-element, which is the form SaveBand writes. The child wins if both exist, and a
        // child without "value" counts as on.
        if (NuXMLItem* child = harmonics->FindSubItem(name)) {
            if (child->HasAttribute(NuString("value")))
                value = NuParameterStorage::ParseInteger(child->GetCachedAttribute());
        } else if (harmonics->HasAttribute(name)) {
            value = NuParameterStorage::ParseInteger(harmonics->GetCachedAttribute());
        }
        band.harmonicEnabled[k] = LowByte(value);
    }
}

}  // namespace

void NuStoreBand(BandPoint& band, NuStoreContext& context, double qMax) {
    // With no element to work on, the band stays unchanged in either direction.
    if (context.item == nullptr)
        return;
    if (context.IsSaving())
        SaveBand(band, *context.item, qMax);
    else
        LoadBand(band, *context.item, qMax);
}

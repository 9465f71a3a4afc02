/*
 * Announces parameter changes, refreshes the editor and randomises definitions on behalf of the
 * adapters. A change that is not silent goes to the plugin first and then to the owner, which is
 * asked for an editor update; UpdateEditor does the refresh through the editor map. Randomize
 * writes the definition's fields directly and does not call NotifyChanged.
 */
#include "plugin/parameters/parameter_base.h"

#include "core/global_objects.h"
#include "core/relaxed_access.h"
#include "plugin/parameters/join_with_dash.h"
#include "plugin/parameters/parameter_mapping.h"

using namespace NuParameterMapping;

NuString ParameterMainBase::GetParameterName(uint32_t index) {
    (void)index;
    return parameterName;
}

NuString ParameterMainBase::GetName() {
    return NuJoinWithDash(NuJoinWithDash(name, fullName), groupName);
}

void ParameterBase::NotifyChanged(bool silent) {
    if (silent)
        return;
    // An adapter may lack a plugin, a definition or an editor; a missing part is skipped while the
    // others still hear of the change.
    if (plugin != nullptr) {
        plugin->OnParameterChanged(static_cast<int32_t>(definitionIndex));
        if (definition != nullptr && (definition->flags & NuPluginParameterDefinition::kFlagResetOnChange) != 0)
            plugin->GetInformation().flags2 |= NuPluginInformation::kResetPending;
    }
    if (editorMap != nullptr && owner != nullptr)
        owner->NeedUpdateEditor(this);
}

bool ParameterBase::IsRandomizable() {
    return definition != nullptr && (definition->flags & NuPluginParameterDefinition::kFlagRandomizable) != 0;
}

void ParameterBase::Randomize(double amount) {
    if (definition != nullptr)
        SetNormalizedValue(*definition, amount, false);
}

void ParameterBase::UpdateEditor() {
    if (editorMap == nullptr || *editorMap == nullptr)
        return;
    if (definition != nullptr && definition->kind == NuPluginParameterDefinition::kKindGroup)
        (*editorMap)->RelayoutEditor();
    else
        (*editorMap)->RefreshParameterControl(definitionIndex);
}

void ParameterBase::SetNormalizedValue(NuPluginParameterDefinition& d, double amount, bool force) {
    if (!force && (d.flags & NuPluginParameterDefinition::kFlagRandomizable) == 0)
        return;
    // Only an amount of 1 passes as full: it draws afresh over the whole range, while a smaller
    // one moves the current value by at most that share of the range.
    const double difference = amount - 1.0;
    const bool full = difference < 1e-50 && difference > -1e-50;
    const double r = static_cast<double>(NuRandom()) / 32767.0;
    switch (d.kind) {
    case NuPluginParameterDefinition::kKindFloat: {
        double value;
        if (full) {
            value = d.minimum + (d.maximum - d.minimum) * ApplyCurve(r, d.curve);
        } else {
            // The move happens on the curve's position, not on the plain value. From n = 0.5 with
            // amount 0.2, a draw of r = 0.75 adds 0.3 - 0.2 and gives 0.6.
            double n = InverseCurve((d.value - d.minimum) / (d.maximum - d.minimum), d.curve);
            n += r * 2.0 * amount - amount;
            // Written as a negation so that a NaN position becomes 0 as well.
            if (!(n >= 0.0))
                n = 0.0;
            if (n > 1.0)
                n = 1.0;
            value = d.minimum + (d.maximum - d.minimum) * ApplyCurve(n, d.curve);
        }
        if ((d.flags2 & NuPluginParameterDefinition::kFlag2RoundRandom) != 0)
            value = RoundHalfUp(value);
        // Rounding may step past a fractional limit, so the clamps follow it: 9.5 rounds to 10 and
        // returns to a maximum of 9.5.
        if (value > d.maximum)
            value = d.maximum;
        if (value < d.minimum)
            value = d.minimum;
        d.value = value;
        d.processingValue = value;
        break;
    }
    case NuPluginParameterDefinition::kKindInteger: {
        const double range = static_cast<double>(d.intMaximum) - static_cast<double>(d.intMinimum);
        double value;
        if (full) {
            value = RoundHalfUp(static_cast<double>(d.intMinimum) + r * range);
        } else {
            const double spread = amount * range;
            value = static_cast<double>(d.intValue) + RoundHalfUp(r * 2.0 * spread - spread);
        }
        // The clamps run on the double, so the conversion below gets a number that fits an int32.
        if (value > d.intMaximum)
            value = d.intMaximum;
        if (value < d.intMinimum)
            value = d.intMinimum;
        NuStoreRelaxed(d.intValue, ToInt32(value));
        break;
    }
    case NuPluginParameterDefinition::kKindEnumeration: {
        double index;
        if (full) {
            index = std::trunc(r * d.valueCount);
        } else {
            const double spread = amount * d.valueCount;
            index = static_cast<double>(d.valueIndex) + RoundHalfUp(r * 2.0 * spread - spread);
        }
        // A draw of r = 1 over 4 values truncates to 4, one past the end. The upper clamp runs
        // first so that an empty list, whose last index is -1, still ends at 0.
        if (index > d.valueCount - 1)
            index = d.valueCount - 1;
        if (!(index >= 0.0))
            index = 0.0;
        NuStoreRelaxed(d.valueIndex, ToInt32(index));
        break;
    }
    case NuPluginParameterDefinition::kKindOnOff:
        // A switch has no distance to move: amounts below one half leave it alone, larger ones
        // toss a coin.
        if (amount + 1e-50 >= 0.5)
            NuStoreRelaxed(d.boolValue, static_cast<uint8_t>(NuRandom() & 1));
        break;
    case NuPluginParameterDefinition::kKindGroup:
        if (d.groupSwitch != nullptr && amount + 1e-50 >= 0.5)
            NuStoreRelaxed(*d.groupSwitch, static_cast<uint8_t>(NuRandom() & 1));
        break;
    default:
        break;
    }
}

/*
 * Translates between the host's 0..1 values or texts and a multiparameter's settings, choosing the
 * path by kind. A new value is set and applied to the targets, while other writes go out by
 * position through WriteHostField. WriteHeld does the storing for those kinds and relies on its
 * caller for the lock. Reads of entry fields take the lock themselves and fall back on the last
 * known value.
 */
#include "midi/multi_parameter_host_parameter.h"

#include "core/decimal_text.h"
#include "midi/multi_parameter.h"
#include "midi/multi_parameter_lock.h"
#include "plugin/parameters/parameter_special.h"
#include "ui/values/value_formats.h"

namespace {

// "40%" gives 0.4. Unreadable text gives kNoValue, not 0, so the caller can tell it from a real
// zero percent.
double Percent(const NuString& text) {
    double number = 0.0;
    if (!NuReadDecimalText(text, number, NuString("%")))
        return NuAudioPlugin::AutomationAdapter::kNoValue;
    return NuMultiParameter::ClampUnit(number * 0.01, 0.0);
}

NuString TimeText(double seconds) {
    NuString text = NuString::FromDouble(seconds, 2);
    text += " s";
    return text;
}

}  // namespace

void NuMultiParameterHostParameter::SetValue(uint32_t, double value, bool silent) {
    if (kind_ == kValue) {
        multi_.SetValue(value);
        // Applied without notification: the host sent the value.
        multi_.ApplyFromOutside(false);
    } else {
        // The position names the parameter in the multiparameter's table: row 1 with field 2 is 5
        // + 1 * 3 + 2 = 10.
        multi_.WriteHostField(GetPosition(), value);
    }
    NotifyChanged(silent);
}

void NuMultiParameterHostParameter::WriteHeld(double value) {
    switch (kind_) {
    // Nothing to store: SetValue hands the value to the multiparameter directly.
    case kValue: break;
    case kEntryField: {
        NuMultiParameterEntry& first = multi_.GetFirstEntry();
        // The fallback equals the field's default in GetDefaultValue: 1.0 for the range, 0.5 for
        // the other two.
        const double v = NuMultiParameter::ClampUnit(value, field_ == NuMultiParameter::kFieldRange ? 1.0 : 0.5);
        if (field_ == NuMultiParameter::kFieldValue)
            first.value = v;
        else if (field_ == NuMultiParameter::kFieldMaxValue)
            first.maxValue = v;
        else
            first.range = v;
        // Keeps the clamped value, so a GetValue that fails to get the lock still reports this
        // write.
        lastEntryField_ = v;
        break;
    }
    case kSwitchTime:
        // The host's 0..1 spans 0 to 60 seconds, so 0.5 becomes 30 s; the fallback 1/60 stands for
        // 1 s.
        multi_.SetSwitchTime(NuMultiParameter::ClampUnit(value, 1.0 / 60.0) * NuMultiParameter::kMaxSwitchTime);
        break;
    case kRowField: multi_.SetRowValue(row_, field_, value); break;
    }
}

double NuMultiParameterHostParameter::GetValue(uint32_t) {
    switch (kind_) {
    case kValue: return multi_.GetValue();
    case kEntryField: {
        // The processing thread never waits: while another thread holds the
        // lock it gets the value read last.
        NuMultiParameterLockScope lock(!ParameterSpecialMainBase::IsProcessingThread());
        if (!lock.IsHeld())
            return lastEntryField_;
        const NuMultiParameterEntry& first = multi_.GetFirstEntry();
        const double v = field_ == NuMultiParameter::kFieldValue
                             ? first.value
                             : (field_ == NuMultiParameter::kFieldMaxValue ? first.maxValue : first.range);
        lastEntryField_ = v;
        return v;
    }
    // Undoes the scaling of WriteHeld: 30 s reads back as 0.5.
    case kSwitchTime: return multi_.GetSwitchTime() / NuMultiParameter::kMaxSwitchTime;
    case kRowField: return multi_.GetRowValue(row_, field_);
    }
    return 0.0;
}

NuString NuMultiParameterHostParameter::GetValueName(uint32_t index) {
    if (kind_ == kValue)
        return multi_.CurrentValueText();
    return GetValueNameFrom01(index, GetValue(index));
}

NuString NuMultiParameterHostParameter::GetValueNameFrom01(uint32_t, double value) {
    switch (kind_) {
    case kValue: return multi_.ValueToText(value);
    case kEntryField:
        // The value and max value are shown in the target's units; the range is a plain fraction,
        // so it is shown in percent.
        if (field_ != NuMultiParameter::kFieldRange)
            return multi_.EntryValueToText(value);
        return NuFormatPercents(value);
    case kSwitchTime: return TimeText(NuMultiParameter::ClampUnit(value, 1.0 / 60.0) * NuMultiParameter::kMaxSwitchTime);
    case kRowField: return NuFormatPercents(value);
    }
    return NuString();
}

double NuMultiParameterHostParameter::ParseValueName(uint32_t index, const NuString& text) {
    switch (kind_) {
    case kValue: {
        double result = multi_.GetValue();
        // The result holds a number even on failure, so the returned flag decides whether the host
        // gets it or kNoValue.
        return multi_.ParseValueText(text, result) ? result : kNoValue;
    }
    case kEntryField:
        if (field_ != NuMultiParameter::kFieldRange)
            return multi_.EntryTextToValue(text);
        return Percent(text);
    case kSwitchTime: {
        double seconds = 0.0;
        if (!NuReadDecimalText(text, seconds, NuString("s")))
            return kNoValue;
        // Clamped while still in seconds, then scaled: "30 s" gives 0.5.
        return NuMultiParameter::ClampSwitchTime(seconds) / NuMultiParameter::kMaxSwitchTime;
    }
    case kRowField: return Percent(text);
    }
    (void)index;
    return 0.0;
}

double NuMultiParameterHostParameter::GetDefaultValue(uint32_t) {
    switch (kind_) {
    case kValue: return multi_.GetDefaultValue();
    case kEntryField: return field_ == NuMultiParameter::kFieldRange ? 1.0 : 0.5;
    case kSwitchTime: return 1.0 / NuMultiParameter::kMaxSwitchTime;
    case kRowField: return field_ == NuMultiParameter::kFieldRange ? 1.0 : 0.5;
    }
    return 0.0;
}

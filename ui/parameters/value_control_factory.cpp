/*
 * Turns one parameter record into a control that edits the record's own storage.
 * NuCreateValueControl switches on the record's kind, binds a value object to the matching field
 * and, for most numbers, lets NumberControl pick the control by editor mode. Finish then sets up
 * text conversion, refreshes the control and hands the value object out, or deletes it when no
 * control was made. Values are bound to fields of the record, so the record has to outlive the
 * control.
 */
#include "ui/parameters/value_control_factory.h"

#include "core/content_data.h"
#include "core/string_format.h"
#include "plugin/plugin_parameter_record.h"
#include "ui/controls/button.h"
#include "ui/controls/check_box.h"
#include "ui/controls/edit.h"
#include "ui/controls/knob.h"
#include "ui/controls/selector.h"
#include "ui/controls/switcher.h"
#include "ui/controls/tracker.h"
#include "ui/parameters/parameter_text_converter.h"
#include "ui/values/value_list.h"
#include "ui/values/value_number.h"
#include "ui/values/value_scale.h"

namespace {

constexpr uint8_t kLineFlags = 24;
constexpr int32_t kSelectorHeight = 24;
const char* const kRangeLine = "<p><range>Range: {0} to {1}, default {2}</range>";

using FloatValue = NuValueNumber<double, double, 0, 0>;
using IntegerValue = NuValueNumber<int, int, 1, 0>;
using ListValue = NuValueList<const char*, const char* const*, int>;

NuContentDataRef Line(const NuString& text) { return NuContentData::CreateFromString(text, kLineFlags); }

// The number as the record shows it: its text function with the storage
// set to the number, else the unit pattern, else plain digits.
NuString NumberText(NuPluginParameterRecord& record, double number) {
    const bool isFloat = record.kind == NuPluginParameterRecord::kKindFloat;
    // The text function takes the record and no number, so the number has to go into the storage
    // first. The old value is not put back here; NuComposeRangeHelp does that.
    if (record.textFunction != nullptr) {
        if (isFloat)
            record.floatValue = number;
        else
            record.intValue = int32_t(number);
        return record.textFunction(record);
    }
    if (record.unitPattern.IsEmpty())
        return isFloat ? NuString::FromDouble(number, 6) : NuString::FromInteger(int64_t(number), 10);
    NuStringFormat format(record.unitPattern);
    if (isFloat)
        format.AddDouble(number);
    else
        format.AddInteger(int64_t(number));
    return format.ToString();
}

// The number controls of the three modes; null for other modes.
NuControlValue* NumberControl(NuPluginParameterRecord& record, NuControl* parent, NuValue* value, bool& needsLabel,
                              int32_t mode) {
    switch (mode) {
    case 0: return new NuTracker(parent, record.key, value, true);
    case 1: {
        auto* knob = new NuKnob(parent, record.key, value, true);
        knob->SetTitle(Line(record.name));
        needsLabel = false;
        return knob;
    }
    case 2: return new NuValueButton(parent, record.key, value, true);
    default: return nullptr;
    }
}

// A control the factory does not make deletes the value it would own.
NuControl* Finish(NuControlValue* control, NuValue* value, NuPluginParameterRecord& record, NuValue** out,
                  NuValue* stored) {
    // No control took over the value, so it ends here and the caller's pointer stays as it was.
    // For a scaled float, value is the scale around the number, while stored is the number itself.
    if (control == nullptr) {
        delete value;
        return nullptr;
    }
    // The converter goes on the stored number, beneath any scale, and before Actualise, so that
    // this refresh already uses the record's text.
    if (record.textFunction != nullptr)
        NuSetParameterTextConverter(*stored, record);
    // A value shown through the record's text takes no typed text.
    control->SetForHostParameter(record.textFunction == nullptr);
    control->Actualise();
    if (out != nullptr)
        *out = stored;
    return control;
}

}  // namespace

// Runs minimum, maximum and default through NumberText one after the other. An integer record with
// the help "Steps.", neither pattern nor text function, bounds 0 and 10 and default 5 gives the
// help followed by "Range: 0 to 10, default 5". Without a help text it returns before the storage
// is touched.
NuString NuComposeRangeHelp(NuPluginParameterRecord& record) {
    if (record.help.IsEmpty())
        return NuString();
    const bool isFloat = record.kind == NuPluginParameterRecord::kKindFloat;
    const double floatSaved = record.floatValue;
    const int32_t intSaved = record.intValue;
    NuString minimum, maximum, fallback;
    try {
        minimum = NumberText(record, isFloat ? record.floatMinimum : record.intMinimum);
        maximum = NumberText(record, isFloat ? record.floatMaximum : record.intMaximum);
        fallback = NumberText(record, isFloat ? record.floatDefault : record.intDefault);
    } catch (...) {
        // A text function that throws would otherwise leave a bound of the range behind as the
        // parameter's value.
        record.floatValue = floatSaved;
        record.intValue = intSaved;
        throw;
    }
    // Restored before the line is put together, so that an exception from the string work below
    // finds the record as it was.
    record.floatValue = floatSaved;
    record.intValue = intSaved;
    NuStringFormat line{NuString(kRangeLine)};
    line.AddString(minimum).AddString(maximum).AddString(fallback);
    NuString help = record.help;
    help += line.ToString();
    return help;
}

NuControl* NuCreateValueControl(NuPluginParameterRecord& record, NuControl* parent, NuValue** value,
                                bool& needsLabel, int32_t editorMode) {
    needsLabel = true;
    switch (record.kind) {
    case NuPluginParameterRecord::kKindFloat: {
        auto* number = new FloatValue(NuValue::ValueRef<double>::Bind(record.floatValue), record.floatMinimum,
                                      record.floatMaximum);
        const double range = record.floatMaximum - record.floatMinimum;
        // The steps follow the range: from -50 to 50 the range is 100, which gives an increment of
        // 0.05 and a largest increment of 0.5.
        double increment = 0.0005 * range;
        double largest = 0.005 * range > increment ? 0.005 * range : increment;
        if (increment > 0.01 * range) {
            increment = 0.01 * range;
            largest = 10 * increment;
        }
        number->SetIncrement(increment);
        number->SetMaximumIncrement(largest);
        number->SetDefault(record.floatDefault);
        if (!record.unitPattern.IsEmpty())
            number->SetFormat(record.unitPattern);
        // A floatScale of 1 or 2 wraps the number in a scale object; any other shows it directly.
        // Bounds, steps, default and format are set on the number, and the caller gets the number,
        // not the scale.
        NuValue* shown = number;
        if (record.floatScale == 1)
            shown = new NuValueScaleSqr(NuString("value"), number, true);
        else if (record.floatScale == 2)
            shown = new NuValueScalePower<4>(NuString("value"), number, true);
        NuControlValue* control = NumberControl(record, parent, shown, needsLabel, editorMode);
        NuControl* made = Finish(control, shown, record, value, number);
        if (made != nullptr) {
            // With a text function this briefly writes minimum, maximum and default into the
            // storage the control is bound to, so nothing else may read the record meanwhile.
            const NuString help = NuComposeRangeHelp(record);
            if (!help.IsEmpty())
                made->SetHelp(help);
        }
        return made;
    }
    case NuPluginParameterRecord::kKindInteger: {
        auto* number =
            new IntegerValue(NuValue::ValueRef<int>::Bind(record.intValue), record.intMinimum, record.intMaximum);
        number->SetDefault(record.intDefault);
        if (!record.unitPattern.IsEmpty())
            number->SetFormat(record.unitPattern);
        // A switcher disregards the editor mode and leaves needsLabel true, so such a record gets
        // its control even in modes where NumberControl returns null.
        NuControlValue* control = record.asSwitcher ? new NuSwitcher(parent, record.key, number, true)
                                                    : NumberControl(record, parent, number, needsLabel, editorMode);
        NuControl* made = Finish(control, number, record, value, number);
        if (made != nullptr) {
            const NuString help = NuComposeRangeHelp(record);
            if (!help.IsEmpty())
                made->SetHelp(help);
        }
        return made;
    }
    case NuPluginParameterRecord::kKindEnumeration: {
        // A null name table goes with a count of 0, so the list has no entries to look up in it.
        auto* list = new ListValue(NuValue::ValueRef<int>::Bind(record.enumValue), record.enumNames,
                                   record.enumNames != nullptr ? record.enumCount : 0);
        list->SetDefault(record.enumDefault);
        // The selector does not pass through Finish, so setting the text converter and handing out
        // the list are repeated here; a change to those steps in Finish concerns this branch too.
        if (record.asSelector) {
            auto* selector = new NuSelector(parent, record.key, list, true);
            selector->SetRaisedSelection(true);
            selector->SetMinClientSize(selector->GetMinClientWidth(), kSelectorHeight);
            if (record.textFunction != nullptr)
                NuSetParameterTextConverter(*list, record);
            if (!record.help.IsEmpty())
                selector->SetHelp(record.help);
            if (value != nullptr)
                *value = list;
            return selector;
        }
        NuControlValue* control = new NuSwitcher(parent, record.key, list, true);
        NuControl* made = Finish(control, list, record, value, list);
        if (made != nullptr && !record.help.IsEmpty())
            made->SetHelp(record.help);
        return made;
    }
    case NuPluginParameterRecord::kKindBool: {
        // Button and check box carry the name themselves and are bound straight to
        // record.boolValue, so there is neither a label nor a value object to hand out.
        needsLabel = false;
        if (value != nullptr)
            *value = nullptr;
        NuControl* control = nullptr;
        if (record.asButton) {
            auto* button = new NuButton(parent, record.key, Line(record.name));
            button->SetSwitchable(true);
            button->BindSwitched(NuBindable<bool>::Bind(&record.boolValue));
            control = button;
        } else {
            // The check box keeps two states here, so the byte stays a bool.
            control = new NuCheckBox(parent, record.key, Line(record.name),
                                     NuBindable<int8_t>::Bind(reinterpret_cast<int8_t*>(&record.boolValue)));
        }
        if (!record.help.IsEmpty())
            control->SetHelp(record.help);
        return control;
    }
    case NuPluginParameterRecord::kKindText: {
        auto* edit = new NuEdit(parent, record.key, record.text, true);
        if (!record.help.IsEmpty())
            edit->SetHelp(record.help);
        return edit;
    }
    default:
        return nullptr;
    }
}

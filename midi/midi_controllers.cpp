/*
 * Turns incoming MIDI into plug-in parameter changes through two fixed tables: controllers_ for
 * controllers, aftertouch, pitch bend and velocity, and noteControllers_ for single notes and
 * their pitch. The event handlers apply the matching records, check the preset trigger and post
 * events that tell listeners which source moved. The same tables are stored as XML, shown to the
 * host as field parameters and filled by AttachMIDIController. A record's parameter name is its
 * lasting link to the plug-in; the index that dispatch uses is derived from it and can be renewed
 * with RebindParameters.
 */
#include "midi/midi_controllers.h"

#include <cmath>
#include <utility>

#include "core/exception.h"
#include "midi/midi_field_parameter.h"
#include "midi/range_mode.h"
#include "plugin/audio_plugin.h"
#include "plugin/parameters/parameter_storage.h"
#include "ui/values/enum_identifier_hash.h"
#include "ui/window/windows.h"

namespace {

constexpr std::memory_order kRelaxed = std::memory_order_relaxed;
constexpr double kLowThird = 1.0 / 3.0;
constexpr double kHighThird = 2.0 / 3.0;

NuString Whole(int64_t value) { return NuString::FromInteger(value, 10, 0, u'0'); }

NuString Number(double value) { return NuString::FromDouble(value, 12); }

// Removal matters because saving may reuse an element that still has the attribute; left in place,
// it would bring the old value back on the next load.
void SetOrRemove(NuXMLItem& element, const char* name, bool write, const NuString& text) {
    if (write)
        element.SetAttribute(NuString(name), text);
    else
        element.RemoveAttribute(NuString(name));
}

// Written as a negation so that NaN counts as different. The tolerance is so small that, next to a
// reference of 1, only an exact 1 counts as equal.
bool Differs(double value, double reference) { return !(std::fabs(value - reference) < 1e-50); }

int32_t ReadInteger(NuXMLItem& element, const char* name, int32_t missing) {
    // HasAttribute leaves what it found for GetCachedAttribute, so no other attribute lookup may
    // come between the two calls.
    if (!element.HasAttribute(NuString(name)))
        return missing;
    return NuParameterStorage::ParseInteger(element.GetCachedAttribute());
}

// Stored record values are normalised parameter values: 0 to 1, a text that
// is no finite number gives the field's default.
double ReadUnit(NuXMLItem& element, const char* name, double missing) {
    if (!element.HasAttribute(NuString(name)))
        return missing;
    const double read = element.GetCachedAttribute().ToDouble();
    if (std::isnan(read))
        return missing;
    // Values outside the range are pulled in, not refused: 1.7 becomes 1 and -0.2 becomes 0. NaN
    // has to be sorted out before this, as both comparisons are false for it and would let it
    // through.
    return read < 0.0 ? 0.0 : (read > 1.0 ? 1.0 : read);
}

// Element names count from 0 (Controller0), while FieldName counts from 1. They are part of the
// stored form: after a change here, loading would no longer find records saved before.
NuString RecordName(const char* base, int32_t number) { return NuString::ConcatText(base, Whole(number)); }

// "Controller 3 Range": base, the number counted from 1, the field.
NuString FieldName(const char* base, int32_t record, const char* field) {
    NuString name = NuString::ConcatText(base, Whole(record + 1));
    name += " ";
    name += field;
    return name;
}

}  // namespace

NuMIDIControllers::NuMIDIControllers(NuAudioPlugin& plugin, PresetStepFunction presetStep,
                                     void* presetStepContext) noexcept
    : plugin_(plugin), presetStep_(presetStep), presetStepContext_(presetStepContext) {}

// The field parameters belong to the plug-in's adapter list and go with it.
NuMIDIControllers::~NuMIDIControllers() = default;

// --- Dispatch

void NuMIDIControllers::DispatchMIDIController(int32_t channelPlusOne, int32_t source, double value) {
    DispatchSources(channelPlusOne, source, source, value);
}

// Goes through all records without stopping at the first match, so one source can drive several
// parameters. Where two records share a parameter, the later one has the last word.
void NuMIDIControllers::DispatchSources(int32_t channelPlusOne, int32_t source, int32_t otherSource, double value) {
    if (!controllersEnabled_.load(kRelaxed))
        return;
    // The range modes work on a signed input: 0 becomes -1, 0.5 becomes 0 and 1 stays 1.
    const double x = 2.0 * value - 1.0;
    for (NuControllerRecord& record : controllers_) {
        if (!record.enabled.load(kRelaxed) || !ChannelMatches(record.channel.load(kRelaxed), channelPlusOne))
            continue;
        const int32_t controller = record.controller.load(kRelaxed);
        if (controller != source && controller != otherSource)
            continue;
        const double v = record.value.load(kRelaxed);
        const double maxValue = record.maxValue.load(kRelaxed);
        const double range = record.range.load(kRelaxed);
        const double result =
            NuApplyRangeMode(x, v, maxValue, range, record.rangeMode.load(kRelaxed), record.invert.load(kRelaxed));
        Apply(record.parameterIndex.load(kRelaxed), result);
    }
}

// Controller and note records both change parameters through here, so the optional callback hears
// of each change, after SetParameter has returned.
void NuMIDIControllers::Apply(int32_t parameterIndex, double value) {
    plugin_.SetParameter(parameterIndex, value, false);
    if (applied_ != nullptr)
        applied_(appliedContext_, parameterIndex, value);
}

void NuMIDIControllers::CheckPresetTrigger(int32_t channelPlusOne, int32_t source, double value) {
    if (!triggerEnabled_.load(kRelaxed) || !ChannelMatches(triggerChannel_.load(kRelaxed), channelPlusOne) ||
        triggerController_.load(kRelaxed) != source)
        return;
    // Events from another channel or controller have returned above, so the comparison is between
    // successive values of the trigger source itself.
    const double last = triggerLastValue_;
    // A source must cross back before it fires again.
    triggerLastValue_ = value;
    // Falling from 0.5 to 0.2 crosses one third and steps back; rising from 0.2 to 0.7 crosses two
    // thirds and steps forward; going on from 0.7 to 0.9 crosses nothing.
    if (last >= kLowThird && value < kLowThird) {
        if (presetStep_ != nullptr)
            presetStep_(presetStepContext_, -1);
    } else if (last < kHighThird && value >= kHighThird) {
        if (presetStep_ != nullptr)
            presetStep_(presetStepContext_, 1);
    }
}

// Without a windows object nothing is queued. The point holds no coordinates: x is the channel
// counted from 1, y the controller, source or note number.
void NuMIDIControllers::Post(LearnEvent& event, int32_t channelPlusOne, int32_t number) {
    if (NuGetWindows() == nullptr)
        return;
    NuOnItemParams<NuPoint> record;
    record.sender = this;
    record.item.x = channelPlusOne;
    record.item.y = number;
    if (event.Queue(NuGetEventProcessor(), record))
        NuSetEventsPending();
}

void NuMIDIControllers::OnMIDIController(uint8_t channel, uint8_t controller, double value) {
    NuGuardBoundary("NuAudioEffectPluginToAudioPluginAdapter::ProcessMIDIController", [&]() {
        const int32_t channelPlusOne = channel + 1;
        DispatchMIDIController(channelPlusOne, controller, value);
        CheckPresetTrigger(channelPlusOne, controller, value);
        Post(onMIDIController_, channelPlusOne, controller);
    });
}

void NuMIDIControllers::OnAftertouch(uint8_t channel, double value) {
    NuGuardBoundary("NuAudioEffectPluginToAudioPluginAdapter::ProcessAftertouch", [&]() {
        const int32_t channelPlusOne = channel + 1;
        DispatchMIDIController(channelPlusOne, kSourceAftertouch, value);
        CheckPresetTrigger(channelPlusOne, kSourceAftertouch, value);
        Post(onMIDIController_, channelPlusOne, kSourceAftertouch);
    });
}

void NuMIDIControllers::OnPitchBend(uint8_t channel, double bend) {
    NuGuardBoundary("NuAudioEffectPluginToAudioPluginAdapter::ProcessPitchBend", [&]() {
        const int32_t channelPlusOne = channel + 1;
        // Maps -1..1 to 0..1, so a centred wheel gives 0.5. DispatchSources undoes this, and its
        // range modes see the bend itself.
        const double v = (bend + 1.0) / 2.0;
        DispatchMIDIController(channelPlusOne, kSourcePitchBend, v);
        CheckPresetTrigger(channelPlusOne, kSourcePitchBend, v);
        // Pitch records follow the wheel only while a note is held. They get the raw bend, not the
        // mapped value.
        if (noteControllersEnabled_.load(kRelaxed) && heldNotes_.load(kRelaxed) >= 1)
            ReapplyPitchControllers(channelPlusOne, bend);
        Post(onMIDIController_, channelPlusOne, kSourcePitchBend);
    });
}

// Velocity records and the preset trigger come first, then the note records. A note-on reaches
// records set to either velocity source; a note-off names kSourceVelocityOnOff twice and so passes
// by those set to kSourceVelocityOn.
void NuMIDIControllers::OnNote(const NuMIDINoteEvent& event) {
    NuGuardBoundary("NuAudioEffectPluginToAudioPluginAdapter::ProcessNote", [&]() {
        const int32_t channelPlusOne = event.channel + 1;
        // One pass in record order, so the highest record still wins.
        DispatchSources(channelPlusOne, kSourceVelocityOnOff, event.on ? kSourceVelocityOn : kSourceVelocityOnOff,
                        event.velocity);
        // Note sources step without thresholds and leave the last value.
        if (triggerEnabled_.load(kRelaxed) && ChannelMatches(triggerChannel_.load(kRelaxed), channelPlusOne)) {
            // kSourceVelocityOnOff steps on press and on release, kSourceVelocityOn on press
            // alone, and both step forward.
            const int32_t source = triggerController_.load(kRelaxed);
            if ((source == kSourceVelocityOnOff || (source == kSourceVelocityOn && event.on)) && presetStep_ != nullptr)
                presetStep_(presetStepContext_, 1);
        }
        Post(onMIDIController_, channelPlusOne, kSourceVelocityOn);
        if (noteControllersEnabled_.load(kRelaxed)) {
            // Notes are counted only while note controllers are enabled; OnPitchBend reads the
            // count to see whether one is held.
            heldNotes_.fetch_add(event.on ? 1 : -1, kRelaxed);
            ApplyNoteControllers(event);
        }
        Post(onMIDINote_, channelPlusOne, event.note);
    });
}

// Turns note and bend into a frequency, places that on a scale from 20 to 20000 and spreads the
// scale over the record's span from value to maxValue. A maxValue below value reverses the
// direction. A NaN bend fails the first comparison and counts as -1.
void NuMIDIControllers::ApplyPitch(NuNoteControllerRecord& record, int32_t note, double bend) {
    // The bend counts as at most one semitone either way.
    if (!(bend >= -1.0))
        bend = bend > 1.0 ? 1.0 : -1.0;
    else if (bend > 1.0)
        bend = 1.0;
    // Note 60 without bend gives kMiddleNoteFrequency itself and note 72 gives twice that; a full
    // bend shifts the pitch as far as the neighbouring note.
    const double pitch = static_cast<double>(note) + bend - 60.0;
    const double frequency = kMiddleNoteFrequency * std::pow(2.0, pitch / 12.0);
    // From 20 to 20000 is three decades, hence the division by 3. A frequency of 200 lies at one
    // third of the logarithmic scale, but at 180 / 19980, about 0.009, of the linear one.
    const double u = record.mode.load(kRelaxed) == kNoteControllerLogarithmic
                         ? (std::log10(frequency) - std::log10(20.0)) / 3.0
                         : (frequency - 20.0) / (20000.0 - 20.0);
    const double low = record.value.load(kRelaxed);
    const double high = record.maxValue.load(kRelaxed);
    Apply(record.parameterIndex.load(kRelaxed), low + (high - low) * u);
}

void NuMIDIControllers::ApplyNoteControllers(const NuMIDINoteEvent& event) {
    const int32_t channelPlusOne = event.channel + 1;
    const int32_t note = event.note;
    for (NuNoteControllerRecord& record : noteControllers_) {
        if (!record.enabled.load(kRelaxed) || !ChannelMatches(record.channel.load(kRelaxed), channelPlusOne))
            continue;
        const int32_t target = record.note.load(kRelaxed);
        const int32_t index = record.parameterIndex.load(kRelaxed);
        switch (record.mode.load(kRelaxed)) {
        case kNoteControllerLinear:
        case kNoteControllerLogarithmic:
            // A note-off leaves the parameter where the last pitch put it. lastNote_ is kept so
            // that a later bend can work out the pitch again.
            if (event.on) {
                ApplyPitch(record, note, plugin_.pitchBend);
                lastNote_ = note;
            }
            break;
        case kNoteControllerOnOff:
        case kNoteControllerOnOffAllOctaves: {
            // The all-octaves modes compare positions within the octave: 48 and 60 both give 0 and
            // match, while 61 gives 1 and does not.
            const bool matches = record.mode.load(kRelaxed) == kNoteControllerOnOff ? note == target
                                                                                   : note % 12 == target % 12;
            if (matches)
                Apply(index, event.on ? record.maxValue.load(kRelaxed) : record.value.load(kRelaxed));
            break;
        }
        case kNoteControllerSwitch:
        case kNoteControllerSwitchAllOctaves: {
            const bool matches = record.mode.load(kRelaxed) == kNoteControllerSwitch ? note == target
                                                                                    : note % 12 == target % 12;
            // Releases are ignored. The direction comes from the parameter's present value, not
            // from a remembered state, so changes made elsewhere count. With value 0.2 and
            // maxValue 0.9, a parameter at 0.2 goes to 0.9 and the next press brings it back; the
            // two must lie on different sides of 0.5 to alternate.
            if (event.on && matches)
                Apply(index, plugin_.GetParameter(index) < 0.5 ? record.maxValue.load(kRelaxed)
                                                               : record.value.load(kRelaxed));
            break;
        }
        default: break;
        }
    }
}

void NuMIDIControllers::ReapplyPitchControllers(int32_t channelPlusOne, double bend) {
    // No note-on has set a pitch yet.
    if (lastNote_ < 0)
        return;
    // On/off and switch records do not depend on the bend and are passed over. The bend handed in
    // is used, so the result does not rest on plugin_.pitchBend being up to date already.
    for (NuNoteControllerRecord& record : noteControllers_) {
        const int32_t mode = record.mode.load(kRelaxed);
        if (record.enabled.load(kRelaxed) && ChannelMatches(record.channel.load(kRelaxed), channelPlusOne) &&
            (mode == kNoteControllerLinear || mode == kNoteControllerLogarithmic))
            ApplyPitch(record, lastNote_, bend);
    }
}

// --- Stored form

void NuMIDIControllers::StoreControllers(NuStoreContext& context) noexcept {
    NuGuardBoundary("NuAudioEffectPluginToAudioPluginAdapter::StoreControllers", [&]() {
        // Without an item there is nothing to read or write, and the records stay as they are.
        if (context.item == nullptr)
            return;
        StoreControllerList(context);
        StoreNoteControllerList(context);
    });
}

// Works in both directions. Saving keeps an element for each enabled record and deletes those of
// the others. Loading fills the records that have an element and merely switches off the rest,
// whose other fields keep their values.
void NuMIDIControllers::StoreControllerList(NuStoreContext& context) {
    // GetChild makes the list when it is missing. FindSubItem below gives null instead, and
    // loading needs that null to recognise an unused record.
    NuXMLItem* list = context.item->GetChild(NuString("Controllers"));
    for (int32_t k = 0; k < kRecordCount; ++k) {
        NuControllerRecord& record = controllers_[k];
        const NuString name = RecordName("Controller", k);
        if (context.IsSaving()) {
            if (record.enabled.load(kRelaxed))
                StoreController(*list->GetChild(name), true, record);
            else
                list->DeleteSubItemsNamed(name);
        } else if (NuXMLItem* element = list->FindSubItem(name)) {
            StoreController(*element, false, record);
        } else {
            record.enabled.store(false, kRelaxed);
        }
    }
}

void NuMIDIControllers::StoreNoteControllerList(NuStoreContext& context) {
    NuXMLItem* list = context.item->GetChild(NuString("NoteControllers"));
    for (int32_t k = 0; k < kRecordCount; ++k) {
        NuNoteControllerRecord& record = noteControllers_[k];
        const NuString name = RecordName("NoteController", k);
        if (context.IsSaving()) {
            if (record.enabled.load(kRelaxed))
                StoreNoteController(*list->GetChild(name), true, record);
            else
                list->DeleteSubItemsNamed(name);
        } else if (NuXMLItem* element = list->FindSubItem(name)) {
            StoreNoteController(*element, false, record);
        } else {
            record.enabled.store(false, kRelaxed);
        }
    }
}

// Copies the live atomics into plain fields, so that the saving step works on values that no
// longer change.
void NuMIDIControllers::TakeController(const NuControllerRecord& record, PreparedRecords::Controller& taken) {
    taken.present = true;
    taken.enabled = record.enabled.load(kRelaxed);
    taken.parameterIndex = record.parameterIndex.load(kRelaxed);
    taken.parameterName = record.parameterName;
    taken.value = record.value.load(kRelaxed);
    taken.maxValue = record.maxValue.load(kRelaxed);
    taken.range = record.range.load(kRelaxed);
    taken.rangeMode = record.rangeMode.load(kRelaxed);
    taken.invert = record.invert.load(kRelaxed);
    taken.channel = record.channel.load(kRelaxed);
    taken.controller = record.controller.load(kRelaxed);
}

void NuMIDIControllers::TakeNoteController(const NuNoteControllerRecord& record,
                                           PreparedRecords::NoteController& taken) {
    taken.present = true;
    taken.enabled = record.enabled.load(kRelaxed);
    taken.parameterIndex = record.parameterIndex.load(kRelaxed);
    taken.parameterName = record.parameterName;
    taken.value = record.value.load(kRelaxed);
    taken.maxValue = record.maxValue.load(kRelaxed);
    taken.mode = record.mode.load(kRelaxed);
    taken.channel = record.channel.load(kRelaxed);
    taken.note = record.note.load(kRelaxed);
}

// Leaves out what ReadController assumes for a missing attribute, so the defaults on both sides
// must stay equal: Value 0, MaxValue 0, Range 1, Channel 0, Controller 1. FullRange is written in
// any case.
void NuMIDIControllers::SaveController(NuXMLItem& element, const PreparedRecords::Controller& c) {
    SetOrRemove(element, "Enabled", c.enabled, NuString("1"));
    element.SetAttribute(NuString("ParameterName"), c.parameterName);
    SetOrRemove(element, "Value", Differs(c.value, 0.0), Number(c.value));
    SetOrRemove(element, "MaxValue", Differs(c.maxValue, 0.0), Number(c.maxValue));
    SetOrRemove(element, "Range", Differs(c.range, 1.0), Number(c.range));
    SetOrRemove(element, "Channel", c.channel != 0, Whole(c.channel));
    SetOrRemove(element, "Controller", c.controller != 1, Whole(c.controller));
    element.SetAttribute(NuString("FullRange"), Whole(c.rangeMode));
    SetOrRemove(element, "Invert", c.invert, NuString("1"));
}

// Paired in the same way with ReadNoteController, but with defaults of its own: MaxValue is left
// out at 1 and Note at 48. The mode is stored as a name, not as a number.
void NuMIDIControllers::SaveNoteController(NuXMLItem& element, const PreparedRecords::NoteController& c) {
    SetOrRemove(element, "Enabled", c.enabled, NuString("1"));
    element.SetAttribute(NuString("ParameterName"), c.parameterName);
    element.SetAttribute(NuString("Mode"), NuNoteControllerModeNames.ToText(c.mode));
    SetOrRemove(element, "Channel", c.channel != 0, Whole(c.channel));
    SetOrRemove(element, "Note", c.note != 48, Whole(c.note));
    SetOrRemove(element, "Value", Differs(c.value, 0.0), Number(c.value));
    SetOrRemove(element, "MaxValue", Differs(c.maxValue, 1.0), Number(c.maxValue));
}

// Saving in two steps starts here: the values of all records, disabled ones included, are copied
// without touching any XML, and SaveRecords writes the copies out.
void NuMIDIControllers::TakeRecords(PreparedRecords& records) const {
    for (int32_t k = 0; k < kRecordCount; ++k) {
        TakeController(controllers_[k], records.controllers[k]);
        TakeNoteController(noteControllers_[k], records.notes[k]);
    }
}

// Leaves the same elements as saving through StoreControllers does, but works from the copies and
// does not read the live records.
void NuMIDIControllers::SaveRecords(NuStoreContext& context, const PreparedRecords& records) noexcept {
    NuGuardBoundary("NuAudioEffectPluginToAudioPluginAdapter::StoreControllers", [&]() {
        if (context.item == nullptr)
            return;
        NuXMLItem* list = context.item->GetChild(NuString("Controllers"));
        for (int32_t k = 0; k < kRecordCount; ++k) {
            const NuString name = RecordName("Controller", k);
            if (records.controllers[k].enabled)
                SaveController(*list->GetChild(name), records.controllers[k]);
            else
                list->DeleteSubItemsNamed(name);
        }
        NuXMLItem* notes = context.item->GetChild(NuString("NoteControllers"));
        for (int32_t k = 0; k < kRecordCount; ++k) {
            const NuString name = RecordName("NoteController", k);
            if (records.notes[k].enabled)
                SaveNoteController(*notes->GetChild(name), records.notes[k]);
            else
                notes->DeleteSubItemsNamed(name);
        }
    });
}

// Loading in two steps starts here: elements are parsed into prepared while the live records stay
// untouched. The lists are looked up with FindSubItem, so nothing is added to the item. The result
// is true for an item with neither list as well, which then leaves every slot marked as not
// present.
bool NuMIDIControllers::PrepareControllers(NuXMLItem* item, PreparedRecords& prepared) noexcept {
    return NuGuardBoundary("NuMIDIControllers::PrepareControllers", false, [&]() {
        if (item == nullptr)
            return false;
        NuXMLItem* list = item->FindSubItem(NuString("Controllers"));
        NuXMLItem* notes = item->FindSubItem(NuString("NoteControllers"));
        for (int32_t k = 0; k < kRecordCount; ++k) {
            prepared.controllers[k].present = false;
            prepared.notes[k].present = false;
            if (list != nullptr)
                if (NuXMLItem* element = list->FindSubItem(RecordName("Controller", k)))
                    ReadController(*element, prepared.controllers[k]);
            if (notes != nullptr)
                if (NuXMLItem* element = notes->FindSubItem(RecordName("NoteController", k)))
                    ReadNoteController(*element, prepared.notes[k]);
        }
        return true;
    });
}

// Completes the load that PrepareControllers began and must run after it. The parameter names are
// moved out of prepared, so one preparation serves one call.
void NuMIDIControllers::ApplyControllers(NuStoreContext& context, PreparedRecords& prepared) noexcept {
    NuGuardBoundary("NuAudioEffectPluginToAudioPluginAdapter::StoreControllers", [&]() {
        if (context.item == nullptr)
            return;
        // The lists are made where loading makes them, so the element ends
        // up as it would.
        context.item->GetChild(NuString("Controllers"));
        for (int32_t k = 0; k < kRecordCount; ++k) {
            if (prepared.controllers[k].present)
                WriteController(prepared.controllers[k], controllers_[k]);
            else
                controllers_[k].enabled.store(false, kRelaxed);
        }
        context.item->GetChild(NuString("NoteControllers"));
        for (int32_t k = 0; k < kRecordCount; ++k) {
            if (prepared.notes[k].present)
                WriteNoteController(prepared.notes[k], noteControllers_[k]);
            else
                noteControllers_[k].enabled.store(false, kRelaxed);
        }
    });
}

// A name the plug-in does not find gives index 0, not a negative value. With takeCurrentName the
// caller's name is replaced by the one the plug-in reports, unless that is empty.
int32_t NuMIDIControllers::LookUp(NuString& name, bool takeCurrentName) {
    NuString found;
    const int32_t index = plugin_.FindParameterByName(name, &found);
    if (takeCurrentName && !found.IsEmpty())
        name = found;
    return index < 0 ? 0 : index;
}

// Uses the same take, save, read and write steps as the two-step paths, so a change to the stored
// form has to be made in one place only.
void NuMIDIControllers::StoreController(NuXMLItem& element, bool saving, NuControllerRecord& record) {
    if (saving) {
        PreparedRecords::Controller taken;
        TakeController(record, taken);
        SaveController(element, taken);
        return;
    }
    PreparedRecords::Controller read;
    ReadController(element, read);
    WriteController(read, record);
}

void NuMIDIControllers::ReadController(NuXMLItem& element, PreparedRecords::Controller& read) {
    read.present = true;
    read.parameterName = element.GetAttribute(NuString("ParameterName"), NuString());
    // Has to follow the reading of the name, which it looks up and may replace with the plug-in's
    // own form of it.
    read.parameterIndex = LookUp(read.parameterName, true);
    read.value = ReadUnit(element, "Value", 0.0);
    read.maxValue = ReadUnit(element, "MaxValue", 0.0);
    read.range = ReadUnit(element, "Range", 1.0);
    read.channel = ReadInteger(element, "Channel", 0);
    read.controller = ReadInteger(element, "Controller", 1);
    read.rangeMode = ReadInteger(element, "FullRange", kRangeUpOnly);
    read.invert = ReadInteger(element, "Invert", 0) != 0;
    read.enabled = ReadInteger(element, "Enabled", 0) != 0;
}

void NuMIDIControllers::WriteController(PreparedRecords::Controller& read, NuControllerRecord& record) {
    record.parameterIndex.store(read.parameterIndex, kRelaxed);
    record.parameterName = std::move(read.parameterName);
    record.value.store(read.value, kRelaxed);
    record.maxValue.store(read.maxValue, kRelaxed);
    record.range.store(read.range, kRelaxed);
    record.channel.store(read.channel, kRelaxed);
    record.controller.store(read.controller, kRelaxed);
    record.rangeMode.store(read.rangeMode, kRelaxed);
    record.invert.store(read.invert, kRelaxed);
    // Last, so that dispatch sees the new fields once the record takes part.
    record.enabled.store(read.enabled, kRelaxed);
}

void NuMIDIControllers::StoreNoteController(NuXMLItem& element, bool saving, NuNoteControllerRecord& record) {
    if (saving) {
        PreparedRecords::NoteController taken;
        TakeNoteController(record, taken);
        SaveNoteController(element, taken);
        return;
    }
    PreparedRecords::NoteController read;
    ReadNoteController(element, read);
    WriteNoteController(read, record);
}

void NuMIDIControllers::ReadNoteController(NuXMLItem& element, PreparedRecords::NoteController& read) {
    read.present = true;
    read.parameterName = element.GetAttribute(NuString("ParameterName"), NuString());
    read.parameterIndex = LookUp(read.parameterName, true);
    // The mode is settled in three steps: logarithmic when nothing is stored, then the Mode name,
    // then the Logarithmic number. The last one wins when both attributes are present; 0 means
    // linear and any other number logarithmic.
    int32_t mode = kNoteControllerLogarithmic;
    if (element.HasAttribute(NuString("Mode")))
        mode = NuNoteControllerModeFromText(element.GetCachedAttribute());
    if (element.HasAttribute(NuString("Logarithmic")))
        mode = NuParameterStorage::ParseInteger(element.GetCachedAttribute()) != 0 ? kNoteControllerLogarithmic
                                                                                  : kNoteControllerLinear;
    read.mode = mode;
    read.channel = ReadInteger(element, "Channel", 0);
    read.note = ReadInteger(element, "Note", 48);
    read.value = ReadUnit(element, "Value", 0.0);
    read.maxValue = ReadUnit(element, "MaxValue", 1.0);
    read.enabled = ReadInteger(element, "Enabled", 0) != 0;
}

void NuMIDIControllers::WriteNoteController(PreparedRecords::NoteController& read, NuNoteControllerRecord& record) {
    record.parameterIndex.store(read.parameterIndex, kRelaxed);
    record.parameterName = std::move(read.parameterName);
    record.mode.store(read.mode, kRelaxed);
    record.channel.store(read.channel, kRelaxed);
    record.note.store(read.note, kRelaxed);
    record.value.store(read.value, kRelaxed);
    record.maxValue.store(read.maxValue, kRelaxed);
    record.enabled.store(read.enabled, kRelaxed);
}

// --- Host parameters

void NuMIDIControllers::AddFieldParameter(int32_t position, const NuString& name, const NuString& group, bool onOff,
                                          std::atomic<double>* number, std::atomic<bool>* flag) {
    // The parameter keeps a pointer to this definition, so the array must stay in place for as
    // long as the parameter is in use.
    NuPluginParameterDefinition& definition = fieldDefinitions_[position];
    definition.flags = NuPluginParameterDefinition::kFlagHostParameter;
    definition.kind = onOff ? NuPluginParameterDefinition::kKindOnOff : NuPluginParameterDefinition::kKindFloat;
    definition.name = name;
    definition.order = kParameterOrder;
    definition.minimum = 0.0;
    definition.maximum = 1.0;
    // Callers pass either number or flag and null for the other, which then gets a default of 0.
    // The default is what the record holds at this moment, not a fixed constant.
    definition.defaultValue = number != nullptr ? number->load(kRelaxed) : 0.0;
    definition.boolDefault = flag != nullptr && flag->load(kRelaxed) ? 1 : 0;
    NuMIDIFieldParameter* parameter = new NuMIDIFieldParameter(number, flag);
    parameter->definition = &definition;
    parameter->parameterName = name;
    parameter->fullName = definition.GetFullName();
    parameter->owner = &plugin_;
    parameter->order = kParameterOrder;
    parameter->identifierPrefix = group;
    try {
        plugin_.AddAutomationAdapter(parameter);
        parameter->onChange.AddMemberHandler(this, &NuMIDIControllers::OnControllerParameterChanged);
    } catch (...) {
        delete parameter;
        throw;
    }
    // Set only once registration has gone through, so a failed one leaves no pointer to the
    // deleted parameter in these two places.
    definition.customAdapter = parameter;
    fieldParameters_[position] = parameter;
}

void NuMIDIControllers::CreateControllerParameters() {
    // A filled first slot means the parameters exist, so a repeated call adds nothing.
    if (fieldParameters_[0] != nullptr)
        return;
    const NuString controllers("MIDI controllers");
    const NuString notes("MIDI note controllers");
    // Positions follow the order of the calls: five for each controller record, then three for
    // each note record. Controller record k starts at 5 * k, so "Controller 3 Range" (k = 2,
    // fourth field) is at 13; note record k starts at 5 * kRecordCount + 3 * k. Reordering the
    // calls changes what GetFieldParameter returns for a position.
    int32_t position = 0;
    for (int32_t k = 0; k < kRecordCount; ++k) {
        NuControllerRecord& r = controllers_[k];
        AddFieldParameter(position++, FieldName("Controller ", k, "Enabled"), controllers, true, nullptr, &r.enabled);
        AddFieldParameter(position++, FieldName("Controller ", k, "Value"), controllers, false, &r.value, nullptr);
        AddFieldParameter(position++, FieldName("Controller ", k, "MaxValue"), controllers, false, &r.maxValue,
                          nullptr);
        AddFieldParameter(position++, FieldName("Controller ", k, "Range"), controllers, false, &r.range, nullptr);
        AddFieldParameter(position++, FieldName("Controller ", k, "Invert"), controllers, true, nullptr, &r.invert);
    }
    for (int32_t k = 0; k < kRecordCount; ++k) {
        NuNoteControllerRecord& r = noteControllers_[k];
        AddFieldParameter(position++, FieldName("Note controller ", k, "Enabled"), notes, true, nullptr, &r.enabled);
        AddFieldParameter(position++, FieldName("Note controller ", k, "Value"), notes, false, &r.value, nullptr);
        AddFieldParameter(position++, FieldName("Note controller ", k, "MaxValue"), notes, false, &r.maxValue,
                          nullptr);
    }
}

NuMIDIFieldParameter* NuMIDIControllers::GetFieldParameter(int32_t position) const noexcept {
    return position >= 0 && position < kParameterCount ? fieldParameters_[position] : nullptr;
}

// Every field parameter reports here, so a listener needs just recordsChanged_ to learn of a
// change to any of them.
void NuMIDIControllers::OnControllerParameterChanged(NuOnNotifyParams* params) { recordsChanged_.Call(params); }

// --- Attachment and rebinding

int32_t NuMIDIControllers::AttachMIDIController(const NuString& parameterName) {
    // If controllers were off, attaching turns them on and disables every record first, so that
    // earlier assignments do not start to act together with the new one.
    if (!controllersEnabled_.load(kRelaxed)) {
        controllersEnabled_.store(true, kRelaxed);
        for (NuControllerRecord& record : controllers_)
            record.enabled.store(false, kRelaxed);
    }
    // A record that already has the name is returned with its fields unchanged, so attaching the
    // same parameter again takes no second slot.
    for (int32_t k = 0; k < kRecordCount; ++k)
        if (NuEnumIdentifierEquals(controllers_[k].parameterName, parameterName))
            return k;
    for (int32_t k = 0; k < kRecordCount; ++k) {
        NuControllerRecord& record = controllers_[k];
        if (record.enabled.load(kRelaxed))
            continue;
        // LookUp takes a name it may change, hence the copy; the record keeps the name as the
        // caller gave it.
        NuString found = parameterName;
        const int32_t index = LookUp(found, false);
        record.parameterName = parameterName;
        record.parameterIndex.store(index, kRelaxed);
        // The new record spans 0 to 1 without inversion. Channel 0 and controller 1 are also what
        // loading assumes when none is stored.
        record.value.store(0.0, kRelaxed);
        record.maxValue.store(1.0, kRelaxed);
        record.channel.store(0, kRelaxed);
        record.controller.store(1, kRelaxed);
        record.invert.store(false, kRelaxed);
        record.rangeMode.store(kRangeInterval, kRelaxed);
        record.enabled.store(true, kRelaxed);
        return k;
    }
    // Reached when every record is enabled and none has the name; no record has been changed by
    // then.
    throw NuException(NuTranslate(NuString("Sorry, all controllers are already in use.")), kNuErrorGeneral);
}

// An index is valid only for the parameter list it was looked up in, while the name lasts. So the
// index of every record, disabled ones included, is looked up again, and the names stay as they
// are because the lookup runs without takeCurrentName.
void NuMIDIControllers::RebindParameters() {
    for (NuControllerRecord& record : controllers_)
        record.parameterIndex.store(LookUp(record.parameterName, false), kRelaxed);
    for (NuNoteControllerRecord& record : noteControllers_)
        record.parameterIndex.store(LookUp(record.parameterName, false), kRelaxed);
}

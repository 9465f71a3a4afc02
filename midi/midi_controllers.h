#pragma once

#include <atomic>
#include <cstdint>

#include "core/callback.h"
#include "core/event.h"
#include "core/event_target.h"
#include "core/string.h"
#include "io/xml_item.h"
#include "plugin/midi_processor.h"
#include "plugin/plugin_parameter_definition.h"
#include "ui/graphics/geometry.h"
#include "ui/values/enum_names.h"

class NuAudioPlugin;
class NuMIDIFieldParameter;

// One MIDI source driving one plug-in parameter through a range mode.
// Dispatch reads these fields on the audio thread without a lock while the
// user-interface thread or host automation writes them, hence atomics.
struct NuControllerRecord {
    std::atomic<bool> enabled{false};
    std::atomic<int32_t> parameterIndex{0};
    NuString parameterName;  // never read by dispatch
    std::atomic<double> value{0.0};
    std::atomic<double> maxValue{1.0};
    std::atomic<double> range{1.0};
    std::atomic<int32_t> rangeMode{kRangeInterval};
    std::atomic<bool> invert{false};
    std::atomic<int32_t> channel{0};
    std::atomic<int32_t> controller{1};
};

// Notes driving one plug-in parameter: by pitch or as a switch.
struct NuNoteControllerRecord {
    std::atomic<bool> enabled{false};
    std::atomic<int32_t> parameterIndex{0};
    NuString parameterName;
    std::atomic<double> value{0.0};
    std::atomic<double> maxValue{1.0};
    std::atomic<int32_t> mode{kNoteControllerLogarithmic};
    std::atomic<int32_t> channel{0};
    std::atomic<int32_t> note{48};
};

// The 32 controller and 32 note-controller assignments of one plug-in
// instance, the two master switches and the preset switch trigger: the MIDI
// dispatch (audio thread), the learn notifications, the stored form, the
// host parameters over the record fields and the attachment of a parameter.
// The plug-in's own MIDI entry points run the base processor first and then
// the matching operation here.
class NuMIDIControllers : public NuEventTarget {
public:
    using LearnEvent = NuEvent<NuOnItemParams<NuPoint>, NuHandlerNoAdditionals>;
    using ChangeCallback = NuCallback<NuOnNotifyParams, NuHandlerNoAdditionals>;
    // Requests the previous (-1) or next (+1) preset of the plug-in.
    using PresetStepFunction = void (*)(void* context, int32_t step);
    // Told of every parameter value the dispatch has just set (audio thread).
    using AppliedFunction = void (*)(void* context, int32_t parameterIndex, double value);

    static constexpr int32_t kRecordCount = 32;
    static constexpr int32_t kSourceAftertouch = 128;
    static constexpr int32_t kSourcePitchBend = 129;
    static constexpr int32_t kSourceVelocityOnOff = 130;
    static constexpr int32_t kSourceVelocityOn = 131;
    static constexpr uint32_t kParameterOrder = 73;
    static constexpr int32_t kControllerFieldCount = 5;
    static constexpr int32_t kNoteControllerFieldCount = 3;
    static constexpr int32_t kParameterCount =
        kRecordCount * (kControllerFieldCount + kNoteControllerFieldCount);
    // The frequency of note 60 (440 * 2^(1/4)).
    static constexpr double kMiddleNoteFrequency = 523.2511306;

    NuMIDIControllers(NuAudioPlugin& plugin, PresetStepFunction presetStep, void* presetStepContext) noexcept;
    ~NuMIDIControllers() override;
    NuMIDIControllers(const NuMIDIControllers&) = delete;
    NuMIDIControllers& operator=(const NuMIDIControllers&) = delete;

    // --- MIDI, after the base processor has handled the event (audio thread).
    void OnMIDIController(uint8_t channel, uint8_t controller, double value);
    void OnAftertouch(uint8_t channel, double value);
    // The bend (-1..+1) is already the plug-in's current bend.
    void OnPitchBend(uint8_t channel, double bend);
    void OnNote(const NuMIDINoteEvent& event);

    // Applies one source value to every matching controller record.
    void DispatchMIDIController(int32_t channelPlusOne, int32_t source, double value);
    // The preset switch trigger for a controller, aftertouch or bend value.
    void CheckPresetTrigger(int32_t channelPlusOne, int32_t source, double value);

    // Set before any MIDI arrives; null tells nobody.
    void SetAppliedFunction(AppliedFunction applied, void* context) noexcept {
        applied_ = applied;
        appliedContext_ = context;
    }

    // Processing set-up: no note is held any more.
    void ResetHeldNotes() noexcept { heldNotes_.store(0, std::memory_order_relaxed); }

    // --- Stored form: "Controllers" and "NoteControllers" under the element.
    // A boundary: failures inside end here.
    void StoreControllers(NuStoreContext& context) noexcept;
    // A load in two steps: the records read from the element ahead (outside
    // the caller's locks; false when reading failed, and then the load
    // reads under them), then written in one pass. Applying gives what
    // StoreControllers gives when the parameter numbering has not changed
    // in between.
    struct PreparedRecords {
        struct Controller {
            bool present = false;
            bool enabled = false;
            int32_t parameterIndex = 0;
            NuString parameterName;
            double value = 0.0;
            double maxValue = 0.0;
            double range = 1.0;
            int32_t rangeMode = 0;
            bool invert = false;
            int32_t channel = 0;
            int32_t controller = 1;
        };
        struct NoteController {
            bool present = false;
            bool enabled = false;
            int32_t parameterIndex = 0;
            NuString parameterName;
            double value = 0.0;
            double maxValue = 1.0;
            int32_t mode = 0;
            int32_t channel = 0;
            int32_t note = 48;
        };
        Controller controllers[kRecordCount];
        NoteController notes[kRecordCount];
    };
    bool PrepareControllers(NuXMLItem* item, PreparedRecords& prepared) noexcept;
    // A save in two steps: the records taken as they are (under the
    // caller's lock), then written as StoreControllers writes them.
    void TakeRecords(PreparedRecords& records) const;
    void SaveRecords(NuStoreContext& context, const PreparedRecords& records) noexcept;
    void ApplyControllers(NuStoreContext& context, PreparedRecords& prepared) noexcept;

    // --- Host parameters: the 160 + 96 record fields, key 73, in the groups
    // "MIDI controllers" and "MIDI note controllers". Once, after the
    // plug-in's own parameters exist.
    void CreateControllerParameters();
    // The field parameters, in creation order (null before creation).
    NuMIDIFieldParameter* GetFieldParameter(int32_t position) const noexcept;

    // Gives the named parameter a controller record and returns its number:
    // the record already bound to the name, else the first free one, reset.
    // "Sorry, all controllers are already in use." when none is free.
    int32_t AttachMIDIController(const NuString& parameterName);

    // Looks the records' parameters up again by their stored names.
    void RebindParameters();

    // --- Records and switches. A record number outside 0..31 gives the
    // nearest record.
    NuControllerRecord& GetController(int32_t index) noexcept { return controllers_[Bound(index)]; }
    NuNoteControllerRecord& GetNoteController(int32_t index) noexcept { return noteControllers_[Bound(index)]; }
    bool GetControllersEnabled() const noexcept { return controllersEnabled_.load(std::memory_order_relaxed); }
    void SetControllersEnabled(bool on) noexcept { controllersEnabled_.store(on, std::memory_order_relaxed); }
    bool GetNoteControllersEnabled() const noexcept {
        return noteControllersEnabled_.load(std::memory_order_relaxed);
    }
    void SetNoteControllersEnabled(bool on) noexcept { noteControllersEnabled_.store(on, std::memory_order_relaxed); }
    bool GetTriggerEnabled() const noexcept { return triggerEnabled_.load(std::memory_order_relaxed); }
    void SetTriggerEnabled(bool on) noexcept { triggerEnabled_.store(on, std::memory_order_relaxed); }
    int32_t GetTriggerController() const noexcept { return triggerController_.load(std::memory_order_relaxed); }
    void SetTriggerController(int32_t source) noexcept { triggerController_.store(source, std::memory_order_relaxed); }
    int32_t GetTriggerChannel() const noexcept { return triggerChannel_.load(std::memory_order_relaxed); }
    void SetTriggerChannel(int32_t channel) noexcept { triggerChannel_.store(channel, std::memory_order_relaxed); }
    // The trigger's source and channel as the fields the MIDI settings
    // window binds its controls to.
    std::atomic<int32_t>& GetTriggerControllerField() noexcept { return triggerController_; }
    std::atomic<int32_t>& GetTriggerChannelField() noexcept { return triggerChannel_; }
    // Read and written by the audio thread only.
    double GetTriggerLastValue() const noexcept { return triggerLastValue_; }
    int32_t GetHeldNotes() const noexcept { return heldNotes_.load(std::memory_order_relaxed); }
    // -1 until a note-on has driven a pitch-following note controller.
    int32_t GetLastNote() const noexcept { return lastNote_; }

    // Learn notifications, posted only while the window system exists:
    // {channel + 1, source number} and {channel + 1, note}.
    LearnEvent& GetControllerEvent() noexcept { return onMIDIController_; }
    LearnEvent& GetNoteEvent() noexcept { return onMIDINote_; }
    // Called at once whenever a field parameter changed (the MIDI settings
    // window repaints from it while it is open).
    ChangeCallback& GetRecordsChangedCallback() noexcept { return recordsChanged_; }

    // Handler of the field parameters' change events.
    void OnControllerParameterChanged(NuOnNotifyParams* params);

private:
    static int32_t Bound(int32_t index) noexcept {
        return index < 0 ? 0 : (index >= kRecordCount ? kRecordCount - 1 : index);
    }
    static bool ChannelMatches(int32_t field, int32_t channelPlusOne) noexcept {
        return field == 0 || field == channelPlusOne;
    }
    // Sets a parameter as every dispatch does, then tells the applied hook.
    void Apply(int32_t parameterIndex, double value);
    // Records on either source take part, visited once in record order.
    void DispatchSources(int32_t channelPlusOne, int32_t source, int32_t otherSource, double value);
    void Post(LearnEvent& event, int32_t channelPlusOne, int32_t number);
    void ApplyPitch(NuNoteControllerRecord& record, int32_t note, double bend);
    void ApplyNoteControllers(const NuMIDINoteEvent& event);
    void ReapplyPitchControllers(int32_t channelPlusOne, double bend);
    void StoreControllerList(NuStoreContext& context);
    void StoreNoteControllerList(NuStoreContext& context);
    void StoreController(NuXMLItem& element, bool saving, NuControllerRecord& record);
    void StoreNoteController(NuXMLItem& element, bool saving, NuNoteControllerRecord& record);
    static void TakeController(const NuControllerRecord& record, PreparedRecords::Controller& taken);
    static void TakeNoteController(const NuNoteControllerRecord& record, PreparedRecords::NoteController& taken);
    static void SaveController(NuXMLItem& element, const PreparedRecords::Controller& c);
    static void SaveNoteController(NuXMLItem& element, const PreparedRecords::NoteController& c);
    void ReadController(NuXMLItem& element, PreparedRecords::Controller& read);
    static void WriteController(PreparedRecords::Controller& read, NuControllerRecord& record);
    void ReadNoteController(NuXMLItem& element, PreparedRecords::NoteController& read);
    static void WriteNoteController(PreparedRecords::NoteController& read, NuNoteControllerRecord& record);
    // The index of a parameter identifier (never negative); with
    // takeCurrentName an older form of the name becomes the current one.
    int32_t LookUp(NuString& name, bool takeCurrentName);
    void AddFieldParameter(int32_t position, const NuString& name, const NuString& group, bool onOff,
                           std::atomic<double>* number, std::atomic<bool>* flag);

    NuAudioPlugin& plugin_;
    PresetStepFunction presetStep_;
    void* presetStepContext_;
    AppliedFunction applied_ = nullptr;
    void* appliedContext_ = nullptr;
    NuControllerRecord controllers_[kRecordCount];
    NuNoteControllerRecord noteControllers_[kRecordCount];
    std::atomic<bool> controllersEnabled_{false};
    std::atomic<bool> noteControllersEnabled_{false};
    std::atomic<bool> triggerEnabled_{false};
    std::atomic<int32_t> triggerController_{0};
    std::atomic<int32_t> triggerChannel_{0};
    double triggerLastValue_ = 0.5;
    std::atomic<int32_t> heldNotes_{0};
    int32_t lastNote_ = -1;
    LearnEvent onMIDIController_;
    LearnEvent onMIDINote_;
    ChangeCallback recordsChanged_;
    // The value records that name the field parameters (the parameters
    // themselves belong to the plug-in's adapter list).
    NuPluginParameterDefinition fieldDefinitions_[kParameterCount];
    NuMIDIFieldParameter* fieldParameters_[kParameterCount] = {};
};

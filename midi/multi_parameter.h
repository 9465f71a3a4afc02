#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/string.h"
#include "io/xml_item.h"
#include "midi/multi_parameter_entry.h"
#include "plugin/plugin_parameter_definition.h"
#include "ui/values/enum_names.h"

class NuAudioPlugin;
class NuMenu;
class NuMultiParameterHostParameter;

// A host parameter (0..1) that drives a list of the plug-in's parameters at
// once: through range mappings and shape curves, through per-bank values, or
// as a Switch / Trigger button whose ramp advances on the audio thread.
// The entry list is never empty and its first entry object lives as long as
// the multiparameter: its records are host parameters.
class NuMultiParameter {
public:
    static constexpr int32_t kMaxEntries = 1024;
    static constexpr int32_t kMinBankCount = 2;
    static constexpr int32_t kMaxBankCount = 32;
    static constexpr int32_t kDefaultBankCount = 4;
    static constexpr double kMaxSwitchTime = 60.0;
    static constexpr uint32_t kEntryOrder = 3;
    static constexpr uint32_t kRowOrder = 71;
    // Host rows stand for entries 1 to 3.
    static constexpr int32_t kRowCount = 3;
    enum Field : int32_t { kFieldValue = 0, kFieldMaxValue = 1, kFieldRange = 2 };

    NuMultiParameter(NuAudioPlugin& plugin, int32_t index);
    virtual ~NuMultiParameter();
    NuMultiParameter(const NuMultiParameter&) = delete;
    NuMultiParameter& operator=(const NuMultiParameter&) = delete;

    // Defaults: one disabled first entry (its other settings stay), mode
    // Normal, value 0.5, switch time 1 s, four banks, no names.
    void Reset();

    // Settings and entries of another multiparameter (the first entry object
    // stays); index, host parameters and sample rate stay.
    void AssignFrom(const NuMultiParameter& other);
    // A copy that no other thread can reach (a state save's snapshot): its
    // entries are written without the process-wide lock, which the audio
    // threads of every instance wait for.
    void MarkUnshared() noexcept { unshared_ = true; }

    // --- Application.
    // Sets every enabled target from the value (or the ramp position).
    // Callers outside the audio thread use ApplyFromOutside.
    void ApplyValue(bool notify);
    // Takes the plug-in's state lock first unless this thread is already
    // inside a multiparameter application. On the processing thread both
    // locks are only tried: an application that meets one held is left for
    // the next block (WriteDeferred).
    void ApplyFromOutside(bool notify);
    // A host parameter's write other than the value (position as in
    // GetFieldParameter). On the processing thread the lock is only tried; a
    // write that meets it held is kept, the latest per host parameter, and
    // made at the next try.
    void WriteHostField(int32_t position, double value);
    // The processing thread's writes and application kept for later, made
    // now unless the lock is held elsewhere. Each processing sub-block.
    void WriteDeferred();
    bool HasDeferredWrites() const noexcept { return deferredMask_.load(std::memory_order_acquire) != 0; }
    void SyncHostRows();
    void ToggleSwitch();
    void AdvanceSwitch(int32_t samples);
    // Follows the host value across 0.5 in Switch and Trigger mode; true
    // while a ramp runs and the multiparameter is not learning.
    bool CheckSwitch();
    // One processing sub-block: the check, then the ramp step.
    void ProcessSubBlock(int32_t samples);
    // The check of several multiparameters before a host block; true when
    // any ramp runs.
    static bool CheckSwitches(NuMultiParameter* const* list, int32_t count);
    static void ProcessSubBlocks(NuMultiParameter* const* list, int32_t count, int32_t samples);

    // --- Texts of the value.
    NuString ValueToText(double value);
    NuString CurrentValueText();
    // The value a text stands for; false (and the current value) when a
    // "By first parameter" text cannot be reached.
    bool ParseValueText(const NuString& text, double& result);
    // Parses, sets and applies with notification.
    void SetValueFromText(const NuString& text);
    double MapToFirstParameter(double value);
    double FindValueForFirstParameter(double target, double tolerance);
    // Texts of the first entry's value and max value, in the target's units.
    NuString EntryValueToText(double value);
    double EntryTextToValue(const NuString& text);

    // --- Entries (under the multiparameter lock).
    int32_t GetEntryCount() const noexcept { return static_cast<int32_t>(entries_.size()); }
    NuMultiParameterEntry& GetEntry(int32_t index);
    NuMultiParameterEntry& GetFirstEntry() noexcept { return *entries_.front(); }
    // A new default entry at the end; null once the list is full.
    NuMultiParameterEntry* AddEntry();
    // Throws "Index out of range."; removing the first entry keeps its
    // object and takes the second's settings.
    void RemoveEntry(int32_t index);
    // Moves an entry; the first entry object stays first.
    void MoveEntry(int32_t from, int32_t to);
    // Two or more entries, or an enabled first one.
    bool IsUsed() const;

    // --- Window hooks: the multiparameter's editor window, and its button's
    // context menu with smart learn. The windows override them; without
    // them there is nothing to close or show.
    virtual void CloseEditor() {}
    virtual void AddContextMenuItems(NuMenu* menu) { (void)menu; }
    virtual void OnContextMenuCommand(int32_t command) { (void)command; }
    // The learning state or the entries changed: the buttons show it.
    virtual void OnLearningChanged() {}

    // --- Smart learn: while learning, every parameter change reported to
    // the host becomes an entry with the interval of values moved through.
    // clear keeps only the first entry, as a placeholder.
    void StartLearn(bool clear);
    // Returns at once while not learning. On the processing thread it only
    // tries the lock and drops the change when the lock is held.
    void RecordLearnedParameter(uint32_t index, double value);
    // Keeps the moved entries (and untouched ones of a plain learn) and
    // enables them; a lone first entry that goes is disabled instead.
    void FinishLearn();
    // After the plug-in's parameters were numbered again: every entry finds
    // its parameter by exact identifier. An entry whose parameter is gone
    // points at parameter 0 and goes, except a lone first entry, which is
    // switched off.
    void RebindParameters();

    // --- Storage and clipboard (multi_parameter_storage.cpp).
    void Store(const NuStoreContext& context);
    // The four (or any number of) multiparameters under "MultiParameters";
    // a boundary: failures end the load silently.
    static void StoreList(const NuStoreContext& context, NuMultiParameter* const* list, int32_t count) noexcept;
    // A list's load in two steps: read ahead into copies no other thread
    // reaches (outside the caller's locks; null when that failed, and then
    // StoreList reads under them), then adopted in one held step. The
    // value, when the element stores none, and the ramp direction stay as
    // they are when the copies are adopted.
    struct PreparedList;
    struct PreparedListDeleter {
        void operator()(PreparedList* list) const noexcept;
    };
    using PreparedListPointer = std::unique_ptr<PreparedList, PreparedListDeleter>;
    static PreparedListPointer PrepareList(NuXMLItem* item, NuMultiParameter* const* list, int32_t count) noexcept;
    static void ApplyList(const NuStoreContext& context, NuMultiParameter* const* list, int32_t count,
                          PreparedList& prepared) noexcept;
    static void StoreListElements(const NuStoreContext& context, NuMultiParameter* const* list, int32_t count,
                                  const NuString& elementName, int32_t firstNumber);
    void CopyToClipboard();
    // Loads a scratch copy first: a damaged document changes nothing.
    void PasteFromClipboard();
    static const char* ClipboardFormatName() noexcept { return "KorvellMultiParameter"; }

    // --- Host parameters: the value ("MultiParameter n", key 0), the first
    // entry's three fields and "Switch time" (key 3), then the nine host rows
    // (key 71), in the group "MultiParameter n". Once.
    void CreateHostParameters();
    NuMultiParameterHostParameter* GetHostParameter() const noexcept { return hostParameter_; }
    // The host parameter of an entry's field: the first entry's own, or the
    // row of entries 1 to 3; null for later entries or before they exist.
    NuMultiParameterHostParameter* GetFieldParameter(int32_t entry, int32_t field) const noexcept {
        if (field < 0 || field > kFieldRange || entry < 0 || entry > kRowCount)
            return nullptr;
        return fieldParameters_[entry == 0 ? 1 + field : 5 + (entry - 1) * 3 + field];
    }
    // By position: the value first, then the first entry's fields, the switch time and
    // the host rows; null outside 0 .. GetFieldParameterCount() - 1.
    static constexpr int32_t GetFieldParameterCount() noexcept { return kDefinitionCount; }
    NuMultiParameterHostParameter* GetFieldParameter(int32_t i) const noexcept {
        return i >= 0 && i < kDefinitionCount ? fieldParameters_[i] : nullptr;
    }
    double GetRowValue(int32_t row, int32_t field) const;
    void SetRowValue(int32_t row, int32_t field, double value);

    // --- Settings. Setters clamp as loading does.
    int32_t GetIndex() const noexcept { return index_; }
    NuAudioPlugin& GetPlugin() noexcept { return plugin_; }
    double GetValue() const noexcept { return value_.load(std::memory_order_relaxed); }
    // For a value control that edits the value in place (no clamp).
    std::atomic<double>& GetValueField() noexcept { return value_; }
    void SetValue(double value) noexcept;
    double GetDefaultValue() const noexcept { return defaultValue_; }
    void SetDefaultValue(double value) noexcept;
    double GetSwitchTime() const;
    void SetSwitchTime(double seconds);
    int32_t GetMode() const noexcept { return mode_.load(std::memory_order_relaxed); }
    void SetMode(int32_t mode) noexcept;
    int32_t GetValueMode() const noexcept { return valueMode_.load(std::memory_order_relaxed); }
    void SetValueMode(int32_t mode) noexcept;
    int32_t GetBankCount() const;
    void SetBankCount(int32_t count);
    bool IsLearning() const noexcept { return learning_.load(std::memory_order_relaxed); }
    void SetLearning(bool on) noexcept { learning_.store(on, std::memory_order_relaxed); }
    bool GetEnabled() const noexcept { return enabled_; }
    void SetEnabled(bool on) noexcept { enabled_ = on; }
    const NuString& GetName() const noexcept { return name_; }
    void SetName(const NuString& name) { name_ = name; }
    const NuString& GetGroup() const noexcept { return group_; }
    void SetGroup(const NuString& group) { group_ = group; }
    const NuString& GetInfo() const noexcept { return info_; }
    void SetInfo(const NuString& info) { info_ = info; }
    void SetSampleRate(double rate);
    bool IsRampRunning() const;
    double GetRampPosition() const;
    double GetRampDirection() const;

    static double ClampUnit(double value, double fallback) noexcept;
    static int32_t ClampBankCount(int32_t count) noexcept;
    static double ClampSwitchTime(double seconds) noexcept;

private:
    struct Snapshot;
    // Takes a loaded copy's settings and entries (it keeps the replaced ones).
    void AdoptLoaded(NuMultiParameter& loaded, bool valueLoaded);
    void StoreAttributes(NuXMLItem& element, bool saving, int32_t& loadedMode);
    void StoreEntries(NuXMLItem& element, bool saving, int32_t mode);
    void StoreEntry(NuMultiParameterEntry& entry, NuXMLItem& element, bool saving, int32_t mode);
    void StoreEntrySettings(NuMultiParameterEntry& entry, NuXMLItem& element, bool saving);
    void SetTarget(int32_t index, double value);
    double BankValue(const NuMultiParameterEntry& entry, double x) const noexcept;
    double RangeValue(int32_t k, double x);
    double MapWithFirst(double value);
    void ApplyUnlocked();
    void Defer(int32_t position, double value) noexcept;
    // The caller holds the multiparameter lock; apply: also the deferred
    // application, for a caller inside a block or holding the state lock.
    void WriteDeferredHeld(bool apply);
    NuString PercentText(double value) const;

    NuAudioPlugin& plugin_;
    const int32_t index_;
    std::vector<std::unique_ptr<NuMultiParameterEntry>> entries_;
    // Host rows: records and the values last copied into their entries.
    // Host rows, read without the lock by the field parameters.
    NuAtomicDouble rows_[kRowCount][3];
    double rowCache_[kRowCount][3];
    NuString name_;
    NuString group_;
    NuString info_;
    bool enabled_ = false;
    std::atomic<double> value_{0.5};
    double defaultValue_ = 0.5;
    std::atomic<int32_t> valueMode_{0};
    std::atomic<int32_t> mode_{0};
    std::atomic<bool> learning_{false};
    bool unshared_ = false;
    // Written under the multiparameter lock; the ramp's state and the
    // switch time are read without it (the displays and the host's reads
    // never wait for the audio thread's ramp, nor it for them).
    NuRelaxedValue<bool> rampRunning_ = false;
    NuAtomicDouble rampPosition_ = 0.0;
    NuAtomicDouble rampDirection_ = 1.0;
    double sampleRate_ = 44100.0;
    NuAtomicDouble switchTime_ = 1.0;
    // Processing thread only: sub-block samples the ramp has still to move.
    int32_t missedSamples_ = 0;
    int32_t bankCount_ = kDefaultBankCount;
    bool applying_ = false;
    // Conversions through the first target's texts that are running.
    std::atomic<int32_t> textGuard_{0};
    std::atomic<int32_t> entryTextDepth_{0};
    // The host parameters belong to the plug-in's adapter list.
    static constexpr int32_t kSwitchTimePosition = 4;
    static constexpr int32_t kFirstRowPosition = 5;
    static constexpr int32_t kDefinitionCount = kFirstRowPosition + kRowCount * 3;
    NuPluginParameterDefinition definitions_[kDefinitionCount];
    NuMultiParameterHostParameter* hostParameter_ = nullptr;
    NuMultiParameterHostParameter* fieldParameters_[kDefinitionCount] = {};
    // Writes the processing thread could not make: one bit per host
    // parameter (bit 0: the application of the value), with its latest value.
    std::atomic<uint32_t> deferredMask_{0};
    std::atomic<double> deferredValues_[kDefinitionCount] = {};
};

/*
 * Saves and loads the adapter's state as attributes and child elements of one XML item, with the
 * same methods serving both directions. Store handles the adapter's own switches first and then
 * calls StoreSettings for the product, controllers, multiparameters and presets. To keep the
 * locked time short, a load parses ahead into PreparedSettings before taking the locks, while a
 * save copies values under the processing lock and writes their text afterwards. Parsed parameter
 * indices are used only while the parameter numbering is unchanged. A load ends with
 * InitProcessing under the locks and the follow-up work after them.
 */
#include <cstdint>
#include <memory>
#include <utility>

#include "core/exception.h"
#include "core/locale.h"
#include "core/scoped_lock.h"
#include "effect/audio_effect_plugin_to_audio_plugin_adapter.h"
#include "plugin/midi_processor.h"
#include "plugin/parameters/parameter_storage.h"
#include "presets/preset_storage.h"

namespace {

// The position in this table is the mode number, and the texts are what saved states contain.
// Changing a text makes states saved with it load as mode 0; changing the order gives the modes
// other numbers.
const char* const kChannelModeStorageNames[NuAudioPlugin::kChannelModeCount] = {
    "Left + Right", "Left", "Right", "Mono", "Stereo", "Mono + Stereo", "Left + Right (neg)", "Surround"};

constexpr int32_t kSurroundMode = 7;
constexpr int32_t kSurroundChannels = 8;

// Written when set, removed when 0; a missing attribute reads 0.
void StoreFlag(NuXMLItem& element, bool saving, const char* name, int32_t& value) {
    const NuString key(name);
    if (saving) {
        if (value != 0)
            element.SetAttributeInteger(key, value);
        else
            element.RemoveAttribute(key);
        return;
    }
    // HasAttribute and GetCachedAttribute form a pair throughout the file; keep other attribute
    // calls from coming between them.
    value = element.HasAttribute(key)
                ? NuAudioEffectPluginToAudioPluginAdapter::ReadStateInteger(element.GetCachedAttribute())
                : 0;
}

// Goes through an integer so that it shares StoreFlag's format: false leaves no attribute, and any
// number other than 0 loads as true.
void StoreSwitch(NuXMLItem& element, bool saving, const char* name, bool& value) {
    int32_t number = value ? 1 : 0;
    StoreFlag(element, saving, name, number);
    if (!saving)
        value = number != 0;
}

}  // namespace

// A mode outside the table is written as mode 0, "Left + Right", so the lookup stays within the
// array.
NuString NuAudioEffectPluginToAudioPluginAdapter::GetChannelModeStorageName(int32_t mode) {
    if (mode < 0 || mode >= kChannelModeCount)
        mode = 0;
    return NuString(kChannelModeStorageNames[mode]);
}

// Ignores case, and an unknown name gives mode 0. A state with an unfamiliar mode therefore still
// loads.
int32_t NuAudioEffectPluginToAudioPluginAdapter::FindChannelModeByStorageName(const NuString& name) {
    for (int32_t mode = 0; mode < kChannelModeCount; ++mode)
        if (NuGlobalLocale.CompareNoCase(name, 0, NuString(kChannelModeStorageNames[mode]), 0, 2147483647) == 0)
            return mode;
    return 0;
}

int32_t NuAudioEffectPluginToAudioPluginAdapter::ReadStateInteger(const NuString& text) {
    return NuPresetStorage::TextToInteger(text);
}

int32_t NuAudioEffectPluginToAudioPluginAdapter::GetChannelCapacity() {
    return IsSurroundEnabled() != 0 ? kSurroundChannels : 2;
}

// An item is required; without one nothing is saved or loaded. The order of the steps matters on
// loading, since later ones test values that earlier ones have set.
void NuAudioEffectPluginToAudioPluginAdapter::Store(NuStoreContext& context) {
    if (context.item == nullptr)
        return;
    NuGuardBoundary("NuAudioEffectPluginToAudioPluginAdapter::Store", [&]() {
        NuXMLItem& element = *context.item;
        const bool saving = context.IsSaving();
        // Loading closes the multiparameter editors once they exist.

        const NuString versionKey("Version");
        if (saving)
            element.SetAttributeInteger(versionKey, version_);
        else
            version_ = ReadStateInteger(element.GetAttribute(versionKey, NuString("328448")));

        // A state without this attribute leaves the requested mode as it is, unlike the switches
        // below, which fall back to off.
        const NuString modeKey("ChannelMode");
        if (saving)
            element.SetAttribute(modeKey, GetChannelModeStorageName(requestedChannelMode_));
        else if (element.HasAttribute(modeKey))
            SetRequestedChannelMode(FindChannelModeByStorageName(element.GetCachedAttribute()));

        const NuString surroundKey("SurroundChannelsEnable");
        // On loading this tests the mode that was read just above, so the channel flags are read
        // only for a surround state.
        if (requestedChannelMode_ == kSurroundMode) {
            if (saving) {
                NuString flags;
                for (int32_t c = 0; c < kSurroundChannels; ++c)
                    flags += NuString(GetRequestedSurroundChannel(c) ? "1" : "0");
                element.SetAttribute(surroundKey, flags);
            } else {
                const NuString flags = element.GetAttribute(surroundKey, NuString());
                const int32_t count = flags.GetLength() < kSurroundChannels ? flags.GetLength() : kSurroundChannels;
                // One character per channel: "11000000" turns on channels 0 and 1 and turns off
                // the rest. A shorter text changes only the channels it covers, and a longer one
                // is cut at eight.
                for (int32_t c = 0; c < count; ++c)
                    SetRequestedSurroundChannel(c, flags.GetChar(c) != u'0');
            }
        }

        if (!saving) {
            // Read but not written here. When present it overrides ChannelMode: a number other
            // than 0 selects surround, 0 selects mode 0. It has to come before the capacity check,
            // which may still take surround back.
            const NuString olderKey("EnableSurroundProcessing");
            if (element.HasAttribute(olderKey))
                SetRequestedChannelMode(ReadStateInteger(element.GetCachedAttribute()) != 0 ? kSurroundMode : 0);
            // Saving never changes the running mode; only a loaded surround
            // state falls back on an instance without surround channels.
            if (requestedChannelMode_ == kSurroundMode && GetChannelCapacity() <= 2)
                SetRequestedChannelMode(0);
        }

        // The locals start with the current settings. Saving writes them out, loading overwrites
        // them, and only then are they passed to the setters.
        bool controllersOn = controllers_.GetControllersEnabled();
        bool noteControllersOn = controllers_.GetNoteControllersEnabled();
        StoreSwitch(element, saving, "ControllersEnabled", controllersOn);
        StoreSwitch(element, saving, "NoteControllersEnabled", noteControllersOn);

        NuXMLItem* controller = element.GetChild(NuString("PreviousNextPresetController"));
        int32_t triggerOn = controllers_.GetTriggerEnabled() ? 1 : 0;
        int32_t triggerController = controllers_.GetTriggerController();
        int32_t triggerChannel = controllers_.GetTriggerChannel();
        StoreFlag(*controller, saving, "Enabled", triggerOn);
        StoreFlag(*controller, saving, "Controller", triggerController);
        StoreFlag(*controller, saving, "Channel", triggerChannel);
        if (!saving) {
            controllers_.SetControllersEnabled(controllersOn);
            controllers_.SetNoteControllersEnabled(noteControllersOn);
            controllers_.SetTriggerEnabled(triggerOn != 0);
            controllers_.SetTriggerController(triggerController);
            controllers_.SetTriggerChannel(triggerChannel);
        }

        bool bypass = GetBypass();
        StoreSwitch(element, saving, "Bypass", bypass);
        if (!saving)
            SetBypass(bypass);

        // The default size is expressed by the absence of the attribute. Saving removes an old
        // one, so that an item used again does not bring back an earlier size.
        const NuString lfoKey("MaxLFOBlockSize");
        if (saving) {
            if (maxLFOBlockSize_ != kAbsentMaxLFOBlockSize)
                element.SetAttributeInteger(lfoKey, maxLFOBlockSize_);
            else
                element.RemoveAttribute(lfoKey);
        } else {
            int32_t samples = kAbsentMaxLFOBlockSize;
            if (element.HasAttribute(lfoKey)) {
                samples = ReadStateInteger(element.GetCachedAttribute());
                // Zero-length sub-blocks would stall the audio thread.
                if (samples <= 0)
                    samples = kAbsentMaxLFOBlockSize;
            }
            SetMaxLFOBlockSize(samples);
        }

        // Comes last so that mode, bypass and sub-block size are already in place when a load
        // reaches InitProcessing in there.
        StoreSettings(context);
    });
}

// The result of reading an item ahead of a load. It may be partly filled: whatever is absent is
// read from the item again under the locks.
struct NuAudioEffectPluginToAudioPluginAdapter::PreparedSettings {
    // Compared by address to match the result to its load, and set to null once used. It is not
    // owned here.
    const NuXMLItem* item = nullptr;
    // The controllers and multiparameters hold parameter indices.
    uint32_t numbering = 0;
    std::unique_ptr<NuPlugin::PreparedState> product;
    // Says whether controllers was filled, since an empty set of records is also a valid result.
    bool controllersRead = false;
    NuMIDIControllers::PreparedRecords controllers;
    NuMultiParameter::PreparedListPointer multiParameters;
};

// The struct is complete only in this file, so the delete has to be here for owners that know only
// its declaration.
void NuAudioEffectPluginToAudioPluginAdapter::PreparedSettingsDeleter::operator()(
    PreparedSettings* prepared) const noexcept {
    delete prepared;
}

// Does the slow reading without the processing or state lock. A null result is no error for the
// load, which then reads everything under its locks; that is why every exception can end here.
NuAudioEffectPluginToAudioPluginAdapter::PreparedSettingsPointer
NuAudioEffectPluginToAudioPluginAdapter::PrepareSettingsLoad(NuXMLItem* item) noexcept {
    if (product_ == nullptr || item == nullptr)
        return nullptr;
    try {
        PreparedSettingsPointer prepared(new PreparedSettings());
        prepared->item = item;
        // The set-up lock keeps other loads from renaming or renumbering
        // parameters meanwhile; the audio thread only ever tries it.
        NuScopedLock c(setUpLock_, kNuWaitForever);
        // Noted under the same lock as the reading below, so the number belongs to the indices
        // that the records will hold.
        prepared->numbering = GetParameterNumbering();
        try {
            prepared->product = product_->PrepareLoad(item);
        } catch (...) {
            // Read again under the lock, where the failure counts.
            prepared->product.reset();
        }
        prepared->controllersRead = controllers_.PrepareControllers(item, prepared->controllers);
        if (fullEdition_)
            prepared->multiParameters = NuMultiParameter::PrepareList(item, multiParameters_, kMultiParameterCount);
        return prepared;
    } catch (...) {
        return nullptr;
    }
}

// Exchanges the waiting result for the given one and returns the former. The lock is released
// before the caller lets go of what it got, so nothing is freed under preparedLock_.
NuAudioEffectPluginToAudioPluginAdapter::PreparedSettingsPointer
NuAudioEffectPluginToAudioPluginAdapter::HandPreparedSettings(PreparedSettingsPointer prepared) noexcept {
    NuLocker hold(&preparedLock_, -1);
    std::swap(preparedSettings_, prepared);
    return prepared;
}

// Returns whether the guarded part ran to its end. Without a product or an item it returns false
// and changes nothing.
bool NuAudioEffectPluginToAudioPluginAdapter::StoreSettings(NuStoreContext& context) {
    if (product_ == nullptr || context.item == nullptr)
        return false;
    const bool saving = context.IsSaving();
    // A load reads the element ahead, before the locks, unless its caller
    // did so already; what it replaces is freed after them.
    PreparedSettingsPointer prepared;
    bool handedOver = false;
    if (!saving) {
        {
            NuLocker hold(&preparedLock_, -1);
            // A result prepared for a different item stays where it is, and this load then
            // prepares its own.
            if (preparedSettings_ && preparedSettings_->item == context.item) {
                prepared = std::move(preparedSettings_);
                handedOver = true;
            }
        }
        if (!prepared)
            prepared = PrepareSettingsLoad(context.item);
    }
    const bool completed = NuGuardBoundary("NuAudioEffectPluginToAudioPluginAdapter::StoreSettings", false, [&]() {
        if (saving) {
            // The product's save is its parameter table, then its own store
            // call. The table's values are only copied while the audio
            // thread is held off; their text is made after. The attribute
            // names of the table ("parameter" + key) are its own, so
            // writing them later gives the same element.
            NuParameterStorage::ValueSnapshot values;
            // The multiparameters likewise: copied under the lock, written
            // after into their element, which keeps its place.
            std::unique_ptr<NuMultiParameter> copies[kMultiParameterCount];
            // Borrowed pointers to the copies, null for empty slots. Handing over this array, even
            // with all slots null, tells StoreStandardSettings that the lists will be filled
            // later.
            NuMultiParameter* copied[kMultiParameterCount] = {};
            if (fullEdition_)
                for (int32_t i = 0; i < kMultiParameterCount; ++i)
                    if (multiParameters_[i] != nullptr) {
                        // The copies are created before the lock is taken, so that only the
                        // assignment of values holds up the audio thread.
                        copies[i] = std::make_unique<NuMultiParameter>(*this, i);
                        copies[i]->MarkUnshared();
                    }
            // The MIDI records likewise.
            auto records = std::make_unique<NuMIDIControllers::PreparedRecords>();
            {
                NuScopedLock a(processingLock_, kNuWaitForever);
                NuParameterStorage::TakeValueSnapshot(*product_, values);
                controllers_.TakeRecords(*records);
                for (int32_t i = 0; i < kMultiParameterCount; ++i)
                    if (copies[i]) {
                        copies[i]->AssignFrom(*multiParameters_[i]);
                        copied[i] = copies[i].get();
                    }
                // The product writes to the same item, but through a saving context of its own.
                NuStoreContext own(true, context.item);
                product_->Store(own);
                StoreStandardSettings(context, copied);
            }
            // The processing lock is free again from here on. These three steps work on the copies
            // alone, so parameters may change meanwhile without mixing old and new values in the
            // saved state.
            NuParameterStorage::SaveValueSnapshot(values, *context.item);
            controllers_.SaveRecords(context, *records);
            if (fullEdition_)
                NuMultiParameter::StoreList(context, copied, kMultiParameterCount);
            return true;
        }
        // A load changes what the audio thread reads, so it holds all three locks until
        // InitProcessing is done, in the order that InitProcessing itself uses.
        NuScopedLock a(processingLock_, kNuWaitForever);
        NuScopedLock c(setUpLock_, kNuWaitForever);
        NuScopedLock b(stateLock_, kNuWaitForever);
        // Null stands for a product part that could not be read ahead; the item is passed in both
        // cases.
        product_->LoadPrepared(context.item, prepared ? prepared->product.get() : nullptr);
        StoreStandardSettings(context, nullptr, prepared.get());
        // The next block starts from the loaded values, not a ramp to them.
        interpolationResetPending_ = true;
        InitProcessing();
        return true;
    });
    // Only after a completed load, and outside the locks taken above, so this work does not hold
    // up the audio thread through them.
    if (completed && !saving) {
        NuAudioPlugin::Store(context);
        ActualiseAfterLoading();
    }
    if (handedOver) {
        // Spent: it matches no element any more; the one who handed it over
        // frees it once its own lock is released.
        prepared->item = nullptr;
        HandPreparedSettings(std::move(prepared));
    }
    return completed;
}

// Each list takes one of three ways: apply what was read ahead, only create its element when
// deferred is given, or store and load directly. A save from StoreSettings passes deferred, and a
// load passes prepared, which may be null.
void NuAudioEffectPluginToAudioPluginAdapter::StoreStandardSettings(NuStoreContext& context,
                                                                    NuMultiParameter* const* deferred,
                                                                    PreparedSettings* prepared) {
    NuGuardBoundary("NuAudioEffectPluginToAudioPluginAdapter::StoreStandardSettings", [&]() {
        // What was read ahead holds parameter indices of the numbering then.
        const bool current = prepared != nullptr && !context.IsSaving() && prepared->item == context.item &&
                             prepared->numbering == GetParameterNumbering();
        // If parameters were renumbered between the reading and the locks, say from numbering 5 to
        // 6, the prepared indices could point to other parameters. The records are then ignored
        // and the item is read again.
        if (current && prepared->controllersRead) {
            controllers_.ApplyControllers(context, prepared->controllers);
        } else if (deferred != nullptr && context.item != nullptr) {
            // Only the two lists, at their place; the caller fills them.
            context.item->GetChild(NuString("Controllers"));
            context.item->GetChild(NuString("NoteControllers"));
        } else {
            controllers_.StoreControllers(context);
        }
        if (fullEdition_) {
            if (current && prepared->multiParameters)
                NuMultiParameter::ApplyList(context, multiParameters_, kMultiParameterCount,
                                            *prepared->multiParameters);
            else if (deferred == nullptr)
                NuMultiParameter::StoreList(context, multiParameters_, kMultiParameterCount);
            else if (context.item != nullptr)
                // Only the element, at its place; the caller fills it.
                context.item->GetChild(NuString("MultiParameters"));
            // Names are requested only after a load, as saving does not change the
            // multiparameters.
            if (!context.IsSaving())
                RequestMultiParameterNames();
            StoreActivePresets(context);
        }
        // Runs for every edition, unlike the active presets above.
        presetManager_.StoreCurrentPresetIndex(context);
    });
}

// Reports the new bypass state to the host; without a host adapter there is no one to tell.
void NuAudioEffectPluginToAudioPluginAdapter::OnBypassChange() {
    if (NuAudioPluginAdapter* host = GetHostAdapter())
        host->SendBypassAutomation(GetBypass());
}

// Sets the processing up afresh, which also resets the held notes. The locks are held beyond
// InitProcessing so that the interpolation reset is marked before another block can run, and the
// next block starts at its values instead of ramping to them.
void NuAudioEffectPluginToAudioPluginAdapter::OnPanic() {
    NuScopedLock a(processingLock_, kNuWaitForever);
    NuScopedLock c(setUpLock_, kNuWaitForever);
    NuScopedLock b(stateLock_, kNuWaitForever);
    InitProcessing();
    interpolationResetPending_ = true;
}

// The result tells the caller whether a parameter list knows this index; only then is automation
// sent.
bool NuAudioEffectPluginToAudioPluginAdapter::OnProductParameterChanged(uint32_t index) {
    Adapter* adapter = parameterLists_.Find(index);
    if (adapter == nullptr)
        return false;
    adapter->SendAllAutomation();
    return true;
}

/*
 * Reads the list of active presets from a file, applies the selected one, and keeps the edit flag
 * and current index in the host state. LoadActivePresetsFile fills the list and, on a reset, goes
 * on to LoadActivePreset, which decodes the entry, loads it through StoreSettings and then assigns
 * the controllers. ActualiseActivePresetsAfterLoading brings the refresh of the panel to the
 * user-interface thread. The meter methods pass channels, sample rate and bars to the meters of
 * one shared group and do nothing while that group does not exist.
 */
#include <cmath>
#include <cstdint>
#include <memory>

#include "core/event_processor.h"
#include "core/exception.h"
#include "core/file.h"
#include "core/lock.h"
#include "effect/audio_effect_plugin_to_audio_plugin_adapter.h"
#include "io/hex_stream.h"
#include "io/memory_stream.h"
#include "ui/window/control.h"
#include "ui/window/window.h"
#include "ui/window/window_system.h"

// Active presets: the read-only list of ready-made settings, the edit flag
// and current index kept in the host state, and the meters of the active
// presets editor set up for the processed channels.

namespace {

const char* const kActivePresetKey = "ActivePreset";
const char* const kEditKey = "Edit";
const char* const kCurrentKey = "CurrentActivePreset";
constexpr int32_t kFirstFreeController = 20;

// Parses an entry's body (hexadecimal digits of a zlib stream of a settings
// document). Throws on any character that is not a digit, including white
// space; false when the bytes hold no element.
bool DecodeActivePreset(const NuString& body, NuXMLItem& settings) {
    const int32_t length = body.GetLength();
    NuMemoryStream bytes;
    if (length > 0) {
        std::unique_ptr<uint8_t[]> narrow(new uint8_t[static_cast<size_t>(length)]);
        for (int32_t i = 0; i < length; ++i) {
            const char16_t c = body.GetChar(i);
            // Not a digit either way; a wider character must not fold into one.
            narrow[static_cast<size_t>(i)] = c < 0x80 ? static_cast<uint8_t>(c) : static_cast<uint8_t>('?');
        }
        bytes.Write(narrow.get(), length);
    }
    // Writing left the position at the end; without the seek the reader would start behind the
    // last digit.
    bytes.Seek(0, NuStream::kSeekBegin);
    // The layers undo the encoding from the outside in: characters to bytes here, then
    // decompression and parsing in the load.
    NuHexaStream digits(&bytes);
    return settings.LoadCompressed(digits);
}

// Unlike the lookups of the XML items, case and accents count here.
bool HasChildNamedExactly(const NuXMLItem& element, const NuString& name) {
    const NuXMLItem::ItemList& items = element.GetSubItems();
    for (int32_t i = 0; i < items.GetCount(); ++i)
        if (items[i] != nullptr && items[i]->GetNameRef() == name)
            return true;
    return false;
}

void HandSampleRate(NuAdapterMeter* const* meters, int32_t count, double rate,
                    NuAudioEffectPluginToAudioPluginAdapter* group) {
    for (int32_t i = 0; i < count; ++i)
        if (meters[i] != nullptr)
            meters[i]->SetSampleRate(rate, group);
}

}  // namespace

NuString NuAudioEffectPluginToAudioPluginAdapter::GetActivePresetsFilePath() {
    NuString name(ProductName);
    // No separator is put between the parts: a product name of "Abc" gives the file name
    // "Abcpresets.active".
    name += "presets.active";
    return NuFile::CombinePath(NuFile::GetSystemPath(kNuPathUserData), name);
}

void NuAudioEffectPluginToAudioPluginAdapter::SetUpActivePresets(bool noDefaultSettings) {
    LoadActivePresetsFile(noDefaultSettings);
}

void NuAudioEffectPluginToAudioPluginAdapter::LoadActivePresetsFile(bool reset) {
    // Without a reset the flag and the index keep their values, and only the list is read again.
    if (reset)
        activePresetsEdit_ = 0;
    // Done before the file is opened, so entries of an earlier load are gone even when the file
    // cannot be read.
    activePresets_.FreeAll();
    // A missing or damaged file leaves the entries read so far, silently.
    NuGuardBoundary("NuAudioEffectPluginToAudioPluginAdapter::LoadActivePresetsFile", [&]() {
        NuXMLItem root;
        root.LoadFromFile(GetActivePresetsFilePath());
        const NuString prefix = root.GetAttribute(NuString("NamePrefix"), NuString());
        const NuString nameKey("Name");
        NuXMLItem::Iterator presets(&root, NuString("preset"));
        while (NuXMLItem* item = presets.Next()) {
            // The pointer owns the entry until the list has taken it. Should the append throw, the
            // entry is freed here; releasing it earlier would leak it.
            auto entry = std::make_unique<NuActivePreset>();
            entry->name = prefix;
            entry->name += item->GetAttribute(nameKey, NuString());
            entry->data = item->GetText();
            activePresets_.Append(entry.get());
            entry.release();
        }
    });
    if (reset) {
        // This runs after the guarded read, so it also happens when the read failed. With an empty
        // list LoadActivePreset then finds no entry 0 and changes nothing.
        currentActivePreset_ = 0;
        LoadActivePreset();
    }
}

void NuAudioEffectPluginToAudioPluginAdapter::StoreActivePresets(NuStoreContext& context) {
    if (context.item == nullptr)
        return;
    NuGuardBoundary("NuAudioEffectPluginToAudioPluginAdapter::StoreActivePresets", [&]() {
        NuXMLItem& element = *context.item;
        const NuString key(kActivePresetKey);
        const NuString editKey(kEditKey);
        const NuString currentKey(kCurrentKey);
        if (!context.IsSaving()) {
            // States without the element come from before active presets
            // (or from a reduced edition): they open in edit mode.
            if (!HasChildNamedExactly(element, key)) {
                activePresetsEdit_ = 1;
                return;
            }
            NuXMLItem* child = element.FindSubItem(key);
            if (child == nullptr)
                return;
            // GetCachedAttribute takes no key and gives the attribute that HasAttribute has just
            // found, so no other lookup may come between the two. A missing attribute means 0, as
            // saving leaves zeros out.
            activePresetsEdit_ =
                child->HasAttribute(editKey)
                    ? static_cast<uint8_t>(ReadStateInteger(child->GetCachedAttribute()) & 0xFF)
                    : static_cast<uint8_t>(0);
            // The index is taken as stored, without a range check; LoadActivePreset checks it
            // against the list before use.
            currentActivePreset_ = child->HasAttribute(currentKey) ? ReadStateInteger(child->GetCachedAttribute()) : 0;
            return;
        }
        // The element is fetched even when both values are 0. Loading tells a state without it,
        // which opens in edit mode, from one whose element has no attributes, which means 0 for
        // both.
        NuXMLItem* child = element.GetChild(key);
        // Removing the attribute matters when the item already holds one from an earlier save: the
        // old number would otherwise be read back in place of 0.
        if (activePresetsEdit_ == 0)
            child->RemoveAttribute(editKey);
        else
            child->SetAttributeInteger(editKey, static_cast<int32_t>(activePresetsEdit_));
        if (currentActivePreset_ == 0)
            child->RemoveAttribute(currentKey);
        else
            child->SetAttributeInteger(currentKey, currentActivePreset_);
    });
}

void NuAudioEffectPluginToAudioPluginAdapter::LoadActivePreset() {
    NuGuardBoundary("LoadActivePreset", [&]() {
        // Kept in a local, because loading the settings below can overwrite the member. With entry
        // 3 selected, the index is 3 again afterwards whatever the body holds.
        const int32_t index = currentActivePreset_;
        // An index stored by an installation with a longer list selects
        // nothing here.
        if (index < 0 || index >= activePresets_.GetCount() || activePresets_[index] == nullptr)
            return;
        // Decoded whole before anything is touched: a damaged body changes
        // no setting.
        NuXMLItem settings;
        if (!DecodeActivePreset(activePresets_[index]->data, settings))
            return;
        NuStoreContext context(false, &settings);
        StoreSettings(context);
        // Comes after the settings, since it fills only records that are not enabled: a controller
        // that the loaded settings enable keeps its assignment.
        AssignMultiParameterControllers();
        // The body's own "ActivePreset" element must not decide the mode.
        currentActivePreset_ = index;
        activePresetsEdit_ = 0;
        if (HasActivePresetsEditor())
            ApplyActivePresetsEditMode();
    });
}

void NuAudioEffectPluginToAudioPluginAdapter::AssignMultiParameterControllers() {
    const auto assign = [&](NuControllerRecord& record, const NuString& name) {
        // Ties the record to a parameter over the full range 0 to 1, starting at 0. The index is
        // looked up by name on each call, so it follows the parameters as they are now.
        record.parameterName = name;
        record.value.store(0.0, std::memory_order_relaxed);
        record.maxValue.store(1.0, std::memory_order_relaxed);
        record.rangeMode.store(kRangeInterval, std::memory_order_relaxed);
        record.parameterIndex.store(FindParameterByName(name), std::memory_order_relaxed);
    };
    NuControllerRecord& first = controllers_.GetController(0);
    // Record 0 goes to "MultiParameter 1" whether or not that one has a name, and its controller
    // number is left as it is.
    if (!first.enabled.load(std::memory_order_relaxed))
        assign(first, NuString("MultiParameter 1"));
    int32_t k = 1;
    // k counts records and i counts multi parameters. Unnamed ones advance only i, so the two
    // drift apart, and the second bound stops the loop when the records run out.
    for (int32_t i = 0; i < kMultiParameterCount && k < NuMIDIControllers::kRecordCount; ++i) {
        const NuMultiParameter* multiParameter = multiParameters_[i];
        // Hidden names ("*...") still count.
        if (multiParameter == nullptr || multiParameter->GetName().IsEmpty())
            continue;
        NuControllerRecord& record = controllers_.GetController(k);
        if (!record.enabled.load(std::memory_order_relaxed)) {
            NuString name("MultiParameter ");
            name += NuString::FromInteger(i + 1);
            assign(record, name);
            // If the first and third multi parameters are named and the second is not, the third
            // lands in record 2 as "MultiParameter 3" with controller 20 + 2 = 22.
            record.controller.store(kFirstFreeController + k, std::memory_order_relaxed);
        }
        // Advanced for an enabled record too, so a multi parameter's place does not depend on
        // which records are in use.
        ++k;
    }
}

void NuAudioEffectPluginToAudioPluginAdapter::ActualiseActivePresetsAfterLoading() {
    NuGuardBoundary("NuAudioEffectPluginToAudioPluginAdapter::ActualiseActivePresetsAfterLoading", [&]() {
        // The panel's controls belong to the user-interface thread.
        NuWindowSystem* system = NuWindowSystem::GetInstalled();
        // Without an installed window system, or when already on its thread, the refresh runs
        // directly below.
        if (system != nullptr && system->GetUserInterfaceThread() != NuCurrentThreadId()) {
            NuOnNotifyParams record;
            record.sender = this;
            if (activePresetsEvent_.Queue(NuGetEventProcessor(), record))
                NuSetEventsPending();
            return;
        }
        ShowActivePresetsAfterLoading();
    });
}

void NuAudioEffectPluginToAudioPluginAdapter::ShowActivePresetsAfterLoading() {
    NuGuardBoundary("NuAudioEffectPluginToAudioPluginAdapter::ShowActivePresetsAfterLoading", [&]() {
        // With no editor open there is no panel to bring up to date.
        if (GetEditor() == nullptr)
            return;
        if (HasActivePresetsEditor())
            ApplyActivePresetsEditMode();
        ActualiseActivePresetSelector();
    });
}

void NuAudioEffectPluginToAudioPluginAdapter::SetUpMeterChannels() {
    if (!meters_)
        return;
    MeterGroup& group = *meters_;
    const int32_t input = GetCachedPathInputChannels();
    const int32_t output = GetCachedPathOutputChannels();
    // The wider side counts: 2 inputs and 6 outputs give 6 processed channels.
    int32_t processed = input > output ? input : output;
    if (processed < 0)
        processed = 0;
    processedMeterChannels_ = processed;
    // The meters' channel menu chooses the first channel.
    NuPeakMeter::SharedState& state = group.feeds.state;
    // The chosen first channel is pulled back until a full set of meter channels fits behind it.
    // If kMeterChannels were 2, a first channel of 5 out of 6 would become 4.
    int32_t first = state.firstChannel.load(std::memory_order_relaxed);
    if (first > processed - kMeterChannels)
        first = processed - kMeterChannels;
    // Has to follow the upper limit, which is negative when fewer channels are processed than the
    // meters can show.
    if (first < 0)
        first = 0;
    const int32_t shown = processed < kMeterChannels ? processed : kMeterChannels;
    group.firstChannel.store(first, std::memory_order_relaxed);
    group.channelCount.store(shown, std::memory_order_relaxed);
    state.firstChannel.store(first, std::memory_order_relaxed);
    state.totalChannels = processed;
    state.shownChannels = shown;
    NuAdapterMeter* slots[4];
    group.Take(slots);
    for (NuAdapterMeter* meter : slots)
        if (meter != nullptr)
            meter->SetChannelCount(shown);
    group.invalidator.InvalidateWhole();
    HandSampleRate(slots, 4, meterSampleRate_, this);
}

void NuAudioEffectPluginToAudioPluginAdapter::InitProcessingActivePresets() {
    if (!meters_)
        return;
    NuGuardBoundary("NuAudioEffectPluginToAudioPluginAdapter::InitProcessingActivePresets", [&]() {
        MeterGroup& group = *meters_;
        // Comes first and hands the meters the rate known so far; a changed rate follows below.
        SetUpMeterChannels();
        NuAdapterMeter* slots[4];
        group.Take(slots);
        // Sample rates that differ at all differ by far more than this, so the test in effect asks
        // whether the rate has changed, as from 44100 to 48000.
        if (std::fabs(sampleRate - meterSampleRate_) >= 1e-50) {
            meterSampleRate_ = sampleRate;
            group.feeds.state.sampleRate = sampleRate;
            HandSampleRate(slots, 4, meterSampleRate_, this);
        }
        for (NuAdapterMeter* meter : slots)
            if (meter != nullptr)
                meter->ResetLevels();
        group.invalidator.InvalidateWhole();
    });
}

void NuAudioEffectPluginToAudioPluginAdapter::InitProcessingActivePresetsGUI() {
    // Nothing is updated while the invalidator is inactive.
    if (!meters_ || !meters_->invalidator.IsActive())
        return;
    NuGuardBoundary("NuAudioEffectPluginToAudioPluginAdapter::InitProcessingActivePresetsGUI", [&]() {
        NuAdapterMeter* slots[4];
        meters_->Take(slots);
        for (NuAdapterMeter* meter : slots)
            if (meter != nullptr)
                meter->UpdateChannelBars();
        // The number of bars may have changed.
        if (metersPanel_ != nullptr) {
            // The minimal sizes are worked out before the relayout, so that the new layout can go
            // by the changed number of bars.
            if (NuWindow* window = metersPanel_->GetWindow())
                window->ComputeMinimalSizes();
            metersPanel_->GetRoot().Relayout();
        }
    });
}

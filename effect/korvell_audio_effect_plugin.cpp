/*
 * Switches a plug-in instance between eight stored settings trees and applies its upsampling
 * factor and channel-mode caption. Slot choices from the editor come through SelectSlot, those
 * from MIDI through an event queue or an atomic field read at the next block; both end in
 * OnChangePreset, which saves the live settings into the slot being left and loads the other. Slot
 * data is shared under the slot lock, while factor changes hold the processing, set-up and state
 * locks, taken in that order. Initialize has to run before any switch, because it fills the slots
 * that switches load from.
 */
#include "effect/korvell_audio_effect_plugin.h"
#include "effect/maker_addresses.h"
#include "effect/online_update.h"

#include "core/content_data.h"
#include "core/event_processor.h"
#include "core/exception.h"
#include "core/locale.h"
#include "core/scoped_lock.h"
#include "core/string_format.h"
#include "core/string_list.h"
#include "plugin/plugin_configuration.h"
#include "ui/lists/string_list_box_with_tree.h"
#include "ui/window/caption_button.h"
#include "ui/window/control.h"
#include "ui/window/windows.h"

namespace {

// Indexed by channel mode, so the order has to follow the mode numbers: mode 5 shows "M+S".
// GetChannelModeCaption checks the range before it reads the table.
const char* const kChannelModeCaptions[NuAudioPlugin::kChannelModeCount] = {"L+R", "L", "R",    "M",
                                                                             "S",   "M+S", "L+R-", "7.1"};

// Also turns away -1, which pendingSlot_ and previousSlot_ use for "none".
bool IsSlot(int32_t slot) noexcept { return slot >= 0 && slot < NuKorvellAudioEffectPlugin::kSlotCount; }

}  // namespace

NuKorvellAudioEffectPlugin::NuKorvellAudioEffectPlugin(const NuEdition& edition)
    : NuAudioEffectPluginToAudioPluginAdapter(edition), linearPhase_(edition.linearPhase),
      upsampling_(NuValue::ValueRef<int>::Own(1), kMinimumUpsampling, kMaximumUpsampling) {
    upsampling_.SetName(NuString("value"));
    upsampling_.SetFormat(NuString("{0}x"));
    for (NuXMLItem& slot : slots_)
        slot.SetName(NuString("settings"));
    // Starts the base's factor equal to the value, so that the first SetUpsamplingFactor compares
    // against a factor really in force.
    SetOversamplingFactor(upsampling_.GetValue());
    slotEvent_.AddMemberHandler(this, &NuKorvellAudioEffectPlugin::OnSlotRequest);
}

NuKorvellAudioEffectPlugin::~NuKorvellAudioEffectPlugin() {
    // The menus and the settings window have the editor's window as owner.
    DeleteMenuWindows();
    // The header's controls point into this object's members.
    DestroyEditor();
    // A queued slot request must not reach a half-destroyed instance.
    slotEvent_.ClearQueue();
}

void NuKorvellAudioEffectPlugin::Initialize(const NuString& productName, const NuString& makerName,
                                            NuPluginInterfaceFunction productInterface,
                                            const EditorSize& editorSize) {
    NuAudioEffectPluginToAudioPluginAdapter::Initialize(productName, makerName, productInterface, editorSize);
    NuGuardBoundary("NuKorvellAudioEffectPlugin::Initialize", [&]() {
        if (GetProduct() == nullptr)
            return;
        NuScopedLock s(slotLock_, kNuWaitForever);
        currentSlot_ = 0;
        requestedSlot_ = 0;
        previousSlot_ = -1;
        // The live settings are captured once into a local tree; if the store fails, the slots
        // keep what they held.
        NuXMLItem initial(NuString("settings"));
        NuStoreContext context(true, &initial);
        if (!StoreSettings(context))
            return;
        // Each slot gets the same start tree, so a first switch to an unused slot loads the
        // initial settings instead of an empty tree.
        for (NuXMLItem& slot : slots_)
            slot = initial;
    });
}

void NuKorvellAudioEffectPlugin::InitializeEdition(const NuString& productName,
                                                   NuPluginInterfaceFunction productInterface) {
    Initialize(productName, NuString("Korvell"), productInterface, GetEditionEditorSize(IsFullEdition()));
    GetPresetManager().SetCategory(GetCollectionName(productName));
}

NuAudioEffectPluginToAudioPluginAdapter::EditorSize NuKorvellAudioEffectPlugin::GetEditionEditorSize(
    bool fullEdition) noexcept {
    return fullEdition ? EditorSize{800, 560} : EditorSize{650, 400};
}

NuString NuKorvellAudioEffectPlugin::GetCollectionName(const NuString& productName) {
    const NuString ending("Mini");
    const int32_t length = productName.GetLength();
    // The strict comparison keeps a product named just "Mini" from ending up with an empty
    // collection name. With "AbcMini" the length is 7, the compare starts at 3, and "Abc" is
    // returned.
    if (length > ending.GetLength() &&
        NuGlobalLocale.CompareNoCase(productName, length - ending.GetLength(), ending, 0, 2147483647) == 0)
        return productName.SubString(0, length - ending.GetLength());
    return productName;
}

// Only records the wish; the settings change when OnChangePreset next runs.
void NuKorvellAudioEffectPlugin::SetRequestedSlot(int32_t slot) {
    if (!IsSlot(slot))
        return;
    NuScopedLock s(slotLock_, kNuWaitForever);
    requestedSlot_ = slot;
}

void NuKorvellAudioEffectPlugin::SelectSlot(int32_t slot) {
    if (!IsSlot(slot))
        return;
    NuGuardBoundary("OnChangePreset", [&]() {
        // Held over both steps so that no other thread can replace the request before it is
        // carried out. OnChangePreset takes the same lock again, so slotLock_ must be one that its
        // owner can take repeatedly.
        NuScopedLock s(slotLock_, kNuWaitForever);
        requestedSlot_ = slot;
        OnChangePreset();
    });
}

NuXMLItem NuKorvellAudioEffectPlugin::GetSlot(int32_t slot) {
    NuScopedLock s(slotLock_, kNuWaitForever);
    return IsSlot(slot) ? NuXMLItem(slots_[slot]) : NuXMLItem();
}

// Swaps the live settings for those of the requested slot. Going from slot 0 to slot 2 stores the
// live settings in slots_[0], sets previousSlot_ to 0 and currentSlot_ to 2, then loads slots_[2].
// A request for the current slot does nothing, so its stored tree is not refreshed either.
void NuKorvellAudioEffectPlugin::OnChangePreset() {
    NuGuardBoundary("OnChangePreset", [&]() {
        NuScopedLock s(slotLock_, kNuWaitForever);
        if (currentSlot_ == requestedSlot_ || !IsSlot(requestedSlot_) || !IsSlot(currentSlot_))
            return;
        // The slot left keeps its old tree unless the new one is complete.
        NuXMLItem left(NuString("settings"));
        NuStoreContext save(true, &left);
        if (!StoreSettings(save)) {
            // Withdraws the request, so requested and current slot agree again and a later call
            // does not retry the switch by itself.
            requestedSlot_ = currentSlot_;
            return;
        }
        slots_[currentSlot_] = left;
        previousSlot_ = currentSlot_;
        currentSlot_ = requestedSlot_;
        // The load must follow the save above: loading first would overwrite the live settings
        // before they reach their slot.
        NuStoreContext load(false, &slots_[currentSlot_]);
        StoreSettings(load);
        // Sent after the load, so the values are those of the new slot.
        SendAllParameterValues();
    });
}

void NuKorvellAudioEffectPlugin::ProcessProgramChange(int32_t time, double position, uint8_t channel,
                                                      uint8_t program) {
    NuAudioEffectPluginToAudioPluginAdapter::ProcessProgramChange(time, position, channel, program);
    // Folds the 128 MIDI programs onto the slots: program 10 gives 10 % 8 = 2, the third slot. The
    // operand is unsigned, so the result is always a valid slot.
    const int32_t slot = program % kSlotCount;
    if (NuGetWindows() != nullptr) {
        NuOnItemParams<int32_t> record;
        record.sender = this;
        record.item = slot;
        if (slotEvent_.Queue(NuGetEventProcessor(), record))
            NuSetEventsPending();
        return;
    }
    // A later request replaces an earlier one.
    pendingSlot_.store(slot, std::memory_order_release);
}

void NuKorvellAudioEffectPlugin::OnSlotRequest(NuOnItemParams<int32_t>* params) {
    if (params == nullptr || !IsSlot(params->item))
        return;
    SelectSlot(params->item);
}

void NuKorvellAudioEffectPlugin::PrepareForProcessingOnce(float** inputs, float** outputs, int32_t sampleCount) {
    NuAudioEffectPluginToAudioPluginAdapter::PrepareForProcessingOnce(inputs, outputs, sampleCount);
    NuGuardBoundary("NuKorvellAudioEffectPlugin::PrepareForProcessingOnce", [&]() { ApplyPendingSlot(); });
}

// Carries out a program change left in pendingSlot_, at the start of a block. The first load is a
// cheap exit for the usual case without a request.
void NuKorvellAudioEffectPlugin::ApplyPendingSlot() {
    if (pendingSlot_.load(std::memory_order_acquire) < 0)
        return;
    // The audio thread only ever tries: a busy lock leaves the request for
    // a later block.
    if (setUpLock_.Lock(0) != 0)
        return;
    if (slotLock_.Lock(0) != 0) {
        setUpLock_.Unlock();
        return;
    }
    // Taken only once both locks are held, so a failed attempt above leaves the request in place.
    // The exchange picks up the newest request, even one stored since the first check, and resets
    // the field to -1 in the same step.
    const int32_t slot = pendingSlot_.exchange(-1, std::memory_order_acq_rel);
    if (IsSlot(slot)) {
        requestedSlot_ = slot;
        OnChangePreset();
    }
    slotLock_.Unlock();
    setUpLock_.Unlock();
}

void NuKorvellAudioEffectPlugin::SetUpsamplingFactor(int32_t factor) {
    if (factor == GetOversamplingFactor())
        return;
    // Checked before any lock or change, so a refused factor leaves the processing exactly as it
    // was.
    if (!ServesSampleRate(GetHostSampleRate(), factor))
        throw NuException(NuStringFormat(NuString("Sample rates above {0} Hz are not supported."))
                              .AddInteger(static_cast<int64_t>(GetMaxProcessingRate()))
                              .ToString(),
                          kNuErrorInvalidArgument);
    // The same lock order as in UpdateUpsamplingFactor; keep them alike, or two threads could each
    // wait for the other. Store calls in with processingLock_ already held, so that lock is taken
    // again by its owner.
    NuScopedLock a(processingLock_, kNuWaitForever);
    NuScopedLock c(setUpLock_, kNuWaitForever);
    NuScopedLock b(stateLock_, kNuWaitForever);
    SetOversamplingFactor(factor);
    // Runs under the same locks as the new factor, so no block is processed between the change and
    // the set-up that belongs to it.
    InitProcessing();
}

void NuKorvellAudioEffectPlugin::UpdateUpsamplingFactor() {
    NuGuardBoundary("UpdateUpsamplingFactor", [&]() {
        // Outside linear-phase editions the pointer stays null, which skips the filter part and
        // leaves just the factor change.
        NuAudioEffectPlugin* product = linearPhase_ ? GetProduct() : nullptr;
        if (product != nullptr) {
            // The oversampler's states are the audio thread's: changed only
            // while it is held off.
            NuScopedLock a(processingLock_, kNuWaitForever);
            NuScopedLock c(setUpLock_, kNuWaitForever);
            NuScopedLock b(stateLock_, kNuWaitForever);
            // High quality hands the product the setting 1 whatever the value says: with a value
            // of 4 it gets 1, and with the switch off it gets 4. The factor set below uses the
            // value in both cases.
            product->SetUpsamplingSetting(highQualityUpsampling_ ? 1 : upsampling_.GetValue());
            const bool linear = product->GetFilterTypeWord() == 0;
            SetLinearPhaseResampling(linear);
            for (ProcessingStateSlot& slot : processingStates_) {
                // States already in the right mode are skipped, because a reset would needlessly
                // discard their filter history.
                if (slot.state == nullptr || slot.state->linearPhaseResampling == linear)
                    continue;
                slot.state->linearPhaseResampling = linear;
                slot.state->ResetFilters();
            }
        }
        try {
            SetUpsamplingFactor(upsampling_.GetValue());
        } catch (const NuException&) {
            // Refused: the value shows the factor in force.
            upsampling_.SetValue(GetOversamplingFactor());
            throw;
        }
        // The switcher reads the value itself when it is painted again.
        if (upsamplingControl_ != nullptr)
            upsamplingControl_->Invalidate();
        UpdateChannelModeButton();
    });
}

void NuKorvellAudioEffectPlugin::OnUpsamplingChange() {
    NuGuardBoundary("NuSpecialEventTarget::OnUpsamplingChange", [&]() {
        UpdateUpsamplingFactor();
        if (HasEditor())
            InvalidateEditor();
    });
}

void NuKorvellAudioEffectPlugin::OnPresetAB() {
    NuGuardBoundary("NuKorvellAudioEffectPlugin::OnPresetAB", [&]() {
        NuScopedLock s(slotLock_, kNuWaitForever);
        // From slot 0 with no earlier switch this picks slot 1 and previousSlot_ becomes 0; the
        // next press returns to 0 and leaves 1 as previous, so repeated presses alternate.
        SelectSlot(previousSlot_ < 0 ? 1 : previousSlot_);
    });
}

NuString NuKorvellAudioEffectPlugin::GetChannelModeCaption(int32_t mode) {
    if (mode < 0 || mode >= kChannelModeCount)
        mode = 0;
    return NuString(kChannelModeCaptions[mode]);
}

bool NuKorvellAudioEffectPlugin::ChannelModeCaptionShows(const NuString& caption, int32_t mode) {
    return NuGlobalLocale.CompareNoCase(caption, 0, GetChannelModeCaption(mode), 0, 2147483647) == 0;
}

void NuKorvellAudioEffectPlugin::UpdateChannelModeButton() {
    if (channelModeButton_ == nullptr)
        return;
    const int32_t mode = GetRequestedChannelMode();
    // Skips the new content and the relayout when the caption already fits, as this also runs
    // after each upsampling update.
    if (ChannelModeCaptionShows(channelModeCaption_, mode))
        return;
    channelModeCaption_ = GetChannelModeCaption(mode);
    channelModeButton_->SetContent(NuContentData::CreateFromString(
        channelModeCaption_, static_cast<uint8_t>(NuContentData::kOneLine | NuContentData::kCentreVertically)));
    // The caption's width may change.
    if (NuControl* editor = GetEditor())
        editor->Relayout();
}

NuString NuKorvellAudioEffectPlugin::GetTitleText() const {
    NuString text("<p singleline=1>");
    text += ProductName;
    text += " <normal>(";
    text += NuUpdateCheck::kOwnVersion;
    text += ")";
    return text;
}

NuString NuKorvellAudioEffectPlugin::GetExchangeEndpoint() {
    return NuMakerAddresses::GetServerURL("/nuonlinepresetexchange.php");
}

void NuKorvellAudioEffectPlugin::ConfigureOnlineExchange() {
    const NuString key("OnlinePresetExchange");
    NuXMLItem configuration;
    NuPluginConfiguration::Load(configuration);
    if (!configuration.HasAttribute(key)) {
        configuration.SetAttribute(key, NuString("0"));
        // An unwritable file still gives a header (without exchange
        // address); the next start writes it again.
        try {
            NuPluginConfiguration::Save(configuration);
        } catch (const NuException&) {
        }
    }
    // Reads the tree in memory, so the outcome does not depend on whether the save above worked.
    if (ReadStateInteger(configuration.GetAttribute(key, NuString("0"))) == 0)
        return;
    const NuString endpoint = GetExchangeEndpoint();
    if (endpoint.GetLength() != 0)
        GetPresetManager().SetExchangeAddress(endpoint);
}

void NuKorvellAudioEffectPlugin::FillParameterSelector(NuStringListBoxWithTree& model) {
    const int32_t total = GetTotalParameterCount();
    for (int32_t i = 0; i < total; ++i) {
        NuStringList parts;
        // An ID such as "Band - Gain" becomes the parts "Band" and "Gain". The index i goes along
        // with each item, so a choice can be traced back to its parameter.
        GetParameterID(i).SplitNoCase(NuString(" - "), parts);
        model.AddItem(parts, i);
    }
}

void NuKorvellAudioEffectPlugin::SetHeaderControls(NuControl* programSelector, NuControl* upsamplingControl,
                                                   NuCaptionButton* channelModeButton) {
    programSelector_ = programSelector;
    upsamplingControl_ = upsamplingControl;
    channelModeButton_ = channelModeButton;
    // Forgets the caption of an earlier button; otherwise the comparison in
    // UpdateChannelModeButton could match and leave the new button without its content.
    channelModeCaption_ = NuString();
    UpdateChannelModeButton();
}

void NuKorvellAudioEffectPlugin::BeforeEditorDestroyed(NuControl& editor) {
    NuAudioEffectPluginToAudioPluginAdapter::BeforeEditorDestroyed(editor);
    // No operation may reach a destroyed header control.
    programSelector_ = nullptr;
    upsamplingControl_ = nullptr;
    channelModeButton_ = nullptr;
}

#pragma once

#include <atomic>
#include <cstdint>

#include "core/event.h"
#include "core/lock.h"
#include "core/string.h"
#include "effect/audio_effect_plugin_to_audio_plugin_adapter.h"
#include "io/xml_item.h"
#include "plugin/edition.h"
#include "ui/values/value_number.h"

class NuCaptionButton;
class NuControl;
class NuMenu;
class NuStringListBoxWithTree;
class NuStyle;

// The maker's plug-in: the adapter with eight settings slots "A" to "H"
// switched by the header and by MIDI program changes, the upsampling setting
// and the header bar's logic. Slot data is guarded by the slot lock, which
// is taken before the plug-in's own three locks (the audio thread only tries
// it).
class NuKorvellAudioEffectPlugin : public NuAudioEffectPluginToAudioPluginAdapter {
public:
    using SlotEvent = NuEvent<NuOnItemParams<int32_t>, NuHandlerNoAdditionals>;
    static constexpr int32_t kSlotCount = 8;
    static constexpr int32_t kMinimumUpsampling = 1;
    static constexpr int32_t kMaximumUpsampling = 4;

    explicit NuKorvellAudioEffectPlugin(const NuEdition& edition);
    ~NuKorvellAudioEffectPlugin() override;

    // The adapter's Initialize, then every slot holds the initial settings.
    // Without a product the slots stay empty.
    void Initialize(const NuString& productName, const NuString& makerName,
                    NuPluginInterfaceFunction productInterface, const EditorSize& editorSize);

    // Initialize as an edition is made: maker "Korvell", the edition's
    // editor size, and the preset collection of the full edition of the
    // same phase.
    void InitializeEdition(const NuString& productName, NuPluginInterfaceFunction productInterface);
    // 800 x 560 for the full editions, 650 x 400 for the reduced ones.
    static EditorSize GetEditionEditorSize(bool fullEdition) noexcept;
    // The preset collection an edition uses: a reduced edition's name
    // without its "Mini" ending.
    static NuString GetCollectionName(const NuString& productName);

    // Switches to the requested slot (user-interface thread).
    void OnChangePreset();
    // Forwards to the MIDI receivers and requests slot program mod 8: queued
    // for the user-interface thread while the window system exists, else
    // pending for the next block. Never stores or loads on this thread.
    void ProcessProgramChange(int32_t time, double position, uint8_t channel, uint8_t program) override;
    // The slot a program change left for the next block; -1 when none.
    int32_t GetPendingSlot() const noexcept { return pendingSlot_.load(std::memory_order_acquire); }
    SlotEvent& GetSlotEvent() noexcept { return slotEvent_; }

    // Applies the upsampling value and the high-quality switch.
    void UpdateUpsamplingFactor();
    // Changes the plug-in's oversampling factor under the three locks and
    // re-runs the processing set-up; nothing when it is already in force.
    // A factor that takes the host's rate past the highest processing rate
    // served throws NuException "Sample rates above {0} Hz are not
    // supported." with the factor in force kept (and the upsampling value
    // set back to it by UpdateUpsamplingFactor).
    void SetUpsamplingFactor(int32_t factor);
    // Change handler of the upsampling switcher.
    void OnUpsamplingChange();

    // The wrapper level of the host state, then the adapter level.
    void Store(NuStoreContext& context) override;

    // --- Header bar logic.
    // "A/B": back to the previous slot, or "B" before any switch.
    void OnPresetAB();
    // "Set": a plain click measures the output gain with the AGC
    // (ComputeOptimalOutputGain); with Ctrl, Alt and Shift held (key-state
    // flags 0x10, 0x20, 0x40) it runs the batch over the preset collection.
    void OnSetAGC(uint8_t keyState);
    // "Morph": the A/B/C/D pad over the first four slots (abcd_editor.h).
    class ABCDEditor;
    void OnPresetMorph();
    // --- Settings clipboard and style (settings_clipboard.cpp).
    // "copy": the settings to the clipboard as "NuAudioPluginSettings".
    void OnCopySettings();
    // "paste": the clipboard's settings; anything else changes nothing.
    void OnPasteSettings();
    // The style window, then "Style.cfg" and the editor's size.
    void OnEditStyle();
    // The caption the channel-mode button shows for a mode.
    static NuString GetChannelModeCaption(int32_t mode);
    // Whether a caption already shows the mode (case and accents ignored).
    static bool ChannelModeCaptionShows(const NuString& caption, int32_t mode);
    // Brings the channel-mode button's caption up to date; nothing without
    // the button.
    void UpdateChannelModeButton();
    const NuString& GetChannelModeButtonCaption() const noexcept { return channelModeCaption_; }
    // The markup of the editor's caption.
    NuString GetTitleText() const;
    // Writes "OnlinePresetExchange"="0" when missing; a non-zero switch sets
    // the preset manager's exchange address.
    void ConfigureOnlineExchange();
    // The exchange endpoint on the maker's server; empty when the build
    // names no server.
    static NuString GetExchangeEndpoint();
    // Fills a selector model with every parameter, split at " - ".
    void FillParameterSelector(NuStringListBoxWithTree& model);

    // The header's controls as it builds them; null until then.
    void SetHeaderControls(NuControl* programSelector, NuControl* upsamplingControl,
                           NuCaptionButton* channelModeButton);

    // --- Editor (header_bar.cpp).
    // The editor control: the base's but for MoveWindow.
    class NuCustomEditor;
    // The window system with the textured style configured from
    // "Style.cfg" (the default light style without a readable file).
    bool InitializeNuWindows() override;
    NuControl* NewEditor(NuControl* parent, NuStyle* style) override;
    // The frame, then the header: title, help, the channel-mode and
    // settings caption buttons, and the column at the right edge.
    void CreateEditorContents(NuControl& editor) override;
    int32_t BuildHeaderBar();
    // The same into a given window (the editor's, or one that shows the
    // editor's contents without a host).
    void BuildHeaderBarInto(NuControl& editor);
    // "AGC" was clicked: the processing set-up picks the switch up.
    void OnAGCChange();
    // "Set" was clicked: OnSetAGC with the keys held now.
    void OnSetAGCClick();
    // The channel-mode and settings buttons; their menus come with the
    // main menu.
    void ShowChannelModeMenu();
    void ShowMainMenu();
    // The header-bar colour: the control's colour follows the stored
    // index (1 for a negative one).
    void OnHeaderBarColor(NuControl& header, int32_t storedIndex);

    void BeforeEditorDestroyed(NuControl& editor) override;

    // --- Main menu, settings window and channel-mode menu (main_menu.cpp,
    // settings_window.cpp).
    class SettingsWindow;
    // The main menu's rows for an editor mode; "Set default editor size"
    // only for a resizable editor.
    static void FillMainMenu(NuMenu& menu, int32_t editorMode, bool resizable);
    // The closing of the main menu: runs the chosen command.
    void ExecuteMenuCommand(NuOnNotifyParams* params);
    // The commands by number; any other number does nothing.
    void RunMenuCommand(int32_t command);
    // One row per channel mode; "Surround" only where the instance has
    // surround channels.
    void FillChannelModeMenu(NuMenu& menu);
    void OnChannelModeMenu(NuOnNotifyParams* params);
    // A mode from the menu or the settings window: stored, set up, shown.
    void ChooseChannelMode(int32_t mode);
    void OnSettingsWindowClose(NuOnNotifyParams* params);
    // The markup of a channel mode's menu row and settings box.
    static NuString GetChannelModeText(int32_t mode);
    // Surround can be chosen only on an instance made with eight channels.
    bool IsSurroundAvailable() const noexcept { return GetChannelsPerBus() == 8; }
    NuMenu* GetMainMenu() const noexcept { return mainMenu_; }
    NuMenu* GetChannelModeMenu() const noexcept { return channelModeMenu_; }
    SettingsWindow* GetSettingsWindow() const noexcept { return settingsWindow_; }
    // The online commands; they come with the online services.
    void CheckForUpdates();
    void OnContactNote();
    void OnSendMail();
    void SendPreset();

    // --- Access.
    int32_t GetCurrentSlot() const noexcept { return currentSlot_; }
    int32_t GetRequestedSlot() const noexcept { return requestedSlot_; }
    // Out-of-range slots are refused. Takes the slot lock: a host load
    // writes the same field.
    void SetRequestedSlot(int32_t slot);
    // What the slot selector does on a change: request, then switch.
    void SelectSlot(int32_t slot);
    int32_t GetPreviousSlot() const noexcept { return previousSlot_; }
    // A copy of a slot's stored tree (empty outside 0 to 7).
    NuXMLItem GetSlot(int32_t slot);
    NuValueInt& GetUpsamplingValue() noexcept { return upsampling_; }
    bool GetHighQualityUpsampling() const noexcept { return highQualityUpsampling_; }
    void SetHighQualityUpsampling(bool on) noexcept { highQualityUpsampling_ = on; }
    NuControl* GetProgramSelector() const noexcept { return programSelector_; }
    NuControl* GetUpsamplingControl() const noexcept { return upsamplingControl_; }
    NuCaptionButton* GetChannelModeButton() const noexcept { return channelModeButton_; }
    void PrepareForProcessingOnce(float** inputs, float** outputs, int32_t sampleCount) override;

private:
    void OnSlotRequest(NuOnItemParams<int32_t>* params);
    void DeleteMenuWindows() noexcept;
    // A new menu in the slot (the previous one goes), filled and shown over
    // the editor; onClose runs when it closes.
    template <typename Fill>
    void OpenOwnedMenu(NuMenu*& slot, const char* name, void (NuKorvellAudioEffectPlugin::*onClose)(NuOnNotifyParams*),
                       const Fill& fill);
    void ApplyPendingSlot();

    const bool linearPhase_;
    int32_t currentSlot_ = 0;
    int32_t requestedSlot_ = 0;
    int32_t previousSlot_ = -1;
    NuControl* programSelector_ = nullptr;
    NuXMLItem slots_[kSlotCount];
    NuValueInt upsampling_;
    NuControl* upsamplingControl_ = nullptr;
    NuCaptionButton* channelModeButton_ = nullptr;
    NuString channelModeCaption_;
    uint32_t headerBarColor_ = 1;
    bool highQualityUpsampling_ = true;
    NuLock slotLock_;
    std::atomic<int32_t> pendingSlot_{-1};
    SlotEvent slotEvent_;
    // Owned; each opening replaces the previous one.
    NuMenu* mainMenu_ = nullptr;
    NuMenu* channelModeMenu_ = nullptr;
    SettingsWindow* settingsWindow_ = nullptr;
};

/*
 * Builds two windows of check boxes over one plug-in object: the general settings, and a modal
 * window for the surround channels. Both constructors create the window first, then hold the GUI
 * write lock while they add controls whose boxes start from the current settings. A click runs a
 * handler that passes the new state on at once, in one case to the configuration file as well.
 * Channel modes and protection levels are identified by a box's index in its group, so the order
 * in which boxes are added carries meaning.
 */
#include "effect/settings_window.h"

#include <memory>

#include "core/content_data.h"
#include "core/erw_lock.h"
#include "core/exception.h"
#include "core/string_format.h"
#include "effect/effect_dialogs.h"
#include "effect/maker_addresses.h"
#include "io/xml_item.h"
#include "plugin/plugin_configuration.h"
#include "ui/controls/button.h"
#include "ui/controls/panel.h"
#include "ui/controls/static.h"
#include "ui/window/layout.h"

using Window = NuKorvellAudioEffectPlugin::SettingsWindow;
using SurroundWindow = NuKorvellAudioEffectPlugin::SettingsWindow::SurroundSettingsWindow;

namespace {

constexpr int32_t kPanelCaptionBand = 2;
constexpr uint8_t kTextFlags = 24;
// Index of the surround entry in the channel mode group. It is valid because the boxes are added
// in mode order, starting at 0.
constexpr int32_t kSurroundMode = 7;

// Parallel to kProtectionSizes: entry 0 goes with sub-blocks of 2048 samples, entry 4 with 1
// sample. A change of order here has to be made in the sizes and the descriptions too.
const char* const kProtectionNames[Window::kProtectionLevelCount] = {
    "Minimal protection", "Normal protection", "High protection", "Very high protection", "Extreme protection"};
const char* const kProtectionDescriptions[Window::kProtectionLevelCount] = {
    "Minimal quality, minimal CPU hit.", "Normal quality, average CPU hit, usually good enough.",
    "High quality, higher CPU hit.", "Very high quality, very high CPU hit, artifacts very rare.",
    "Maximum quality, extreme CPU hit, artifacts caused only by digital audio limitations."};

// First index is the layout (5.1, 6.1, 7.1), second the channel number minus one. An empty text
// marks a channel the layout does not have, and the grid leaves that cell blank.
const char* const kSurroundNames[3][8] = {
    {"L", "R", "C", "LFe", "L surr", "R surr", "", ""},
    {"L", "R", "C", "LFe", "L surr", "R surr", "C surround", ""},
    {"L", "R", "C", "LFe", "L surr", "R surr", "L center", "R center"}};

NuString T(const char* text) { return NuTranslate(NuString(text)); }

// For texts that carry paragraph and bold tags; plain captions go through CreateFromString
// instead.
NuContentDataRef Markup(const NuString& text) {
    NuContentDataRef content = NuContentDataRef::Create();
    content.MakeUnique().SetSTMLText(text);
    return content;
}

// Keys of the plug-in configuration file: load, set the one key, save.
void WriteConfigurationKey(const char* key, bool on) {
    // The existing configuration is loaded first so that saving one changed key does not drop the
    // others.
    NuXMLItem configuration;
    NuPluginConfiguration::Load(configuration);
    configuration.SetAttribute(NuString(key), NuString(on ? "1" : "0"));
    NuPluginConfiguration::Save(configuration);
}

// The layout a control added last: where its next child goes.
NuLayout* Last(NuControl& control) { return control.GetLayoutAt(control.GetLayoutCount() - 1); }

// Makes control identifiers: "check" and 3 give "check3".
NuString Numbered(const char* prefix, int32_t n) { return NuString::Concat(NuString(prefix), NuString::FromInteger(n)); }

}  // namespace

// Before C++17 a static constexpr array that is indexed at run time needs this definition outside
// the class; from C++17 on it is redundant but allowed.
constexpr int32_t Window::kProtectionSizes[Window::kProtectionLevelCount];

Window::SettingsWindow(NuKorvellAudioEffectPlugin& plugin) : NuWindow(nullptr, NuString("Settings")), plugin_(&plugin) {
    NuWindow::Create(*this, nullptr, T("Settings"), 0, 0, 0, 1, 1);
    // The boxes show the live settings, never a state file's.
    GetFlags().saveSubControlState = false;

    NuSyncLocker gui(&GetGUILock(), NuERWLock::kWrite, kNuWaitForever);
    // The channel modes beside the general settings and the automation
    // protection: one above the other the groups would be taller than a
    // laptop's screen.
    auto* side = new NuLayoutRight(this);
    auto* column = new NuLayoutVertical(this);

    NuPanel* general = AddPanel(*column, "general", "General settings");
    // There is no separate on/off flag to read: an exchange address that is not empty means the
    // exchange is on. OnOnlinePresetExchangeChange keeps to the same rule by setting an empty
    // address for off.
    exchangeBox_ = AddBox(*general, "enableonlinepresetexchange",
                          T("<p><b>Enable online preset exchange</b><p>This feature shares your presets and receives "
                            "presets from other users."),
                          plugin.GetPresetManager().GetExchangeAddress().GetLength() != 0);
    // The handler is attached after the box was constructed with its state, so setting up the
    // initial state cannot run it. The other boxes follow the same order.
    exchangeBox_->notify.AddMethodHandler(this, &SettingsWindow::OnOnlinePresetExchangeChange);
    auto* exchangeNow = new NuButton(general, NuString("onlinepresetexchangenow"),
                                     NuContentData::CreateFromString(T("Exchange now!"), kTextFlags));
    exchangeNow->click.AddMethodHandler(this, &SettingsWindow::OnExchangeNow);
    Last(*general)->AddControl(exchangeNow);
    exchangeNow_ = exchangeNow;
    // Without a server neither can take effect: in place but disabled, and
    // saying why, as the main menu's rows do.
    if (GetExchangeEndpoint().IsEmpty()) {
        const NuString help = NuMakerAddresses::GetNoAddressHelp();
        exchangeBox_->SetEnabled(false);
        exchangeBox_->SetHelp(help);
        exchangeNow->SetEnabled(false);
        exchangeNow->SetHelp(help);
    }
    confirmationsBox_ = AddBox(*general, "showconfirmations",
                               T("<p><b>Show confirmations for destructive actions</b><p>Should a confirmation window "
                                 "be shown when reseting settings etc.?"),
                               plugin.IsConfirmationEnabled() != 0);
    confirmationsBox_->notify.AddMethodHandler(this, &SettingsWindow::OnConfirmationsChange);
    hqUpsamplingBox_ = AddBox(*general, "hqupsampling",
                              T("<p><b>High-quality upsampling</b><p>Provides maximum quality when upsampling, but "
                                "requires more CPU and induces latency."),
                              plugin.GetHighQualityUpsampling());
    hqUpsamplingBox_->notify.AddMethodHandler(this, &SettingsWindow::OnHQUpsamplingChange);
    // Tablet mode is read through a global function, unlike the neighbouring boxes, which ask the
    // plug-in object.
    tabletModeBox_ = AddBox(*general, "TabletMode",
                            T("<p><b>Tablet mode</b><p>Enables better support for tablets at the expense of worse "
                              "support for mouse."),
                            NuGetTabletMode());
    tabletModeBox_->notify.AddMethodHandler(this, &SettingsWindow::OnTabletModeChange);
    surroundBox_ = AddBox(*general, "SurroundActivated",
                          T("<p><b>Activate surround</b><p>You may disable surround for some older hosts, which do "
                            "not support surround compliant plugins."),
                          plugin.IsSurroundEnabled() != 0);
    surroundBox_->notify.AddMethodHandler(this, &SettingsWindow::OnSurroundActivatedChange);

    NuPanel* channel = AddPanel(*side, "Channel", "Channel mode");
    const int32_t mode = plugin.GetRequestedChannelMode();
    for (int32_t m = 0; m < kChannelModeCount; ++m) {
        // The box's position in the group equals its mode number, which OnChannelModeChange relies
        // on. A requested mode outside the range leaves all these boxes unchecked.
        NuCheckBox* box = AddBox(*channel, "", GetChannelModeText(m), m == mode);
        channelModeGroup_.Add(box);
        box->notify.AddMethodHandler(this, &SettingsWindow::OnChannelModeChange);
    }
    if (plugin.IsSurroundAvailable()) {
        // Created only when surround is available; otherwise the pointer stays null, and
        // GetSurroundSettingsButton returns null.
        surroundSettings_ = new NuButton(channel, NuString("SurroundSettings"),
                                         NuContentData::CreateFromString(T("Surround settings"), kTextFlags));
        surroundSettings_->click.AddMethodHandler(this, &SettingsWindow::OnSurroundSettings);
        Last(*channel)->AddControl(surroundSettings_);
    } else {
        // The surround entry is disabled, not left out, so the indices of the group still match
        // the mode numbers.
        channelModeGroup_.GetAt(kSurroundMode)->SetEnabled(false);
    }

    NuPanel* modulator = AddPanel(*column, "Modulator", "Automation protection");
    const int32_t size = plugin.GetMaxLFOBlockSize();
    for (int32_t level = 0; level < kProtectionLevelCount; ++level) {
        const NuString text = NuStringFormat(NuString("<p><b>{0}</b><p>{1}"))
                                  .AddString(NuString(kProtectionNames[level]))
                                  .AddString(NuString(kProtectionDescriptions[level]))
                                  .ToString();
        // The plug-in stores a block size, not a level, so the level is found by an exact match:
        // 256 checks level 1, while a size such as 100 checks none.
        NuCheckBox* box = AddBox(*modulator, "", text, kProtectionSizes[level] == size);
        protectionGroup_.Add(box);
        box->notify.AddMethodHandler(this, &SettingsWindow::OnProtectionChange);
    }
}

// The groups are members and are destroyed before the window base class. Taking the boxes out here
// ends the link between group and box while both still exist. Index 0 is removed repeatedly
// because the count shrinks with each removal.
Window::~SettingsWindow() {
    while (channelModeGroup_.GetCount() > 0)
        channelModeGroup_.Remove(channelModeGroup_.GetAt(0));
    while (protectionGroup_.GetCount() > 0)
        protectionGroup_.Remove(protectionGroup_.GetAt(0));
}

// Adds a captioned panel to the given layout and gives it a vertical layout of its own.
NuPanel* Window::AddPanel(NuLayout& layout, const char* identifier, const char* caption) {
    auto* panel = new NuPanel(this, NuString(identifier), true);
    panel->SetControlType(NuPanel::kControlTypePanel);
    panel->SetCaption(T(caption), kPanelCaptionBand);
    // The pointer is not kept: Last finds this layout through the panel. AddBox depends on it,
    // because with no layout Last would ask for index -1.
    new NuLayoutVertical(panel);
    layout.AddControl(panel);
    return panel;
}

// Creates a box with its initial state as 0 or 1 and places it below what the panel already holds.
// The caller attaches the handler.
NuCheckBox* Window::AddBox(NuPanel& panel, const char* identifier, const NuString& text, bool checked) {
    auto* box = new NuCheckBox(&panel, NuString(identifier), Markup(text),
                               NuBindable<int8_t>::Value(static_cast<int8_t>(checked ? 1 : 0)));
    Last(panel)->AddControl(box);
    return box;
}

// Returns the position of the selected box, or -1 when none is selected or the selected one is
// unchecked. With the third box selected and checked the result is 2.
int32_t Window::CheckedIndex(NuCheckBoxGroup& group) {
    NuCheckBox* selected = group.GetSelected();
    for (int32_t i = 0; i < group.GetCount(); ++i)
        if (group.GetAt(i) == selected && selected->GetState() != 0)
            return i;
    return -1;
}

void Window::OnOnlinePresetExchangeChange() {
    const bool on = exchangeBox_->GetState() != 0;
    // The file is written before the live address changes, so an exception from the write leaves
    // the address as it was.
    WriteConfigurationKey("OnlinePresetExchange", on);
    plugin_->GetPresetManager().SetExchangeAddress(on ? GetExchangeEndpoint() : NuString());
}

void Window::OnConfirmationsChange() { plugin_->SetConfirmationEnabled(confirmationsBox_->GetState() != 0 ? 1 : 0); }

void Window::OnHQUpsamplingChange() { plugin_->SetHighQualityUpsampling(hqUpsamplingBox_->GetState() != 0); }

void Window::OnTabletModeChange() {
    // StoreTabletMode takes no value, so the global mode is set before it is called.
    NuSetTabletMode(tabletModeBox_->GetState() != 0);
    plugin_->StoreTabletMode();
}

void Window::OnSurroundActivatedChange() {
    plugin_->SetSurroundEnabled(surroundBox_->GetState() != 0 ? 1 : 0);
    NuGetEffectDialogs().ShowInformation(T("Please restart your host for the settings to take effect. You may also "
                                           "need to make your host rescan the plugins."),
                                         nullptr);
}

void Window::OnChannelModeChange() {
    // A notification that arrives while no box is checked yields -1 and leaves the plug-in's mode
    // alone.
    const int32_t mode = CheckedIndex(channelModeGroup_);
    if (mode >= 0)
        plugin_->ChooseChannelMode(mode);
}

void Window::OnProtectionChange() {
    const int32_t level = CheckedIndex(protectionGroup_);
    // Translates the level back into a size: level 2 sets a largest sub-block of 32 samples.
    if (level >= 0)
        plugin_->SetMaxLFOBlockSize(kProtectionSizes[level]);
}

void Window::OnSurroundSettings() {
    // Owns the modal window, which is destroyed when this method returns, after ShowModal has
    // ended.
    std::unique_ptr<SurroundSettingsWindow> window;
    try {
        window = std::make_unique<SurroundSettingsWindow>(*plugin_);
    } catch (const NuException&) {
        // If the window cannot be built, the click simply has no effect and the settings window
        // stays usable.
        return;
    }
    NuGetEffectDialogs().ShowModal(*window, this);
}

// --- Surround settings.

SurroundWindow::SurroundSettingsWindow(NuKorvellAudioEffectPlugin& plugin)
    : NuWindow(nullptr, NuString("SurroundSettings")), plugin_(plugin) {
    NuWindow::Create(*this, nullptr, T("Surround settings"), 0, 0, 0, 1, 1);
    GetFlags().saveSubControlState = false;

    NuSyncLocker gui(&GetGUILock(), NuERWLock::kWrite, kNuWaitForever);
    auto* panel = new NuPanel(this, NuString("EnabledChannels"), true);
    panel->SetControlType(NuPanel::kControlTypePanel);
    (new NuLayoutGrid(this, 1, 0))->AddControl(panel);
    // Five columns: check box, channel number and the three layouts. A header row is followed by
    // one row for each of the eight channels.
    auto* grid = new NuLayoutGrid(panel, 5, 0);
    const auto text = [&](const NuString& name, const NuString& shown) {
        auto* label = new NuStatic(panel, name, NuContentData::CreateFromString(shown, kTextFlags));
        grid->AddControl(label);
    };
    // Leaves the header cell above the check boxes empty, so that "Channel" stands over the
    // numbers.
    grid->NextCell();
    text(NuString("Number"), T("Channel"));
    for (const char* layout : {"5.1", "6.1", "7.1"})
        text(NuString(layout), NuString(layout));
    static const char* const kPrefixes[3] = {"51", "61", "71"};
    // Channels count from 1 in identifiers and labels, but from 0 in the plug-in and in boxes_,
    // hence the n - 1 below.
    for (int32_t n = 1; n <= 8; ++n) {
        auto* box = new NuCheckBox(
            panel, Numbered("check", n), NuContentDataRef::Create(),
            NuBindable<int8_t>::Value(static_cast<int8_t>(plugin.GetRequestedSurroundChannel(n - 1) ? 1 : 0)));
        box->notify.AddMethodHandler(this, &SurroundSettingsWindow::OnChannelEnableChange);
        grid->AddControl(box);
        boxes_[n - 1] = box;
        text(Numbered("index", n), NuString::FromInteger(n));
        for (int32_t layout = 0; layout < 3; ++layout) {
            const NuString name = GetChannelName(layout, n);
            // A missing channel must still use up its cell, or the later names would slide into
            // the wrong column. Channel 8 skips 5.1 and 6.1 and shows "R center" under 7.1.
            if (name.GetLength() == 0)
                grid->NextCell();
            else
                text(Numbered(kPrefixes[layout], n), name);
        }
    }
}

SurroundWindow::~SurroundSettingsWindow() = default;

NuString SurroundWindow::GetChannelName(int32_t layout, int32_t channel) {
    // Both indices are checked before the table is read. Layout 1 with channel 7 gives "C
    // surround"; layout 0 with channel 7 gives an empty text.
    if (layout < 0 || layout > 2 || channel < 1 || channel > 8)
        return NuString();
    return NuString(kSurroundNames[layout][channel - 1]);
}

void SurroundWindow::OnChannelEnableChange() {
    NuGuardBoundary("SurroundSettingsWindow::OnChannelEnableChange", [&]() {
        // The handler is not told which box changed, so the states of all eight are sent again.
        for (int32_t c = 0; c < 8; ++c)
            plugin_.SetRequestedSurroundChannel(c, boxes_[c]->GetState() != 0);
        // Runs once, after all eight channels are set, so processing is not set up again for each
        // channel.
        plugin_.InitProcessing();
    });
}

/*
 * Builds the plugin's main menu, channel mode menu and settings window, and carries out what the
 * user picks. Showing a menu creates and fills a fresh NuMenu, keeps it in a member pointer and
 * hooks up a close handler; the handler reads the chosen row's number from that same menu and
 * turns it into an action. The Command numbers tie the main menu's rows to RunMenuCommand, while
 * the channel menu uses the mode index itself. The plugin owns these windows after they close,
 * until the next opening replaces them or DeleteMenuWindows frees them.
 */
#include <memory>

#include "core/content_data.h"
#include "core/exception.h"
#include "core/file.h"
#include "core/module.h"
#include "effect/effect_dialogs.h"
#include "effect/korvell_audio_effect_plugin.h"
#include "effect/maker_addresses.h"
#include "effect/settings_window.h"
#include "ui/lists/list_box_item.h"
#include "ui/lists/menu.h"
#include "ui/values/enum_names.h"
#include "ui/window/control.h"
#include "ui/window/window.h"

namespace {

// A value is handed to a menu row and comes back through GetResult, so it must be unique. Editor
// modes use kFirstEditorMode plus the mode, which takes 30 to 32 for the three modes; a new
// command must stay clear of them.
enum Command : int32_t {
    kMIDISettings = 0,
    kStyle = 1,
    kHome = 10,
    kContactSupport = 11,
    kMailSupport = 12,
    kTutorials = 13,
    kSubmitPreset = 14,
    kCheckForUpdates = 15,
    kSettings = 20,
    kSetDefaultSize = 21,
    kSetDefaultSettings = 22,
    kResetDefaults = 23,
    kFirstEditorMode = 30,
};

// Indexed by editor mode; the loop in FillMainMenu and the kFirstEditorMode cases in
// RunMenuCommand have to grow with it.
const char* const kEditorModeNames[3] = {"Sliders", "Knobs", "Buttons"};
const char* const kEditorModeHelp =
    "Changes the editor mode for all instances of the plugin, the change may need restart of your host.";

// This table and the next are indexed by channel mode, so their order must match each other and
// the mode numbers. The names are shown as they are, while GetChannelModeText translates the
// descriptions.
const char* const kChannelModeNames[NuAudioPlugin::kChannelModeCount] = {
    "Left + Right", "Left", "Right", "Mid", "Side", "Mid + Side", "Left + Right (neg)", "Surround"};
const char* const kChannelModeDescriptions[NuAudioPlugin::kChannelModeCount] = {
    "Default setting for stereo (or mono) processing.",
    "Processes the left channel only.",
    "Processes the right channel only.",
    "Processes mono content.",
    "Processes stereo content.",
    "Processes mono & stereo contents separately.",
    "Processes both channels, but inverts the right one.",
    "Surround processing of up to 8 channels."};
// Index of "Surround" in both tables, the one mode that depends on IsSurroundAvailable.
constexpr int32_t kSurroundMode = 7;

NuString T(const char* text) { return NuTranslate(NuString(text)); }

void AddRow(NuMenu& menu, const char* caption, const NuString& help, int32_t icon, int32_t command) {
    menu.AddItem(NuMenuItem::NuMenuItemWithDescription(T(caption), help, icon, command));
}

// A row that needs an address: in its place but disabled, and saying why,
// while the address is not configured.
void AddAddressRow(NuMenu& menu, const char* caption, const NuString& address, const NuString& help, int32_t icon,
                   int32_t command) {
    if (!address.IsEmpty()) {
        AddRow(menu, caption, help, icon, command);
        return;
    }
    NuMenuItem* item = NuMenuItem::NuMenuItemWithDescription(T(caption), NuMakerAddresses::GetNoAddressHelp(), icon,
                                                             command);
    // The complement is an int, so the result is narrowed back to a byte; the item's other flags
    // stay as they were.
    item->flags = static_cast<uint8_t>(item->flags & ~NuListItemFlags::kEnabled);
    menu.AddItem(item);
}

// A page of the maker's web site; nothing without a configured site.
void OpenPage(const char* path) {
    const NuString site = NuMakerAddresses::GetWebSite();
    if (site.GetLength() == 0)
        return;
    // The parts are joined with nothing between them, so the path must bring its own leading
    // slash.
    NuFile::ExecuteWWW(NuString::Concat(site, NuString(path)));
}

}  // namespace

// Replaces the menu in slot with a new one. A unique_ptr holds the new menu while it is filled, so
// an exception from fill frees the half-built menu and leaves the old one in slot. Only then is
// the old menu deleted and ownership passed to slot, which must therefore be null or point to a
// menu made with new.
template <typename Fill>
void NuKorvellAudioEffectPlugin::OpenOwnedMenu(NuMenu*& slot, const char* name,
                                               void (NuKorvellAudioEffectPlugin::*onClose)(NuOnNotifyParams*),
                                               const Fill& fill) {
    NuGuardBoundary("NuKorvellAudioEffectPlugin::OpenOwnedMenu", [&]() {
        NuWindow* owner = GetEditorWindow();
        auto menu = std::make_unique<NuMenu>(owner, NuString(name));
        fill(*menu);
        delete slot;
        slot = menu.release();
        // Hooked up before Show, so that the menu cannot close without its handler.
        slot->notify2.AddMethodHandler(this, onClose);
        slot->Show(owner);
    });
}

void NuKorvellAudioEffectPlugin::FillMainMenu(NuMenu& menu, int32_t editorMode, bool resizable) {
    AddRow(menu, "Settings", T("Displays plugin processing settings defining mostly audio quality and performance."),
           kStdIconProcess, kSettings);
    AddRow(menu, "MIDI settings", T("Displays a setup for external MIDI controllers."), kStdIconProcess,
           kMIDISettings);
    AddRow(menu, "Style", T("Shows a style configuration, which defines appearance and size of the plugin."),
           kStdIconEye, kStyle);
    menu.AddSeparator();
    if (resizable)
        AddRow(menu, "Set default editor size",
               T("Sets current size of the GUI as default for all new instances of this plugin."), kStdIconProcess,
               kSetDefaultSize);
    AddRow(menu, "Reset default editor size and style", T("Reverts to original style and default size of the GUI."),
           kStdIconProcess, kResetDefaults);
    AddRow(menu, "Set default settings",
           T("Sets current settings as defaults which will be used everytime the plugin is open."), kStdIconProcess,
           kSetDefaultSettings);
    menu.AddSeparator();
    // The tick goes to the row whose index equals editorMode: with 1, "Knobs" (command 31) is
    // ticked and commands 30 and 32 are not. A value outside 0 to 2 ticks no row.
    for (int32_t mode = 0; mode < 3; ++mode)
        AddRow(menu, kEditorModeNames[mode], T(kEditorModeHelp),
               mode == editorMode ? kStdIconCheckBoxOn : kStdIconCheckBoxOff, kFirstEditorMode + mode);
    menu.AddSeparator();
    // The rows below depend on different addresses: updates and contact need the server, home and
    // tutorials the web site, mail the support address. One group can be disabled while another
    // works.
    const NuString server = NuMakerAddresses::GetServer();
    const NuString site = NuMakerAddresses::GetWebSite();
    const NuString mail = NuMakerAddresses::GetSupportMail();
    AddAddressRow(menu, "Check for updates", server, T("Checks Korvell server for potential updates."),
                  kStdIconProcess, kCheckForUpdates);
    AddAddressRow(menu, "Home", site, NuString::Concat(T("Opens "), site), kStdIconWww, kHome);
    AddAddressRow(menu, "Audio tutorials", site, T("Opens Korvell audio processing tutorials page."), kStdIconWww,
                  kTutorials);
    AddAddressRow(menu, "Contact support", server, T("Lets you write a message to Korvell."), kStdIconPencil,
                  kContactSupport);
    // Put together even when mail is empty; AddAddressRow then drops this text and shows the
    // no-address help instead.
    NuString mailHelp = T("Opens ");
    mailHelp += mail;
    mailHelp += T(" in your mail client.");
    AddAddressRow(menu, "Mail support", mail, mailHelp, kStdIconMail, kMailSupport);
}

void NuKorvellAudioEffectPlugin::ShowMainMenu() {
    NuWindow* owner = GetEditorWindow();
    // Without an editor window the row for the default size is left out; being resizable in one
    // direction is enough to get it.
    const bool resizable = owner != nullptr && (owner->IsResizableX() || owner->IsResizableY());
    OpenOwnedMenu(mainMenu_, "MixerModeMenu", &NuKorvellAudioEffectPlugin::ExecuteMenuCommand,
                  [&](NuMenu& menu) { FillMainMenu(menu, GetEditorModeSetting(), resizable); });
}

// A menu closed without a choice has no chosen item and runs nothing.
void NuKorvellAudioEffectPlugin::ExecuteMenuCommand(NuOnNotifyParams*) {
    if (mainMenu_ == nullptr || mainMenu_->GetChosenItem() == nullptr)
        return;
    RunMenuCommand(static_cast<int32_t>(mainMenu_->GetResult()));
}

// The commands share one try block, so a NuException that a command does not handle itself ends in
// the error box and not in the caller; other exception types pass through. Unknown numbers do
// nothing.
void NuKorvellAudioEffectPlugin::RunMenuCommand(int32_t command) {
    NuControl* owner = GetEditorWindow();
    NuEffectDialogs& dialogs = NuGetEffectDialogs();
    try {
        switch (command) {
        case kMIDISettings:
            OpenControllerEditor(GetEditor(), -1, false);
            break;
        case kStyle:
            OnEditStyle();
            break;
        case kHome:
            OpenPage("/plugins/product.php?id=Tonalign");
            break;
        case kContactSupport:
            OnContactNote();
            break;
        case kMailSupport:
            OnSendMail();
            break;
        case kTutorials:
            OpenPage("/audiotutorials/");
            break;
        case kSubmitPreset:
            SendPreset();
            break;
        case kCheckForUpdates:
            CheckForUpdates();
            break;
        case kSettings: {
            // The new window is complete before the old one is deleted, so a constructor that
            // throws leaves settingsWindow_ pointing at a valid window.
            auto window = std::make_unique<SettingsWindow>(*this);
            delete settingsWindow_;
            settingsWindow_ = window.release();
            settingsWindow_->notify2.AddMethodHandler(this, &NuKorvellAudioEffectPlugin::OnSettingsWindowClose);
            settingsWindow_->Show(owner);
            break;
        }
        case kSetDefaultSize:
            SetCurrentSizeAsDefault();
            dialogs.ShowInformation(T("Default editor size has successfuly been set."), owner);
            break;
        case kSetDefaultSettings:
            // Its error reaches the "Error" box, not a success message.
            StoreDefaultSettings();
            dialogs.ShowInformation(T("Default settings have successfuly been set."), owner);
            break;
        case kResetDefaults: {
            // A refusal leaves both the stored size and the style file alone.
            if (!dialogs.AskQuestion(T("Are you sure you want to reset the default editor size and style?"), owner,
                                     false))
                break;
            ResetDefaultEditorSize();
            try {
                NuFile::Delete(NuFile::CombinePath(NuGetModuleInstance()->GetDataPathCopy(), NuString("Style.cfg")));
            } catch (const NuException&) {
                // No file: the style is the original already.
            }
            dialogs.ShowInformation(T("Default editor size and style has successfuly been reverted to original "
                                      "settings. Please restart your host for the changes to take effect."),
                                    owner);
            break;
        }
        case kFirstEditorMode:
        case kFirstEditorMode + 1:
        case kFirstEditorMode + 2:
            // Undoes the addition made in FillMainMenu: command 32 gives mode 2, "Buttons". The
            // setting and the mode are both set before RecreateEditor, so the new editor is built
            // after the change.
            SetEditorModeSetting(command - kFirstEditorMode);
            SetEditorMode(command - kFirstEditorMode);
            RecreateEditor();
            break;
        default:
            break;
        }
    } catch (const NuException& e) {
        dialogs.ShowError(e.GetMessageText(), owner);
    }
}

void NuKorvellAudioEffectPlugin::OnSendMail() {
    const NuString address = NuMakerAddresses::GetSupportMail();
    if (address.IsEmpty())
        return;
    // Caught here so that a mail failure gives its own hint; the general error box of
    // RunMenuCommand does not see this exception.
    try {
        NuFile::ExecuteMail(address, ProductName);
    } catch (const NuException&) {
        NuGetEffectDialogs().ShowInformation(
            T("Could not open your mail client. There is probably none configured in your system."),
            GetEditorWindow());
    }
}

// A mode outside the tables is shown as mode 0. Mode 3 gives a bold "Mid" and, in a new paragraph,
// the translated "Processes mono content."
NuString NuKorvellAudioEffectPlugin::GetChannelModeText(int32_t mode) {
    if (mode < 0 || mode >= kChannelModeCount)
        mode = 0;
    NuString text("<p><b>");
    text += kChannelModeNames[mode];
    text += "</b><p>";
    text += T(kChannelModeDescriptions[mode]);
    return text;
}

void NuKorvellAudioEffectPlugin::FillChannelModeMenu(NuMenu& menu) {
    for (int32_t mode = 0; mode < kChannelModeCount; ++mode) {
        NuContentDataRef content = NuContentDataRef::Create();
        content.MakeUnique().SetSTMLText(GetChannelModeText(mode));
        // The mode index doubles as the item's result, which OnChannelModeMenu reads back.
        auto* item = new NuMenuItem(content, mode);
        // The row is disabled, not left out, so the list keeps its full length and order.
        if (mode == kSurroundMode && !IsSurroundAvailable())
            item->flags &= ~NuListItemFlags::kEnabled;
        menu.AddItem(item);
    }
}

void NuKorvellAudioEffectPlugin::ShowChannelModeMenu() {
    OpenOwnedMenu(channelModeMenu_, "ChannelModeMenu", &NuKorvellAudioEffectPlugin::OnChannelModeMenu,
                  [&](NuMenu& menu) { FillChannelModeMenu(menu); });
}

void NuKorvellAudioEffectPlugin::OnChannelModeMenu(NuOnNotifyParams*) {
    if (channelModeMenu_ == nullptr || channelModeMenu_->GetChosenItem() == nullptr)
        return;
    const int64_t mode = channelModeMenu_->GetResult();
    // Checked as a 64-bit number before narrowing; 4294967297 would otherwise turn into mode 1.
    if (mode >= 0 && mode < kChannelModeCount)
        ChooseChannelMode(static_cast<int32_t>(mode));
}

// Tests for surround itself, so it does not rely on the menu having disabled the row.
void NuKorvellAudioEffectPlugin::ChooseChannelMode(int32_t mode) {
    if (mode == kSurroundMode && !IsSurroundAvailable())
        return;
    NuGuardBoundary("NuKorvellAudioEffectPlugin::ChooseChannelMode", [&]() {
        // The button comes last, once the processing has been set up after the request.
        SetRequestedChannelMode(mode);
        InitProcessing();
        UpdateChannelModeButton();
    });
}

// Only the button is refreshed; the window object stays in settingsWindow_.
void NuKorvellAudioEffectPlugin::OnSettingsWindowClose(NuOnNotifyParams*) { UpdateChannelModeButton(); }

// Setting each pointer to null lets this run twice and keeps the null tests in the close handlers
// valid.
void NuKorvellAudioEffectPlugin::DeleteMenuWindows() noexcept {
    delete settingsWindow_;
    settingsWindow_ = nullptr;
    delete channelModeMenu_;
    channelModeMenu_ = nullptr;
    delete mainMenu_;
    mainMenu_ = nullptr;
}

/*
 * Creates the window system with its style and adds the plug-in's own controls to the editor: a
 * title, two caption buttons and a narrow column at the right edge for gain, presets and
 * clipboard. CreateEditorContents and BuildHeaderBar both lead to BuildHeaderBarInto, which has
 * CreateEditor build the general frame before it adds anything. Several controls are bound
 * straight to members of the plug-in, so the plug-in has to outlive them, and their events call
 * its handlers. InitializeNuWindows works apart from this and has to succeed before there are
 * windows to build in.
 */
#include <memory>

#include "core/content_data.h"
#include "core/exception.h"
#include "core/file.h"
#include "core/module.h"
#include "effect/custom_editor.h"
#include "effect/korvell_audio_effect_plugin.h"
#include "io/file_stream.h"
#include "io/xml_item.h"
#include "ui/controls/button.h"
#include "ui/controls/container.h"
#include "ui/controls/selector.h"
#include "ui/controls/switcher.h"
#include "ui/style/stml.h"
#include "ui/style/textured_style.h"
#include "ui/values/enum_names.h"
#include "ui/values/value_list.h"
#include "ui/window/caption_button.h"
#include "ui/window/control.h"
#include "ui/window/layout.h"
#include "ui/window/window_system.h"
#include "ui/window/windows.h"
#include "ui/window/windows_module.h"

namespace {

constexpr uint8_t kSingleLine = 24;
constexpr int32_t kBoldFont = 1;
constexpr int32_t kRowHeight = 24;
constexpr uint32_t kAGCCaptionColor = 6;

// Has to match kSlotCount: with a larger count the additional entries would be null pointers, and
// with fewer than eight the list would not compile.
const char* const kSlotNames[NuKorvellAudioEffectPlugin::kSlotCount] = {"A", "B", "C", "D", "E", "F", "G", "H"};
using SlotList = NuValueList<const char*, const char* const*, int>;

const char* const kResourcesMissing =
    "Could not load required resources. The software hasn't been installed correctly. Please reinstall the software "
    "and contact our support if it won't help.";
const char* const kSetHelp =
    "<name>Set button</name> uses AGC (automatic gain compensation) processor to calculate ideal output gain to make "
    "the output audio loudness equal to the input level. If AGC is turned on, you can turn it off afterwards. If AGC "
    "is turned off, clicking this button will temporarily enable it. To ensure correct results, you should feed the "
    "plugin some \"universal\" signal, white noise in most cases. Note however that the resulting output gain will "
    "probably not fix all cases, and in many cases (e.g. tremolo) this is even not desired.";
const char* const kABHelp =
    "<name>A/B button</name> switches between this and previous preset. You can do the same thing by clicking on "
    "particular preset, but this makes it easier letting you close your eyes and listen, hence avoiding prejudice.";
const char* const kCopyHelp =
    "<name><img icon=clipboardcopy> button</name> copies current settings to clipboard. Other presets and upsampling "
    "settings are not copied.";
const char* const kPasteHelp =
    "<name><img icon=clipboardpaste> button</name> pastes settings from clipboard into current preset.";

// Gives an empty text when there is no module instance, so a control then merely lacks its help.
NuString Documentation(const NuString& name) {
    NuModule* module = NuGetModuleInstance();
    return module != nullptr ? module->LoadDocumentation(name) : NuString();
}
NuString Documentation(const char* name) { return Documentation(NuString(name)); }

NuContentDataRef Text(const NuString& text) { return NuContentData::CreateFromString(text, kSingleLine); }

// A row of the column: 24 pixels high, never stretched vertically.
template <typename C>
C* Row(C* control, const NuString& help) {
    control->SetMinClientSize(control->GetMinClientWidth(), kRowHeight);
    control->SetLayoutRatio(control->GetLayoutRatioX(), 0);
    control->SetHelp(help);
    // Returned with its own type, so callers can go on with calls that only a button has, such as
    // SetSwitchable.
    return control;
}

// Stands in for the contents of Style.cfg: a style name and the attributes maincolor0 to
// maincolor3, numbered in the order of kColours.
void SetStyleDefaults(NuXMLItem& configuration) {
    static const char* const kColours[4] = {"F9A002B6", "F9A002FF", "E7DE81DC", "2CE312FF"};
    configuration.SetAttribute(NuString("Style"), NuString("Default (light)"));
    for (int32_t i = 0; i < 4; ++i)
        configuration.SetAttribute(NuString::Concat(NuString("maincolor"), NuString::FromInteger(i)),
                                   NuString(kColours[i]));
}

}  // namespace

void NuKorvellAudioEffectPlugin::NuCustomEditor::MoveWindow(int32_t x, int32_t y, int32_t edges) {
    // The qualified name goes past NuEditor to the plain control, so a move of the border is not
    // subject to the editor base's own handling.
    NuControl::MoveWindow(x, y, edges);
}

// True means that a window system exists on return, whether it was there before or was created
// here, so it can be called repeatedly. It is false if the module is not a NuWindowsModule or if
// loading the style fails with something other than a NuException.
bool NuKorvellAudioEffectPlugin::InitializeNuWindows() {
    return NuGuardBoundary("NuKorvellAudioEffectPlugin::InitializeNuWindows", false, [&]() {
        if (NuGetWindows() != nullptr)
            return true;
        auto* module = dynamic_cast<NuWindowsModule*>(NuGetModuleInstance());
        if (module == nullptr)
            return false;
        NuXMLItem configuration(NuString("StyleConfiguration"));
        try {
            NuStdFileStream file;
            file.Open(NuFile::CombinePath(module->GetDataPathCopy(), NuString("Style.cfg")), NuStdFileStream::kRead);
            // Load reports by its result whether it found a document. False is turned into a
            // NuException below, so that an unusable file ends in the same fallback as one that
            // raised such an exception.
            const bool document = configuration.Load(file);
            file.Close();
            if (!document)
                throw NuException(NuString("Style.cfg is no XML document."));
        } catch (const NuException&) {
            // A failed Load can leave part of the file in the item, so a fresh one is used and the
            // defaults do not mix with remains.
            configuration = NuXMLItem(NuString("StyleConfiguration"));
            SetStyleDefaults(configuration);
        } catch (...) {
            // Other exceptions, such as std::bad_alloc, do not lead to the default style: the user
            // gets the message and no windows are created.
            NuShowSystemMessage(NuTranslate(NuString(kResourcesMissing)));
            return false;
        }
        // Held by a unique_ptr so that the style is deleted if LoadConfiguration throws; release
        // then gives it up to the module.
        auto style = std::make_unique<NuTexturedStyle>();
        style->LoadConfiguration(configuration);
        module->CreateWindows(style.release(), nullptr);
        return NuGetWindows() != nullptr;
    });
}

NuControl* NuKorvellAudioEffectPlugin::NewEditor(NuControl* parent, NuStyle* style) {
    (void)style;
    return new NuCustomEditor(this, parent);
}

void NuKorvellAudioEffectPlugin::CreateEditorContents(NuControl& editor) { BuildHeaderBarInto(editor); }

// Does nothing when no editor is open; the result is 0 in both cases.
int32_t NuKorvellAudioEffectPlugin::BuildHeaderBar() {
    if (NuControl* editor = GetEditor())
        BuildHeaderBarInto(*editor);
    return 0;
}

void NuKorvellAudioEffectPlugin::BuildHeaderBarInto(NuControl& editor) {
    // Comes first because the column below has to be moved in front of the layouts that the frame
    // has added by then.
    CreateEditor(editor);
    NuGuardBoundary("NuKorvellAudioEffectPlugin::BuildHeaderBar", [&]() {
        ConfigureOnlineExchange();

        auto* title = new NuSTML();
        title->SetText(GetTitleText());
        const NuContentDataRef titleContent = NuContentData::CreateFromSTML(title);
        // Only a NuEditor can take the shared title content; for another kind of control the title
        // is left out and the rest is still built.
        if (auto* own = dynamic_cast<NuAudioPlugin::NuEditor*>(&editor))
            own->SetSharedContent(titleContent);
        editor.SetHelp(Documentation(GetCollectionName(ProductName)));

        auto* channelMode = new NuCaptionButton(NuString("ChannelMode"), Text(GetChannelModeCaption(0)), false);
        // One width for "L+R" … "7.1".
        channelMode->SetMinClientSize(36, 0);
        channelMode->SetText(Documentation("FChannelMode"));
        channelMode->click.AddMethodHandler(this, &NuKorvellAudioEffectPlugin::ShowChannelModeMenu);
        editor.AddStateObject(channelMode);

        auto* settings = new NuCaptionButton(NuString("settings"), Text(NuTranslate(NuString("Settings"))), false);
        // Adds the gap to the button's existing flags instead of replacing them.
        settings->SetButtonFlags(static_cast<uint8_t>(settings->GetButtonFlags() | NuCaptionButton::kGapBefore));
        settings->SetText(Documentation("FPluginSettings"));
        settings->click.AddMethodHandler(this, &NuKorvellAudioEffectPlugin::ShowMainMenu);
        editor.AddStateObject(settings);

        // The column takes the right edge over the whole client height
        // before any layout of the frame.
        auto* column = new NuContainer(&editor, NuString("container"), false);
        (new NuLayoutRight(&editor))->AddControl(column);
        editor.MoveLastLayoutTo(0);
        NuLayout* stack = new NuLayoutVertical(column);

        auto* upsampling = new NuSwitcher(column, NuString("upsampling"), &GetUpsamplingValue(), false);
        upsampling->SetButtonLook(true);
        upsampling->ShowButtons(false);
        (new NuLayoutBottom(column))->AddControl(upsampling);
        // The stack was added to the column before this bottom layout. Moving the bottom layout to
        // the front reserves the upsampling row first, and the stack gets the height that is left.
        column->MoveLastLayoutTo(0);
        upsampling->SetMinClientSize(upsampling->GetMinClientWidth(), kRowHeight);
        upsampling->notify.AddMethodHandler(this, &NuKorvellAudioEffectPlugin::OnUpsamplingChange);
        upsampling->SetHelp(Documentation("FUpsampling"));

        NuContentDataRef agcCaption = Text(NuString("AGC"));
        // MakeUnique keeps the colour with this caption, should its content be shared.
        agcCaption.MakeUnique().SetTextColorIndex(kAGCCaptionColor);
        auto* agc = Row(new NuButton(column, NuString("AGC"), agcCaption), Documentation("FAGC"));
        agc->SetSwitchable(true);
        // The button changes gainCompensationRequested_ itself, so OnAGCChange has no value to
        // copy.
        agc->BindSwitched(NuBindable<bool>::Bind(&gainCompensationRequested_));
        agc->click.AddMethodHandler(this, &NuKorvellAudioEffectPlugin::OnAGCChange);
        stack->AddControl(agc);

        // A correction by 1.0 changes nothing but tells whether there is an output gain. If not,
        // the "Set" button would have nothing to set and is not created.
        const double unity = 1.0;
        if (ApplyOutputGainCorrection(&unity)) {
            auto* set = Row(new NuButton(column, NuString("SetAGC"), Text(NuTranslate(NuString("Set")))),
                            NuTranslate(NuString(kSetHelp)));
            set->click.AddMethodHandler(this, &NuKorvellAudioEffectPlugin::OnSetAGCClick);
            stack->AddControl(set);
        }

        // The list refers to requestedSlot_ and to the static names, so the member has to live as
        // long as the selector. OnChangePreset is attached after the binding.
        auto* slots = new NuSelector(column, NuString("presets"),
                                     new SlotList(NuValue::ValueRef<int>::Bind(requestedSlot_), kSlotNames, kSlotCount),
                                     true);
        slots->SetFont(kBoldFont);
        // One slot a row: the column is narrow and tall.
        slots->SetVertical(true);
        slots->notify.AddMethodHandler(this, &NuKorvellAudioEffectPlugin::OnChangePreset);
        slots->SetHelp(Documentation("FAHPresets"));
        stack->AddControl(slots);

        auto* ab = Row(new NuButton(column, NuString("AH"), Text(NuString("A/B"))), NuTranslate(NuString(kABHelp)));
        ab->click.AddMethodHandler(this, &NuKorvellAudioEffectPlugin::OnPresetAB);
        stack->AddControl(ab);

        auto* morph = Row(new NuButton(column, NuString("Morph"), NuContentData::CreateFromIcon(kStdIconArrow, 0)),
                          Documentation("FAHMorphing"));
        morph->click.AddMethodHandler(this, &NuKorvellAudioEffectPlugin::OnPresetMorph);
        stack->AddControl(morph);

        auto* copy = Row(new NuButton(column, NuString("copy"), NuContentData::CreateFromIcon(kStdIconClipboardCopy, 0)),
                         NuTranslate(NuString(kCopyHelp)));
        copy->click.AddMethodHandler(this, &NuKorvellAudioEffectPlugin::OnCopySettings);
        stack->AddControl(copy);

        auto* paste = Row(
            new NuButton(column, NuString("paste"), NuContentData::CreateFromIcon(kStdIconClipboardPaste, 0)),
            NuTranslate(NuString(kPasteHelp)));
        paste->click.AddMethodHandler(this, &NuKorvellAudioEffectPlugin::OnPasteSettings);
        stack->AddControl(paste);

        // Reached only when the whole column has been built; an exception on the way skips it, and
        // these new controls are then not handed over.
        SetHeaderControls(slots, upsampling, channelMode);
    });
}

// The bound button has already stored the new switch state by itself. The processing is set up
// afresh because the set-up is what reads it.
void NuKorvellAudioEffectPlugin::OnAGCChange() {
    NuGuardBoundary("NuSpecialEventTarget::OnAGCChange", [&]() { InitProcessing(); });
}

// The click handler receives no keys, so their state is fetched here, at the moment of the click;
// OnSetAGC chooses between one measurement and the batch run by it.
void NuKorvellAudioEffectPlugin::OnSetAGCClick() { OnSetAGC(NuGetCurrentKeyState()); }

void NuKorvellAudioEffectPlugin::OnHeaderBarColor(NuControl& header, int32_t storedIndex) {
    // A negative index becomes 1 and others are kept: -1 gives 1, 0 gives 0 and 5 gives 5. Without
    // the test, the cast would turn -1 into a huge index.
    headerBarColor_ = storedIndex < 0 ? 1u : static_cast<uint32_t>(storedIndex);
    // The header is bound to the member and not to storedIndex, so headerBarColor_ is set
    // beforehand and has to outlive the header.
    header.SetColorSource(NuBindable<uint32_t>::Bind(&headerBarColor_), 1);
}

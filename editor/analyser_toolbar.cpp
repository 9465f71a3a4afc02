/*
 * Fills one row of the spectrum viewer with the buttons that steer a single analyser.
 * NuAddAnalyserToolbarButton makes each of them and picks the row, so the order of the calls is
 * the order in which the row receives them. Toggles write straight into the analyser's settings
 * through their binding, and where a click has to cause more than a changed flag, a handler on the
 * analyser is attached as well. Bindings and handlers point into the analyser, so it must stay
 * alive as long as the buttons can be used.
 */
#include "editor/analyser_toolbar.h"

#include "editor/editor_content.h"
#include "ui/window/layout.h"

namespace {

constexpr int32_t kBoldFont = 1;
constexpr uint32_t kIconPause = 40;
constexpr uint32_t kIconUp = 2;
constexpr uint32_t kIconCancel = 28;
constexpr uint32_t kIconClipboardCopy = 36;
constexpr uint32_t kIconClipboardPaste = 37;

// Makes the button a toggle whose state is the bool itself. The binding works through the pointer,
// so the setting must last as long as the button. Returning the same button lets the call wrap a
// creation.
NuButton* Switchable(NuButton* button, bool* setting) {
    button->SetSwitchable(true);
    button->BindSwitched(NuBindable<bool>::Bind(setting));
    return button;
}

// The identifier is passed on untouched while the caption comes in ready made, so a translated
// caption never changes the name the button is known by.
NuButton* Switch(NuControl& viewer, const char* identifier, const NuString& text, const char* help, bool* setting) {
    return Switchable(NuAddAnalyserToolbarButton(viewer, NuString(identifier), NuEditorText(text), NuEditorTranslated(help)), setting);
}

// The icon buttons keep their natural width.
NuButton* IconButton(NuControl& viewer, const char* identifier, uint32_t icon, const char* help) {
    NuButton* button = NuAddAnalyserToolbarButton(viewer, NuString(identifier), NuContentData::CreateFromIcon(icon, 0),
                                                  NuEditorTranslated(help));
    // The setter takes both ratios, so the vertical one is read back to leave it unchanged.
    button->SetLayoutRatio(0, button->GetLayoutRatioY());
    return button;
}

} // namespace

NuButton* NuAddAnalyserToolbarButton(NuControl& viewer, const NuString& identifier, const NuContentDataRef& content,
                                     const NuString& help) {
    auto* button = new NuButton(&viewer, identifier, content);
    button->SetShowBackground(false);
    button->SetFont(kBoldFont);
    // With three layouts the button joins the one at index 2. With none, the first button creates
    // a top layout, and the next button then counts one and joins the same row.
    const int32_t layouts = viewer.GetLayoutCount();
    NuLayout* row = layouts > 0 ? viewer.GetLayoutAt(layouts - 1) : new NuLayoutTop(&viewer);
    row->AddControl(button);
    button->SetHelp(help);
    return button;
}

NuAnalyserToolbar NuBuildAnalyserToolbar(NuControl& viewer, NuSpectralAnalyzerAdvanced& analyser) {
    NuSpectralAnalyzerSettings& s = analyser.settings;
    NuAnalyserToolbar t;
    t.analyzer = Switch(viewer, "Analyzer", NuString("Analyzer"),
                        "<name>Analyzer button</name> enables or disables the analyzer.", &s.enabled);
    t.analyzer->click.AddMethodHandler(&analyser, &NuSpectralAnalyzerAdvanced::OnEnable);
    // This switch covers processors[0] alone; the same flag of the other graphs is left as it is.
    t.fill = Switch(viewer, "Fill", NuEditorTranslated("Fill"),
                    "<name>Fill button</name> enables or disables the full-sized analyzer microsonogram.",
                    &s.processors[0].showColorValuesFill);
    t.fill->click.AddMethodHandler(&analyser, &NuSpectralAnalyzerAdvanced::OnEnableMicroSonogram);
    t.sonogram = Switch(viewer, "Sonogram", NuEditorTranslated("Sonogram"),
                        "<name>Sonogram button</name> enables or disables the sonogram.", &s.sonogramEnabled);
    t.sonogram->click.AddMethodHandler(&analyser, &NuSpectralAnalyzerAdvanced::OnSonogramEnable);
    t.settings = NuAddAnalyserToolbarButton(
        viewer, NuString("Settings"), NuEditorText(NuString("Settings")),
        NuEditorTranslated("<name>Settingsbutton</name> shows settings of the analyzer and sonogram."));
    t.settings->click.AddMethodHandler(&analyser, &NuSpectralAnalyzerAdvanced::OnShowSettings);
    // Pause and normalize get no click handler here: a click changes the bound flag, and the code
    // that depends on it has to read the setting.
    t.pause = Switchable(
        IconButton(viewer, "Pause", kIconPause, "<name><img icon=pause> button</name> stops the analyzer temporarily."),
        &s.freeze);
    t.normalize = Switchable(IconButton(viewer, "Normalize", kIconUp,
                                        "<name><img icon=up> button</name> controls the normalization, which makes "
                                        "the loudest frequency reach 0dB."),
                             &s.normalize);
    t.reset = IconButton(viewer, "Reset", kIconCancel,
                         "<name><img icon=Cancel> button</name> resets analyzer state. This is particularly useful "
                         "when analyzing infinite average and maximum.");
    t.reset->click.AddMethodHandler(&analyser, &NuSpectralAnalyzerAdvanced::OnReset);
    t.copy = IconButton(viewer, "Copy", kIconClipboardCopy,
                        "<name><img icon=ClipboardCopy> button</name> copies current analysis to clipboard. Then you "
                        "can use the paste button to show the analysis in any of analyzer instanced.");
    t.copy->click.AddMethodHandler(&analyser, &NuSpectralAnalyzerAdvanced::OnCompareCopyRequested);
    t.paste = IconButton(viewer, "Paste", kIconClipboardPaste,
                         "<name><img icon=ClipboardPaste> button</name> pastes analysis from the system clipboard "
                         "and displays it in the graph.");
    t.paste->click.AddMethodHandler(&analyser, &NuSpectralAnalyzerAdvanced::OnComparePaste);
    return t;
}

#include "editor/analyser_toolbar.h"

#include "core/exception.h"
#include "ui/window/layout.h"

namespace {

constexpr uint8_t kTextFlags = 0x18;
constexpr int32_t kBoldFont = 1;
constexpr uint32_t kIconPause = 40;
constexpr uint32_t kIconUp = 2;
constexpr uint32_t kIconCancel = 28;
constexpr uint32_t kIconClipboardCopy = 36;
constexpr uint32_t kIconClipboardPaste = 37;

NuString Translated(const char* text) { return NuTranslate(NuString(text)); }

NuContentDataRef Text(const NuString& text) { return NuContentData::CreateFromString(text, kTextFlags); }

NuContentDataRef Icon(uint32_t icon) { return NuContentData::CreateFromIcon(icon, 0); }

NuButton* Switch(NuControl& viewer, const char* identifier, const NuContentDataRef& content, const char* help,
                 bool* setting) {
    NuButton* button = NuAddAnalyserToolbarButton(viewer, NuString(identifier), content, Translated(help));
    button->SetSwitchable(true);
    button->BindSwitched(NuBindable<bool>::Bind(setting));
    return button;
}

// The icon buttons keep their natural width.
void Narrow(NuButton* button) { button->SetLayoutRatio(0, button->GetLayoutRatioY()); }

} // namespace

NuButton* NuAddAnalyserToolbarButton(NuControl& viewer, const NuString& identifier, const NuContentDataRef& content,
                                     const NuString& help) {
    auto* button = new NuButton(&viewer, identifier, content);
    button->SetShowBackground(false);
    button->SetFont(kBoldFont);
    const int32_t layouts = viewer.GetLayoutCount();
    NuLayout* row = layouts > 0 ? viewer.GetLayoutAt(layouts - 1) : new NuLayoutTop(&viewer);
    row->AddControl(button);
    button->SetHelp(help);
    return button;
}

NuAnalyserToolbar NuBuildAnalyserToolbar(NuControl& viewer, NuSpectralAnalyzerAdvanced& analyser) {
    NuSpectralAnalyzerSettings& s = analyser.settings;
    NuAnalyserToolbar t;
    t.analyzer = Switch(viewer, "Analyzer", Text(NuString("Analyzer")),
                        "<name>Analyzer button</name> enables or disables the analyzer.", &s.enabled);
    t.analyzer->click.AddMethodHandler(&analyser, &NuSpectralAnalyzerAdvanced::OnEnable);
    t.fill = Switch(viewer, "Fill", Text(Translated("Fill")),
                    "<name>Fill button</name> enables or disables the full-sized analyzer microsonogram.",
                    &s.processors[0].showColorValuesFill);
    t.fill->click.AddMethodHandler(&analyser, &NuSpectralAnalyzerAdvanced::OnEnableMicroSonogram);
    t.sonogram = Switch(viewer, "Sonogram", Text(Translated("Sonogram")),
                        "<name>Sonogram button</name> enables or disables the sonogram.", &s.sonogramEnabled);
    t.sonogram->click.AddMethodHandler(&analyser, &NuSpectralAnalyzerAdvanced::OnSonogramEnable);
    t.settings = NuAddAnalyserToolbarButton(
        viewer, NuString("Settings"), Text(NuString("Settings")),
        Translated("<name>Settingsbutton</name> shows settings of the analyzer and sonogram."));
    t.pause = Switch(viewer, "Pause", Icon(kIconPause),
                     "<name><img icon=pause> button</name> stops the analyzer temporarily.", &s.freeze);
    Narrow(t.pause);
    t.normalize = Switch(viewer, "Normalize", Icon(kIconUp),
                         "<name><img icon=up> button</name> controls the normalization, which makes the loudest "
                         "frequency reach 0dB.",
                         &s.normalize);
    Narrow(t.normalize);
    t.reset = NuAddAnalyserToolbarButton(
        viewer, NuString("Reset"), Icon(kIconCancel),
        Translated("<name><img icon=Cancel> button</name> resets analyzer state. This is particularly useful when "
                   "analyzing infinite average and maximum."));
    Narrow(t.reset);
    t.reset->click.AddMethodHandler(&analyser, &NuSpectralAnalyzerAdvanced::OnReset);
    t.copy = NuAddAnalyserToolbarButton(
        viewer, NuString("Copy"), Icon(kIconClipboardCopy),
        Translated("<name><img icon=ClipboardCopy> button</name> copies current analysis to clipboard. Then you can "
                   "use the paste button to show the analysis in any of analyzer instanced."));
    Narrow(t.copy);
    t.copy->click.AddMethodHandler(&analyser, &NuSpectralAnalyzerAdvanced::OnCompareCopyRequested);
    t.paste = NuAddAnalyserToolbarButton(
        viewer, NuString("Paste"), Icon(kIconClipboardPaste),
        Translated("<name><img icon=ClipboardPaste> button</name> pastes analysis from the system clipboard and "
                   "displays it in the graph."));
    Narrow(t.paste);
    t.paste->click.AddMethodHandler(&analyser, &NuSpectralAnalyzerAdvanced::OnComparePaste);
    return t;
}

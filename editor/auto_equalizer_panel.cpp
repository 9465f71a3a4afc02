/*
 * Builds the automatic equalizer panel and connects its buttons to the product's analysis and
 * equalization calls. A click reaches a panel handler, which runs the product call inside a
 * guarded boundary and then flushes the editor's element states. Dropped files take a shorter
 * path, from the analyse button straight to the product. In the other direction, the computed
 * states are written onto the buttons by one function at the end. The product is held by reference
 * or pointer throughout and has to outlive the panel.
 */
#include "editor/auto_equalizer_panel.h"

#include <vector>

#include "core/content_data.h"
#include "core/exception.h"
#include "editor/color_squares.h"
#include "editor/editor_content.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "ui/style/stml.h"
#include "ui/window/caption_button.h"
#include "ui/window/layout.h"
#include "ui/window/window.h"

namespace {

constexpr int32_t kCaptionType = 1;
constexpr int32_t kLargeButtonHeight = 40;
constexpr int32_t kAnalyseFont = 4;
constexpr int32_t kEqualizeFont = 1;

// A large button's markup with its numbered squares; the markup is ours, so
// it is not translated.
NuContentDataRef Markup(const char* text, NuBitmap* image0, NuBitmap* image1) {
    // Until the content receives it, this document is held by a bare pointer, so a throw from
    // SetText or AddImage has to delete it here.
    auto* document = new NuSTML();
    try {
        document->SetText(NuString(text));
        // The index is what the markup's img number refers to. The analyse buttons show one square
        // and pass null for the second, which then is not added.
        document->AddImage(0, NuSTML::kImageBitmap, reinterpret_cast<uintptr_t>(image0));
        if (image1 != nullptr)
            document->AddImage(1, NuSTML::kImageBitmap, reinterpret_cast<uintptr_t>(image1));
    } catch (...) {
        delete document;
        throw;
    }
    NuContentDataRef content = NuContentDataRef::Create();
    content.MakeUnique().SetSTML(document);
    return content;
}

// A small button inside "Analyse source", added to one of its columns.
NuButton* SubButton(NuControl* owner, NuLayout& column, const char* identifier, const char* text, const char* help) {
    // The button becomes a child of owner, while the column only arranges it. The text and the
    // help are both looked up for translation, unlike the large buttons' markup.
    auto* button = new NuButton(owner, NuString(identifier), NuEditorText(NuEditorTranslated(text)));
    button->SetHelp(NuEditorTranslated(help));
    column.AddControl(button);
    return button;
}

} // namespace

NuButtonAnalyse::NuButtonAnalyse(NuControl* parent, const NuString& identifier, const NuContentDataRef& content,
                                 TonalignAudioEffectPlugin* product, bool isSource)
    : NuButton(parent, identifier, content), product(product), isSource(isSource) {
    SetAcceptsFiles(true);
    // The window registers for drops only when it takes them itself.
    if (NuWindow* window = GetWindow())
        window->SetAcceptsFiles(true);
}

bool NuButtonAnalyse::OnDropFiles(const NuArray<NuString>& names) {
    // A disabled button takes no files either: the file's analysis would
    // cut short the one that runs.
    if (names.GetCount() == 0 || product == nullptr || !IsEnabled())
        return false;
    // The product takes a vector, so the names are copied over in their order and the whole list
    // is passed on.
    std::vector<NuString> paths;
    for (const NuString& name : names)
        paths.push_back(name);
    // isSource tells the product which of the two analyses the files are for. Its answer becomes
    // the result of the drop, but the button states are refreshed whether or not it took the
    // files.
    const bool taken = product->OnDropFiles(paths, isSource);
    // The target button keeps its own pressed state, which the file's
    // analysis leaves behind: it shows whether a target analysis still runs.
    if (!isSource)
        SetSwitched(product->longTermRunning != 0 && product->sourceAnalysisRunning == 0);
    // The source button needs no line of its own above, since its pressed state is among those the
    // product computes. The editor is tested because the product can be without one.
    if (product->editor != nullptr)
        product->editor->FlushElementStates();
    return taken;
}

NuAutoEqualizerPanel::NuAutoEqualizerPanel(NuControl* parent, TonalignAudioEffectPlugin& product)
    : NuPanel(parent, NuString("tonaq"), true), product(product) {}

// The queued click is the event boundary: a failure (a lock that cannot be
// had) never leaves the window message. The buttons show the states the
// product computed before the click returns.
template <typename Action>
void NuAutoEqualizerPanel::Run(const char* name, Action action) {
    // The action and the flush share one guarded call: an action that throws skips the flush, and
    // a throw from the flush is held back as well. The editor pointer is read only after the
    // action has run, so an editor that went away during it is not used.
    NuGuardBoundary(name, [&] {
        action();
        if (product.editor != nullptr)
            product.editor->FlushElementStates();
    });
}

void NuAutoEqualizerPanel::OnAnalyseSource() {
    Run("ToggleSourceAnalysis", [&] { product.ToggleSourceAnalysis(); });
}

void NuAutoEqualizerPanel::OnAnalyseTarget() {
    Run("ToggleTargetAnalysis", [&] { product.ToggleTargetAnalysis(); });
}

void NuAutoEqualizerPanel::OnEqualize(NuOnClickParams* params) {
    // Without params or a sender the role stays 0 and Equalize runs. A click on Separate reads tag
    // 1 and passes true.
    int64_t role = 0;
    // The cast is unchecked, so this handler may only be connected to senders that are controls.
    if (params != nullptr && params->sender != nullptr)
        static_cast<NuControl*>(params->sender)->GetAttachedData().GetInteger(kNuButtonRoleTag, role);
    Run("Equalize", [&] { product.Equalize(role != 0); });
}

void NuAutoEqualizerPanel::OnAnalyseAudioFile() {
    Run("OnAnalyseAudioFile", [&] { product.AnalyseAudioFileDialog(); });
}

void NuAutoEqualizerPanel::OnDrawSourceAnalysis() {
    Run("OnDrawSourceAnalysis", [&] { product.OnDrawSourceAnalysis(); });
}

void NuAutoEqualizerPanel::OnLoadSourceAnalysis() {
    Run("LoadSourceAnalysis", [&] { product.LoadSourceAnalysis(); });
}

void NuAutoEqualizerPanel::OnSaveSourceAnalysis() {
    Run("SaveSourceAnalysis", [&] { product.SaveSourceAnalysis(); });
}

// The parameter is ignored because the settings button is the only caption button connected here.
void NuAutoEqualizerPanel::OnEqSettings(NuOnItemParams<NuCaptionButton*>*) {
    Run("OnEqSettings", [&] { product.OnEqSettings(); });
}

// Creates the controls from the outside in: panel, caption button, row of large buttons, then the
// small buttons inside "Analyse source". Clicks are connected last, when every button exists. The
// returned pointers are for reaching the controls, not for deleting them, as each control was
// created under a parent.
NuAutoEqualizerButtons NuBuildAutoEqualizerPanel(NuControl& parent, NuLayout* layout,
                                                 TonalignAudioEffectPlugin& product) {
    NuProductSquares& squares = NuProductColorSquares();
    NuAutoEqualizerButtons b;
    auto* panel = new NuAutoEqualizerPanel(&parent, product);
    b.panel = panel;
    panel->SetCaption(NuEditorTranslated("Automatic equalizer"), kCaptionType);
    panel->GetFlags().collapsable = true;
    // Only the vertical ratio is set to 0; the horizontal one is written back unchanged.
    panel->SetLayoutRatio(panel->GetLayoutRatioX(), 0);
    panel->SetHelp(NuEditorTranslated("<name>Automatic equalizer panel</name> contains long-term analysis and automatic "
                              "equalization functions."));
    // Without a layout the panel is still a child of parent, and placing it is left to the caller.
    if (layout != nullptr)
        layout->AddControl(panel);

    auto* settings = new NuCaptionButton(
        NuString("settings"), NuCaptionButton::MakeCaptionText(NuString("Settings"), kNuEditorTextFlags, *panel), false);
    panel->AddStateObject(settings);
    settings->click.AddMethodHandler(panel, &NuAutoEqualizerPanel::OnEqSettings);
    b.settings = settings;

    // The row receives the large buttons in the order source, target, Equalize, Separate, which is
    // the order of the two loops below.
    auto* row = new NuLayoutTop(panel);

    b.analyseSource = new NuButtonAnalyse(
        panel, NuString("analyse"),
        Markup("<tr><td valign=center autosize=1><img number=0></td><td><center><l1>Analyse</l1><p>source</td></tr>",
               &squares.source, nullptr),
        &product, true);
    b.analyseTarget = new NuButtonAnalyse(
        panel, NuString("analyse"),
        Markup("<tr><td valign=center autosize=1><img number=0></td><td><center><l1>Analyse</l1><p>target</td></tr>",
               &squares.target, nullptr),
        &product, false);
    // Image 0 is the target's square and image 1 the source's, so the text reads as the target
    // being made to sound like the source. Swapping the two pointers would reverse the meaning.
    b.equalize = new NuButton(
        panel, NuString("equalize"),
        Markup("<center><l1>Equalize</l1><center><img number=0> to sound like <img number=1>", &squares.target,
               &squares.source));
    // Separate has the same identifier and the same click handler as Equalize. The role tag set
    // further down is what tells them apart.
    b.separate = new NuButton(
        panel, NuString("equalize"),
        Markup("<center><l1>Separate</l1><center><img number=0> to don't sound like <img number=1>", &squares.target,
               &squares.source));

    // Both analyse buttons are switchable because they show a running analysis as pressed. The
    // minimum width is kept and only the height is forced to 40.
    for (NuButtonAnalyse* analyse : {b.analyseSource, b.analyseTarget}) {
        analyse->SetSwitchable(true);
        analyse->SetMinClientSize(analyse->GetMinClientWidth(), kLargeButtonHeight);
        analyse->SetFont(kAnalyseFont);
        row->AddControl(analyse);
    }
    b.analyseSource->SetHelp(NuEditorTranslated(
        "<name>Analyse source button</name> starts or stops the source analysis, which defines how you want your "
        "audio to sound like. Start playback, press this button and start the analysis. When the graph stops moving "
        "the analysis is finished and you can stop analysis by pressing the button again. You can also drop an "
        "audio file to this button to perform its entire analysis."));
    b.analyseTarget->SetHelp(NuEditorTranslated(
        "<name>Analyse target button</name> starts or stops the target analysis, which defines the audio you want "
        "to process. Start playback, press this button and start the analysis. When the graph stops moving the "
        "analysis is finished and you can stop analysis by pressing the button again. You can also drop an audio "
        "file to this button to perform its entire analysis."));
    // OnEqualize turns these numbers into the flag it passes to the product, so 0 has to stay on
    // Equalize and a nonzero value on Separate.
    b.equalize->GetAttachedData().SetInteger(kNuButtonRoleTag, 0);
    b.separate->GetAttachedData().SetInteger(kNuButtonRoleTag, 1);
    for (NuButton* fit : {b.equalize, b.separate}) {
        fit->SetFont(kEqualizeFont);
        row->AddControl(fit);
    }
    b.equalize->SetHelp(NuEditorTranslated(
        "<name>Equalize button</name> performs automatic equalization. First you have to use "
        "<reference>Analyse</reference> button to analyse your recording (blue line in the graph). Then you create "
        "source analysis using the <reference>Analyse spirce button</reference>, or subbuttons. This defines ideal "
        "result (orange line in the graph). Finally press this button to perform the equalization.<p>Automatic "
        "equalizer tries to match spectral content of source analysis graph to the target analysis. You should "
        "notice the <reference>smoothness</reference> parameter, which approximates energy in each frequency and "
        "typically provides more natural results."));
    b.separate->SetHelp(NuEditorTranslated(
        "<name>Separate button</name> performs automatic equalization trying to fit a track into your mix by "
        "removing frequencies existing in both, the mix and the track. Source analysis should be an analysis of the "
        "mix in this case. First place the plugin into the master track of your host, disable the track you want to "
        "equalize and analyse the mix using the <reference>Analyse source</reference> button. Then place the plugin "
        "back to the target track and analyse it using the <reference>Analyse target</reference> button as usual. "
        "Finally press this button and the plugin will try to avoid frequencies used in the mix, which may help "
        "making the mix clear, less muddy. You will probably want to adjust <reference>dry/wet</reference> "
        "parameter."));

    // Two stacked columns inside "Analyse source": File above Draw, Load
    // above Save.
    NuButtonAnalyse* source = b.analyseSource;
    // The columns belong to the analyse button itself, not to the row, so the four small buttons
    // are its children and lie within its area.
    auto* first = new NuLayoutRight(source);
    b.file = SubButton(source, *first, "analyse", "File",
                       "<name>File button</name> let's you choose a file in your file system and analyse it "
                       "completely resulting in source analysis.");
    b.draw = SubButton(source, *first, "DrawSourceAnalysis", "Draw",
                       "<name>Draw button</name> enables drawing mode, which you can use to draw requested frequency "
                       "response instead of comparing it to spectrum of another recording.");
    b.draw->SetSwitchable(true);
    // The pressed state is bound to the product's own drawingMode, which is why no other code here
    // sets it. The product must therefore outlive this button.
    b.draw->BindSwitched(NuBindable<bool>::Bind(&product.drawingMode));
    auto* second = new NuLayoutRight(source);
    b.load = SubButton(source, *second, "LoadSourceAnalysis", "Load",
                       "<name>Load button</name> loads a source analysis graph which you can then use for automatic "
                       "equalization.");
    b.save = SubButton(source, *second, "SaveSourceAnalysis", "Save",
                       "<name>Save button</name> stores current source analysis graph (orange line). It is generally "
                       "useful to save source analyses created using <reference>Draw</reference> button.");
    b.save->GetAttachedData().SetInteger(kNuButtonRoleTag, 0);

    // The panel is the target of every click, including those of the small buttons nested one
    // level deeper. The analyse buttons need separate handlers, since they share an identifier and
    // carry no role tag.
    b.analyseSource->click.AddMethodHandler(panel, &NuAutoEqualizerPanel::OnAnalyseSource);
    b.analyseTarget->click.AddMethodHandler(panel, &NuAutoEqualizerPanel::OnAnalyseTarget);
    b.equalize->click.AddMethodHandler(panel, &NuAutoEqualizerPanel::OnEqualize);
    b.separate->click.AddMethodHandler(panel, &NuAutoEqualizerPanel::OnEqualize);
    b.file->click.AddMethodHandler(panel, &NuAutoEqualizerPanel::OnAnalyseAudioFile);
    b.draw->click.AddMethodHandler(panel, &NuAutoEqualizerPanel::OnDrawSourceAnalysis);
    b.load->click.AddMethodHandler(panel, &NuAutoEqualizerPanel::OnLoadSourceAnalysis);
    b.save->click.AddMethodHandler(panel, &NuAutoEqualizerPanel::OnSaveSourceAnalysis);
    return b;
}

// A null panel means nothing was built and the other pointers are null too. Once the panel is set,
// the builder has filled in every button, so they are used untested.
void NuApplyAutoEqualizerStates(const NuAutoEqualizerButtons& b, const NuProductElementStates& s) {
    if (b.panel == nullptr)
        return;
    b.analyseTarget->SetEnabled(s.on[kProductAnalyseTargetButton]);
    b.analyseSource->SetEnabled(s.on[kProductAnalyseSourceButton]);
    // Only the source button has its pressed state set here. The target button's is left alone,
    // and it is corrected after a file drop in OnDropFiles.
    b.analyseSource->SetSwitched(s.analyseSourcePressed);
    b.equalize->SetEnabled(s.on[kProductEqualizeButton]);
    b.separate->SetEnabled(s.on[kProductSeparateButton]);
    b.save->SetEnabled(s.on[kProductSaveButton]);
    b.load->SetEnabled(s.on[kProductLoadButton]);
    b.file->SetEnabled(s.on[kProductAnalyseFileButton]);
    b.draw->SetEnabled(s.on[kProductDrawButton]);
}

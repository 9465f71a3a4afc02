/*
 * Builds the depth control and the weighting curve's graph editor into a given page and binds both
 * to the analyser's own settings, so an edit lands in the live record at once. Edits of the depth,
 * edits of the curve and preset changes end in one handler, which passes them on to the analyser.
 * The preset callbacks find the page through the owner pointer of its preset base, so that pointer
 * is set before the manager receives the base.
 */
#include "editor/analyser_prefilter_page.h"

#include <cmath>

#include "core/erw_lock.h"
#include "core/exception.h"
#include "editor/editor_content.h"
#include "equalizer/analyser/analyser_configuration.h"
#include "io/xml_item.h"
#include "presets/preset_manager_base.h"
#include "ui/controls/control_value.h"
#include "ui/graphs/graph_editor.h"
#include "ui/presets/preset_bar.h"
#include "ui/values/enum_names.h"
#include "ui/values/graph_value_texts.h"
#include "ui/values/unit_values.h"
#include "ui/window/layout.h"

namespace {

constexpr int32_t kEditorMinWidth = 500;
constexpr int32_t kEditorMinHeight = 300;
constexpr double kDecibelBottom = -90.0;
constexpr double kDecibelTop = 20.0;
constexpr int32_t kDecibelStep = 10;

const char* const kDepthHelp =
    "<name>Depth</name> controls the amount of prefiltering. 100% makes the analyzer follow the prefiltering graph "
    "precisely, 0% essentially disables this feature.";

// A preset callback receives just the base, so a base without an owner raises an invalid argument
// error here instead of a null dereference in the callback.
NuAnalyzerPrefilterPage& PageOf(NuAnalyzerPrefilteringPresetBase& base) {
    if (base.owner == nullptr)
        throw NuException(NuTranslate(NuString("The preset manager has no edited object.")), kNuErrorInvalidArgument);
    return *base.owner;
}

}  // namespace

NuAnalyzerPrefilterPage::NuAnalyzerPrefilterPage(NuSpectralAnalyzerAdvanced& analyser, NuControl& page,
                                                 NuControl& window)
    : analyser_(analyser), window_(window) {
    NuSyncLocker gui(page.GetLock(), NuERWLock::kWrite, kNuWaitForever);

    new NuLayoutGrid(&page, 2, 0);
    // The stored depth runs from 0 to 1 and is shown in percent: the step of 0.001 is 0.1%, the
    // maximum step of 0.01 is 1% and the default of 1.0 is 100%.
    auto* depth = new NuValuePercents(NuValue::ValueRef<double>::Bind(analyser_.settings.depth), 0.0, 1.0);
    depth->SetIncrement(0.001);
    depth->SetMaximumIncrement(0.01);
    depth->SetDefault(1.0);
    depth_ = NuControlValue::CreateInWindow(page, 0, NuEditorText(NuEditorTranslated("Depth")), NuString("Depth"),
                                            depth, true);
    if (depth_ == nullptr)
        throw NuException(NuString("Could not create the depth control."), kNuErrorGeneral);
    depth_->SetHelp(NuEditorTranslated(kDepthHelp));
    depth_->notify.AddMethodHandler(this, &NuAnalyzerPrefilterPage::OnPrefilterChanged);

    editor_ = new NuGraphEditor(&page, NuString("Prefiltering"));
    // A window that deletes its controls first leaves the page without one.
    editor_->SetEditorSlot(&editor_);
    editor_->SetCaption(NuEditorTranslated("Prefiltering"), kCaptionTypeNormal);
    editor_->SetMinClientSize(kEditorMinWidth, kEditorMinHeight);
    page.SetClientControl(editor_);

    // The preset callbacks ask the graph for this lock again, so storing a preset and editing a
    // point are guarded by the same object.
    graph_.SetLockPointer(analyser_.lock);
    graph_.SetPoints(&analyser_.settings.prefilter, false);
    graph_.OnChangeA.AddMethodHandler(this, &NuAnalyzerPrefilterPage::OnPrefilterChanged);
    editor_->AddGraph(&graph_, true);

    // The horizontal axis works in log10 of the frequency: 20 Hz lies at about 1.301 and 20 kHz at
    // about 4.301, three decades apart.
    editor_->SetRangeX(std::log10(20.0), std::log10(20000.0));
    editor_->SetXValueToText(&NuFormatLogFrequency);
    editor_->xRenderer = &analyser_.frequencyAxis;
    editor_->SetYValueToText(&NuFormatSignedDecibels);
    decibels_.BuildLabels(kDecibelBottom, kDecibelTop, kDecibelStep, true);
    editor_->yRenderer = &decibels_;

    presetBase_.owner = this;
    presets_.SetCategory(NuString("NuSpectralAnalyzerPrefilter"));
    presets_.SetOwner(&presetBase_);
    presets_.GetChangeEvent().AddMethodHandler(this, &NuAnalyzerPrefilterPage::OnPrefilterChanged);
    presets_.CreatePresetBar(editor_, true, true);
}

NuAnalyzerPrefilterPage::~NuAnalyzerPrefilterPage() {
    // The editor shows the graph and the axis of this object, and its bar
    // calls the manager.
    if (editor_ == nullptr)
        return;
    NuSyncLocker gui(editor_->GetLock(), NuERWLock::kWrite, kNuWaitForever);
    // Members are destroyed after this body, so graph_ and decibels_ still exist while the editor
    // that points to them goes.
    delete editor_;
}

void NuAnalyzerPrefilterPage::OnPrefilterChanged() {
    NuGuardBoundary("NuAnalyzerPrefilterPage::OnPrefilterChanged", [&] { NuAnalyzerOnPrefilterChanged(analyser_); });
}

NuSynchronizer* NuAnalyzerPrefilterPresetTraits::GetLock(Base& base) {
    return PageOf(base).GetEnvelopeGraph().GetLockPointer();
}

void NuAnalyzerPrefilterPresetTraits::Store(Base& base, const NuStoreContext& context) {
    NuEnvelopeGraph::Serialize(PageOf(base).GetEnvelopeGraph().GetEnvelope(), context);
}

void NuAnalyzerPrefilterPresetTraits::Refresh(Base& base, NuControl*) {
    // The analyser is not reconfigured here; the manager's change event, connected in the
    // constructor, leads to OnPrefilterChanged for that.
    NuControl& window = PageOf(base).GetWindow();
    window.Relayout();
    window.NotifyChange();
}

bool NuAnalyzerPrefilterPresetTraits::GetContent(Base&, NuXMLItem& element, NuContentData& content,
                                                 NuControl* window) {
    return NuPresetManagerBase::GetPresetName(element, content, window);
}

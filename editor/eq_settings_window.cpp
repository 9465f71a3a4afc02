/*
 * Fills a modal window with controls that are bound to the plugin's own setting fields, so no step
 * copies values in or out. The constructor creates the window, takes its GUI lock and then adds
 * the controls from top to bottom: the value rows, the two switches, the curve and the buttons.
 * Each control gets the window as its parent, and the members keep plain pointers for the getters.
 * The two free functions at the end are the way in: one finds the owner from the product's editor,
 * the other builds the window, runs it and turns a NuException into a message.
 */
#include "editor/eq_settings_window.h"

#include <memory>

#include "core/erw_lock.h"
#include "core/exception.h"
#include "editor/editor_content.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "ui/controls/check_box.h"
#include "ui/controls/switcher.h"
#include "ui/controls/tracker.h"
#include "ui/files/message_dialog.h"
#include "ui/graphs/envelope_editor.h"
#include "ui/graphs/graph_editor.h"
#include "ui/window/layout.h"

namespace {

// Applied to the "Maximal bands" tracker alone, after the rows are built.
constexpr int32_t kMaxBandsMinWidth = 200;
constexpr int32_t kCaptionBand = 2;
constexpr int32_t kGraphWidth = 300;
constexpr int32_t kGraphHeight = 200;

// The whole literal, tags included, is the string handed to NuTranslate, so even a spelling change
// here changes what the translation is asked for. The same holds for the help texts below.
const char* const kMaxBandsHelp =
    "<name>Maximal bands</name> defines maximal number of bands generated during the automatic equalization. "
    "Generally more bands provides a more accurate match to the source analysis, however this may not always be "
    "desired. You should also use <reference>smoothness</reference> to adjust accuracy.";
const char* const kBottomFrequencyHelp =
    "<name>Bottom frequency</name> defines lowest frequency taken into account when when performing automatic "
    "equalization. Use it to avoid unnecessary processing the bottom-end.";
const char* const kTopFrequencyHelp =
    "<name>Top frequency</name> defines highest frequency taken into account when when performing automatic "
    "equalization. Use it to avoid unnecessary processing the high-end.";
const char* const kSpaceInMixLimitHelp =
    "<name>Space in mix limit</name> defines minimal volume at which the mix analysis is considered empty. This "
    "means when this value is -20dB for example, you analyse your mix using <reference>Analyse source</reference> "
    "button and a measurement at say 1000Hz is -20dB, then the plugin considers 1000Hz empty, so it will not "
    "affect this frequency when using the <reference>Separate</reference> button. However when the measurement is "
    "-10dB, then it considers 1000Hz frequency 50% occupied and may try to use some filter to remove some of the "
    "1000Hz from your track if the target if it contains this frequency as well.";
const char* const kAlgorithmHelp =
    "<name>Algorithm</name> controls which algorithm is used to determine actual analog filters for your graph. "
    "<value>Default</value> provides usually the most accurate results, but it takes lots of CPU. Note that this "
    "CPU usage is required only for the precomputing when you change the graph, actual audio processing "
    "requirements are the same for all algorithms. <value>Optimized</value> algorithm is much faster, however can "
    "produce slightly less accurate results. On the other hand it is often more suitable, because it can simplify "
    "unrealistic requirements your graph. <value>Super-fast</value> mode is the fastest of all of them, however "
    "usually produces worse results. You can find it useful in particular cases though.";
const char* const kNeverAmplifyHelp =
    "<name>Never amplify</name> means that automatic equalization only attenuates frequencies, no amplification "
    "occurs. This may be desired, since amplification often increases noise level. On the other hand due to its "
    "nature it will probably the lower output level.";
const char* const kDisablePassNotchHelp =
    "<name>Disable pass/notch</name> makes automatic equalization use only peak and shelf filters. This way you can "
    "use <reference>Dry/wet</reference> parameter even in the non-linear-phase mode, because peak and shelf "
    "filters can be affected by the ratio in this mode too.";
const char* const kEnvelopeHelp =
    "<name>Transformation</name> changes the requested frequency response. X axis shows original requested "
    "response, Y the new one. For example you can exaggerate or sharpen the results just using the single point "
    "curvature.";

}  // namespace

// The controls keep pointers into product, so it must outlive the window.
NuEqSettingsWindow::NuEqSettingsWindow(TonalignAudioEffectPlugin& product)
    : NuWindow(nullptr, NuString("EqSettings")), product_(product) {
    NuWindow::Create(*this, nullptr, NuEditorTranslated("Settings"), 0, 0, 0, 1, 1);
    // The controls show the product's live settings: a state file written
    // by another instance would load its values into this one.
    GetFlags().saveSubControlState = false;

    // Held until the constructor returns, so it covers the creation of all the controls below. An
    // exception on the way releases it while unwinding.
    NuSyncLocker gui(&GetGUILock(), NuERWLock::kWrite, kNuWaitForever);
    new NuLayoutGrid(this, 2, 0);
    BuildValueRows();
    // The flag goes by reference because its address is what gets bound; a copy would leave the
    // product's setting unchanged.
    neverAmplify_ = AddSwitch("neveramplify", "Never amplify", product.neverAmplify, kNeverAmplifyHelp);
    disablePassNotch_ =
        AddSwitch("disablepassnotch", "Disable pass/notch", product.disablePassNotch, kDisablePassNotchHelp);

    envelope_ = new NuEnvelopeEditorControl(this, NuString("envelope"), &product.transformation);
    // The curve's preset bar lives in the control's caption.
    envelope_->SetCaption(NuEditorTranslated("Transformation"), kCaptionBand);
    // The window opens at its minimal size: the graph asks for its
    // preferred one, else its axes and scroll bars are squeezed.
    envelope_->GetGraphEditor()->SetMinClientSize(kGraphWidth, kGraphHeight);
    envelope_->SetHelp(NuEditorTranslated(kEnvelopeHelp));
    SetClientControl(envelope_);

    AddOKCancelButtons(buttons_, true);
}

// Deletes none of the control pointers: they are plain observers of controls created with this
// window as their parent.
NuEqSettingsWindow::~NuEqSettingsWindow() = default;

// Builds the four trackers from one table, then the switcher, which has another type and so
// doesn't fit the table's control column. The order of the table is the order in which the rows
// are created.
void NuEqSettingsWindow::BuildValueRows() {
    TonalignAudioEffectPlugin& p = product_;
    struct Row {
        // Address of the member that receives the new tracker. In the first row it is &maxBands_,
        // so the assignment through it at the end of the loop body sets maxBands_.
        NuTracker** control;
        const char* identifier;
        const char* caption;
        // Points at the product's own value object, not at a copy; the tracker is bound to it.
        NuValue* value;
        const char* help;
    };
    const Row rows[] = {
        {&maxBands_, "maxbands", "Maximal bands", &p.maxBands, kMaxBandsHelp},
        {&bottomFrequency_, "bottomfreq", "Bottom frequency", &p.bottomFrequency, kBottomFrequencyHelp},
        {&topFrequency_, "topfreq", "Top frequency", &p.topFrequency, kTopFrequencyHelp},
        {&spaceInMixLimit_, "SpaceInMixLimit", "Space in mix limit", &p.spaceInMixLimit, kSpaceInMixLimitHelp},
    };
    for (const Row& row : rows) {
        auto* tracker = new NuTracker(this, NuString(row.identifier), row.value, false);
        AddLabel(tracker, NuEditorText(NuEditorTranslated(row.caption)));
        tracker->SetHelp(NuEditorTranslated(row.help));
        *row.control = tracker;
    }
    // Has to follow the loop, since maxBands_ is null until its row is built. The height is passed
    // back as it was, so just the minimal width changes.
    maxBands_->SetMinClientSize(kMaxBandsMinWidth, maxBands_->GetMinClientHeight());

    algorithm_ = new NuSwitcher(this, NuString("Algorithm"), &p.algorithm, false);
    AddLabel(algorithm_, NuEditorText(NuEditorTranslated("Algorithm")));
    algorithm_->SetHelp(NuEditorTranslated(kAlgorithmHelp));
}

// The caption is the check box's own content, so unlike the value rows there is no AddLabel call.
// The address of flag stays bound after the return: pass a field of the product, never a local
// variable.
NuCheckBox* NuEqSettingsWindow::AddSwitch(const char* identifier, const char* caption, uint8_t& flag,
                                          const char* help) {
    // The cast below reads the unsigned flag as a signed byte. The sizes must match for that, and
    // 0 and 1 mean the same in both types.
    static_assert(sizeof(int8_t) == sizeof(uint8_t), "a switch is bound as a byte");
    auto* side = new NuLayoutTop(this);
    auto* box = new NuCheckBox(this, NuString(identifier), NuEditorText(NuEditorTranslated(caption)),
                               NuBindable<int8_t>::Bind(reinterpret_cast<int8_t*>(&flag)));
    side->AddControl(box);
    box->SetHelp(NuEditorTranslated(help));
    return box;
}

void NuShowEqSettings(TonalignAudioEffectPlugin& product, NuControl* owner) {
    // Declared outside the try block so that the handler can still reach the window and destroy
    // it.
    std::unique_ptr<NuEqSettingsWindow> window;
    try {
        window = std::make_unique<NuEqSettingsWindow>(product);
        window->ShowModal(owner);
    } catch (const NuException& e) {
        // The window goes before the error box opens, so the message doesn't appear over a dead
        // dialog. If the constructor threw, the pointer is still null and this does nothing.
        window.reset();
        NuShowErrorMessage(e.GetMessageText(), owner);
    }
}

// The cast gives null both when the product has no editor and when its editor is not a NuControl;
// the window then runs without an owner.
void NuShowEqSettingsOverEditor(TonalignAudioEffectPlugin& product) {
    NuShowEqSettings(product, dynamic_cast<NuControl*>(product.GetEditor()));
}

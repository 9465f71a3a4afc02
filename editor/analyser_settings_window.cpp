/*
 * Builds the analyser's settings window, whose controls are bound straight to the fields of the
 * live analyser, so there is no apply step and the analyser has to outlive the window. A control
 * writes its field first and then, where a handler is connected, the handler tells the analyser
 * how much to redo: a redraw of the graphs, a changed setting, a changed processing structure or a
 * full rebuild. Fields that the audio thread reads while it is fed go through a value class that
 * works on a copy and publishes it with relaxed stores. The build steps depend on each other,
 * since the tabs create the pages that the later panels fill. Presets take the opposite way: they
 * load the analyser's settings, after which the analyser is rebuilt and the controls are told to
 * read their values again.
 */
#include "editor/analyser_settings_window.h"

#include <memory>
#include <utility>
#include <vector>

#include "core/content_data.h"
#include "core/exception.h"
#include "core/lock.h"
#include "core/relaxed_access.h"
#include "editor/editor_content.h"
#include "editor/settings_frame.h"
#include "equalizer/analyser/analyser_configuration.h"
#include "io/xml_item.h"
#include "presets/preset_manager_base.h"
#include "ui/controls/button.h"
#include "ui/controls/captioned_panel.h"
#include "ui/controls/check_box.h"
#include "ui/controls/container.h"
#include "ui/controls/control_value.h"
#include "ui/controls/panel.h"
#include "ui/controls/selector.h"
#include "ui/controls/switcher.h"
#include "ui/controls/tab_set.h"
#include "ui/presets/color_editor.h"
#include "ui/presets/preset_bar.h"
#include "ui/values/enum_names.h"
#include "ui/values/unit_values.h"
#include "ui/values/value_enum.h"
#include "ui/values/value_number.h"
#include "ui/window/layout.h"

using Window = NuSpectralAnalyzerAdvanced::NuAdvancedSettings;

namespace {

constexpr int32_t kNormalFont = 0;
constexpr int32_t kBoldFont = 1;
constexpr int32_t kTabFont = 4;
constexpr int32_t kSwitchHeight = 32;
constexpr int32_t kEnableHeight = 24;
constexpr int32_t kMinimumWidth = 300;
constexpr int32_t kPanelBorder = 2;
// The key under which a copy button carries its column number in its attached data;
// BuildAppearancePanel writes it and OnCompareCopy reads it.
constexpr int32_t kTagGraph = 0;
constexpr uint32_t kIconBesideText = 1;

const char* const kFreezeHelp = "<name>Freeze button</name> stops processing temporarily.";
const char* const kNormalizeHelp = "<name>Normalize button</name> makes the loudest frequency reach 0dB.";
const char* const kOpacityHelp = "<name>Opacity</name> controls opacity of all analyzer graphs.";
const char* const kViewTypeHelp =
    "<name>View type</name> controls the way the spectrum is displayed. By default a smooth curve is presented. "
    "This view provides the best resolution and detail, but other modes (1/3 octave, 1 octave) may be easier to "
    "read.";
const char* const kTabsHelp =
    "<name>Settings tab</name> contains the main analyzers settings - measurement & display options. "
    "<name>Prefiltering tab</name> contains a weighting filter settings. This basically lets you adjust gain to "
    "each frequency and can be used to simulate human auditory system for example.";
const char* const kSuperResolutionHelp =
    "<name>Super-resolution mode</name> activates a special processing algorithm, which provides high resolution "
    "even in low frequency spectrum. Using standard FFT algorithms you can increase FFT size to get better bass "
    "resolution, but this also slows down the response. Super-resolution mode performs complicated processing, "
    "which keeps quick response in high frequencies as they are naturally quicker, but also highly enhances bass "
    "spectrum resolution. It requires additional CPU power.";
const char* const kMaximizedSmoothingHelp =
    "<name>Analytical smoothing mode</name> activates a more complicated smoothing algorithm, which provides more "
    "accurate results, however it may require much more CPU power. Unlike normal smoothing this method doesn't "
    "change proportions of frequencies with higher magnitudes. It is useful mostly for technical analysis and for "
    "most musical signals it is often better to use the default smoothing method.";
const char* const kEnableWhenHiddenHelp =
    "<name>Enable when hidden</name> causes the engine to process even when GUI is hidden. Otherwise the sonogram "
    "is stopped, therefore will not be immediately available when the GUI is shown again.";
const char* const kSlopeHelp =
    "<name>Slope</name> makes the analyser increase magnitude of higher frequencies, since they are typically lower "
    "in energy. 3dB per octave is a typical value, which makes pink noise horizontal as pink noise contains equal "
    "energy in each octave. Therefore if you set slope to 3dB, the response would be the same for the FFT and 1/3 "
    "octave graphs.";
const char* const kDeharmonizeHelp =
    "<name>Deharmonize</name> tries to remove harmonics in the content and leave only fundamentals. This may help "
    "you find the dominant frequencies in the signal.";
const char* const kDecayHelp =
    "<name>Decay</name> controls the speed the magnitudes return to the minimum value, the silence. It is an "
    "alternative to averaging, which affects both the speed the frequencies gain and lose their magnitudes. With "
    "0% the magnitude goes to minimum immediately. With 100% it stays the same forever, so it makes it basically "
    "computes the maximum.";
const char* const kGainHelp =
    "<name>Gain</name> makes all frequencies change magnitude by specified amount. This has no meaning when "
    "normalization is enabled.";
const char* const kResolutionHelp =
    "<name>Resolution</name> defines vertical range on the display. Human auditory system has a resolution of "
    "about 90dB and the relevant range is usually less than 60dB. However you may want to use a higher resolution "
    "to check for technical problems - aliasing, distortion etc.";
const char* const kTimeResolutionHelp =
    "<name>Time resolution</name> improves time resolution, but lowers spectral resolution. This is typically "
    "useful for more scientific analyses, where the signal is moving quickly and you need to follow its movements "
    "quickly. This is often advantageous for sonograms with very high FFT sizes.";
const char* const kPeakDetectionHelp =
    "<name>Peak detection</name> tries to remove skirts of separate sinusoids letting you view the frequencies "
    "contained in your audio material. This may be handy when performing more scientific analyses.";
const char* const kPeakThresholdHelp =
    "<name>Peak threshold</name> defines the level of a peak below the maximum used for peak detection. You can "
    "use this to control which peaks get through and get rid of small insignificant ones.";
const char* const kChannelModeHelp =
    "<name>Channel mode</name> defines which channels should be analyzed. By default all channels are merged into "
    "a mono sum, which is then analyzed. However you may want to analyze separate channels or display left and "
    "right channel at once.";
const char* const kOverlapHelp =
    "<name>Overlapping</name> makes the analyser perform multiple FFT processing on the same data which results in "
    "better precision at the cost of higher CPU impact. With higher overlapping the response also speeds up.";
const char* const kFFTSizeHelp =
    "<name>FFT size</name> defines FFT processing block size. It basically controls the resolution. However for "
    "higher resolution in bass content it is recommended to use super-resolution mode instead as it keeps the "
    "quick response in higher frequencies.";
const char* const kWindowTypeHelp =
    "<name>Window type</name> defines type of the window used to preprocess source samples. This has several "
    "consequences in the frequency response, but it is a little scientific parameter. If you do not have specific "
    "requirements you can just leave this default.";
const char* const kCompareCopyHelp =
    "<name><img icon=clipboardcopy> button</name> copies current state into a clipboard so you can paste into "
    "another analyzer for comparison.";
const char* const kComparePasteHelp =
    "<name><img icon=clipboardpaste> button</name> pastes a comparison from system clipboard.";
const char* const kSonogramOpacityHelp = "<name>Opacity</name> controls opacity of the sonogram.";

// The column check boxes in their order, with the help of the "Average"
// column.
struct ColumnBox {
    const char* identifier;
    const char* caption;
    // Shown for the first column only; CreateGraphPanel leaves it out for the others.
    const char* help;
};

// The order has to match the flags array in CreateGraphPanel, because row i takes its flag from
// position i there. Swapping two rows here alone would put a caption on the wrong setting.
const ColumnBox kBoxRows[Window::kColumnBoxes] = {
    {"ShowPeaks", "Show peaks",
     "<name>Show peaks</name> enables detection of frequencies with highest magnitudes. Displayed are those "
     "frequencies, which are at most 20dB lower than the maximum, and there may be at most 8 of them. Note that "
     "this feature requires additional CPU power. "},
    {"ShowColorValues", "Show sonogram",
     "<name>Show sonogram</name> displays a small single-state sonogram in the bottom of the graph. This may help "
     "you compare relevant frequencies, because it is usually easier to compare colors than graph values."},
    {"ShowColorValuesFill", "Full sonogram",
     "<name>Full sonogram</name> makes the sonogram enabled by <reference>Show sonogram</reference> fill the whole "
     "area."},
    {"FillInterior", "Fill interior",
     "<name>Fill interior</name> makes the resulting graph filled. Note that this takes additional CPU power."},
    {"OverrideColor", "Override color",
     "<name>Override color</name> changes color of the graph to the one editable below."},
};

// Indexed by processor number. A name serves both as the translated text on the column's switch
// and, untranslated, as the identifier of the column's container.
const char* const kGraphNames[NuSpectralAnalyzerAdvanced::kProcessors] = {"Average", "Average (infinite)", "Maximum",
                                                                         "Maximum (infinite)"};

NuString Translated(const char* text) { return NuEditorTranslated(text); }

// Check boxes bind a signed byte while the settings hold bool. The result points at the flag
// itself and not at a copy, so a click changes the settings record directly; that rests on both
// types having the same size.
int8_t* AsByte(bool& flag) {
    static_assert(sizeof(int8_t) == sizeof(bool), "a flag is bound as a byte");
    return reinterpret_cast<int8_t*>(&flag);
}

// The copy a value works on, made before the value.
template <typename T>
struct FieldCopy {
    // The copy starts with what the field holds now, so the value is built on the current setting
    // and not on a default.
    explicit FieldCopy(T& field) : field(field), copy(NuLoadRelaxed(field)) {}
    T& field;
    // Mutable, because const reads such as GetText refresh the copy from the field before they use
    // it.
    mutable T copy;
};

// A value over a field the audio thread reads while blocks are fed: the
// value works on a copy that follows the field, and each change reaches
// the field in one relaxed store.
template <typename V, typename T>
class RelaxedFieldValue : private FieldCopy<T>, public V {
    using Copy = FieldCopy<T>;

public:
    // Bases are built in the order they are declared, so the copy is already loaded when V binds
    // to it. With V listed first, it would bind to a member that does not exist yet.
    template <typename... A>
    explicit RelaxedFieldValue(T& field, A&&... arguments)
        : Copy(field), V(NuValue::ValueRef<T>::Bind(Copy::copy), std::forward<A>(arguments)...) {
        // If V's constructor changed the copy, for example to bring it into range, the field
        // receives the changed number too, so both agree from the start.
        Push();
    }

    // Operations that only read go through Pulled: they refresh the copy from the field and store
    // nothing back, so showing a value cannot overwrite a change made elsewhere. A further reading
    // method of V needs the same wrapping, or it would show an outdated copy.
    NuString GetText() const override { return Pulled([&] { return V::GetText(); }); }
    NuString ValueToText() const override { return Pulled([&] { return V::ValueToText(); }); }
    double GetNormalised() const override { return Pulled([&] { return V::GetNormalised(); }); }
    NuString GetDisplayText() override { return Pulled([&] { return V::GetDisplayText(); }); }
    NuContentDataRef GetContent() override { return Pulled([&] { return V::GetContent(); }); }
    bool Store(NuXMLItem& item) const override { return Pulled([&] { return V::Store(item); }); }

    // Operations that can change the value go through Written, which refreshes the copy, lets V
    // work on it and then stores it. A changing method of V that is not overridden here would
    // alter the copy alone, and the next outermost read would discard that change.
    void SetText(const NuString& text) override { Written([&] { V::SetText(text); }); }
    bool ResetToDefault() override { return Written([&] { return V::ResetToDefault(); }); }
    void Load(NuXMLItem& item) override { Written([&] { V::Load(item); }); }
    bool SetDisplayText(const NuString& text) override { return Written([&] { return V::SetDisplayText(text); }); }
    bool TextToValue(const NuString& text) override { return Written([&] { return V::TextToValue(text); }); }
    void Clamp() override { Written([&] { V::Clamp(); }); }
    bool StepAccelerated(int32_t count, int32_t speed) override {
        return Written([&] { return V::StepAccelerated(count, speed); });
    }
    bool Step(int32_t count) override { return Written([&] { return V::Step(count); }); }
    bool SetNormalised(double position) override { return Written([&] { return V::SetNormalised(position); }); }
    bool SetFromIndex(int32_t index) override { return Written([&] { return V::SetFromIndex(index); }); }

private:
    // The outermost operation reads the field; the value's own nested calls
    // work on the copy as it stands.
    struct Entry {
        // Suppose the field holds -40 and a step has just put -39.9 into the copy. If V then calls
        // its own GetText, depth_ is already 1, so nothing is loaded and the text shows -39.9.
        // Without the counter the nested call would load -40 again and the step would be lost.
        explicit Entry(const RelaxedFieldValue& v) : value(v) {
            if (value.depth_++ == 0)
                value.copy = NuLoadRelaxed(value.field);
        }
        // Runs on an exception as well, so a failed operation does not leave the counter raised,
        // which would stop the copy from following the field for good.
        ~Entry() { --value.depth_; }
        const RelaxedFieldValue& value;
    };

    // A plain store of the whole value, with no ordering towards other fields: a reader of two
    // such fields may see one of them changed before the other.
    void Push() { NuStoreRelaxed(Copy::field, static_cast<T>(Copy::copy)); }

    template <typename F>
    auto Pulled(F&& read) const {
        // The entry lives until the result has been built, so nested calls made by the read still
        // count as nested. The plain auto return type hands the result out by value.
        Entry entry(*this);
        return read();
    }
    template <typename F>
    auto Written(F&& write) {
        // The store follows the operation, so if the operation throws, the field keeps its former
        // value and the next outermost call replaces the half-changed copy with it.
        Entry entry(*this);
        // A void result cannot be kept in a variable across the store, hence the two branches.
        if constexpr (std::is_void_v<decltype(write())>) {
            write();
            Push();
        } else {
            // The store also happens when V reports false; the copy is then normally what was
            // loaded, so the field gets its own value back.
            auto result = write();
            Push();
            return result;
        }
    }

    // A plain counter, so calls on one value must not overlap between threads. It is initialised
    // after V, which does no harm: virtual calls made inside V's constructor do not reach the
    // overrides of this class.
    mutable int32_t depth_ = 0;
};

// Sets the steps, the default and the text format, and returns the concrete type so that it can
// wrap a new expression. The numbers arrive as double and are cast to the value's own type: for an
// integer value, -60.0 becomes -60. Fractions would be cut off there, so integer values need whole
// steps. A null format keeps the one the value already has.
template <typename V>
V* Number(V* value, double increment, double pageIncrement, double reset, const char* format) {
    value->SetIncrement(static_cast<typename V::ValueType>(increment));
    value->SetMaximumIncrement(static_cast<typename V::ValueType>(pageIncrement));
    value->SetDefault(static_cast<typename V::ValueType>(reset));
    if (format != nullptr)
        value->SetFormat(NuString(format));
    return value;
}

// For fields that hold a share from 0 to 1. The step of 0.001 appears as 0.1% and the maximum step
// of 0.01 as 1%; reset uses the same scale, so 0.5 means 50%.
NuValuePercents* Percents(double& field, double reset) {
    return Number(new NuValuePercents(NuValue::ValueRef<double>::Bind(field), 0.0, 1.0), 0.001, 0.01, reset, nullptr);
}

// Throws when no control could be created, so callers can connect handlers to the result without
// testing it for null.
NuControlValue* Tracker(NuControl& parent, const char* identifier, const char* caption, NuValue* value,
                        const char* help) {
    NuControlValue* control =
        NuControlValue::CreateInWindow(parent, 0, NuEditorText(Translated(caption)), NuString(identifier), value, true);
    if (control == nullptr)
        throw NuException(NuString("Could not create an analyser control."), kNuErrorGeneral);
    control->SetHelp(Translated(help));
    return control;
}

// The counterpart of Tracker for values with a few discrete choices. The label is attached through
// the parent here, whereas Tracker passes its caption to the creating call. Both return the same
// base type, so the handler loops can mix them.
NuControlValue* Switcher(NuControl& parent, const char* identifier, const char* caption, NuValue* value,
                         const char* help) {
    auto* control = new NuSwitcher(&parent, NuString(identifier), value, true);
    parent.AddLabel(control, NuEditorText(Translated(caption)));
    control->SetHelp(Translated(help));
    return control;
}

NuPanel* BorderedPanel(NuControl* parent, const char* identifier, const char* caption,
                       int32_t captionType = kCaptionTypeSmall) {
    NuPanel* panel = NuMakeCaptionedPanel(parent, identifier, Translated(caption), nullptr, captionType);
    panel->SetLayoutBorder(0, kPanelBorder);
    return panel;
}

// A container of the empty control type, used to group controls, for a tab page or a graph column,
// without a frame of its own.
NuContainer* Frameless(NuControl* parent, const char* identifier) {
    auto* container = new NuContainer(parent, NuString(identifier));
    container->SetControlType(kControlTypeEmpty);
    return container;
}

}  // namespace

// ---- Construction ----

Window::NuAdvancedSettings(const NuString& identifier, NuSpectralAnalyzerAdvanced& analyser)
    : NuWindow(nullptr, identifier), analyser_(analyser), lock_(analyser.lock) {
    // The controls show the live analyser; a stored state would overwrite it.
    NuOpenSettingsFrame(*this, nullptr, Translated("Analyzer settings"));
    SetCaptionType(kCaptionTypeNormal);
    // Only the width is raised; the height passes through as the window already has it.
    SetMinClientSize(kMinimumWidth, GetMinClientHeight());

    NuSyncLocker gui(&GetGUILock(), NuERWLock::kWrite, kNuWaitForever);
    presets_.SetOwnsWindow(true);
    NuAddSettingsFrameBars(*this, ok_, presets_, NuString("NuSpectralAnalyzer"));
    BuildFirstRow();
    new NuLayoutOccupyBorder(this, 0, 6, 0, 6);
    BuildDisplayGrid();
    new NuLayoutOccupyBorder(this, 0, 6, 0, 0);
    // This has to come before the panels and the prefilter page: it creates settingsPage_ and
    // prefilterPage_, which they use as parents without a null test.
    BuildTabs();
    BuildBasicPanel();
    BuildAppearancePanel();
    // The graph columns exist from here on, so those whose graph is switched off start with
    // disabled controls.
    UpdatePanelStates();
    BuildSonogramPanel();
    prefilter_ = std::make_unique<NuAnalyzerPrefilterPage>(analyser_, *prefilterPage_, *this);
}

Window::~NuAdvancedSettings() {
    // The bars in the captions call the managers, and the values write the
    // analyser: the controls go first.
    NuSyncLocker gui(&GetGUILock(), NuERWLock::kWrite, kNuWaitForever);
    // The page deletes its graph editor while the controls around it still exist. What remains of
    // the window's controls goes in the next step, still under the GUI lock, and before the preset
    // managers, which as members are destroyed after this body.
    prefilter_.reset();
    DestroyChildren(0);
}

void Window::BuildFirstRow() {
    NuSpectralAnalyzerSettings& s = analyser_.settings;
    auto* row = new NuLayoutTop(this);
    struct SwitchRow {
        const char* identifier;
        const char* caption;
        uint32_t icon;
        // Points into the live settings record; the button switches this very flag.
        bool* flag;
        const char* help;
        // The address of the window's member that receives the created button.
        NuButton** button;
    };
    const SwitchRow switches[] = {
        {"freeze", "Freeze", kStdIconPause, &s.freeze, kFreezeHelp, &freeze_},
        {"normalize", "Normalize", kStdIconProcess, &s.normalize, kNormalizeHelp, &normalize_},
    };
    for (const SwitchRow& r : switches) {
        auto* button = new NuButton(this, NuString(r.identifier),
                                    NuContentData::CreateShared(Translated(r.caption), r.icon, kIconBesideText));
        button->SetSwitchable(true);
        // No click handler is connected here: the switch changes the bound flag and nothing else,
        // without a call to redraw or reconfigure.
        button->BindSwitched(NuBindable<bool>::Bind(r.flag));
        button->SetFont(kNormalFont);
        button->SetMinClientSize(button->GetMinClientWidth(), kSwitchHeight);
        button->SetHelp(Translated(r.help));
        row->AddControl(button);
        *r.button = button;
    }
}

void Window::BuildDisplayGrid() {
    new NuLayoutGrid(this, 2, 0);
    // An opacity of 0.5, that is 50%, is the default for the graphs; the sonogram has an opacity
    // of its own, with 100% as default.
    opacity_ = Tracker(*this, "Opacity", "Opacity", Percents(analyser_.settings.alpha, 0.5), kOpacityHelp);
    opacity_->notify.AddMethodHandler(this, &Window::OnDisplayChanged);

    viewType_ = new NuSelector(this, NuString("ViewType"));
    // The selection is bound to an integer setting, so the order of the items gives the numbers
    // their meaning. A new choice belongs at the end, or settings stored earlier would select a
    // different view.
    for (const char* choice : {"Normal", "1/3 oct", "1 oct"})
        viewType_->AddItem(NuEditorText(Translated(choice)));
    viewType_->Select(NuBindable<int32_t>::Bind(&analyser_.settings.viewType), false);
    AddLabel(viewType_, NuEditorText(Translated("View type")));
    viewType_->SetHelp(Translated(kViewTypeHelp));
}

void Window::BuildTabs() {
    auto* top = new NuLayoutTop(this);
    tabs_ = new NuTabSet(this, NuString("Header"), true);
    tabs_->SetFont(kTabFont);
    tabs_->SetHelp(Translated(kTabsHelp));
    top->AddControl(tabs_);
    // Both pages share one switching layout, and each tab item names the page it belongs to. A
    // further page therefore needs its container added to the layout as well as an item in the tab
    // set.
    auto* pages = new NuLayoutSwitch(this);
    settingsPage_ = Frameless(this, "Settings");
    prefilterPage_ = Frameless(this, "Prefilter");
    pages->AddControl(settingsPage_);
    pages->AddControl(prefilterPage_);
    tabs_->AddItem(NuEditorText(Translated("Settings")), settingsPage_, 0);
    tabs_->AddItem(NuEditorText(Translated("Prefiltering")), prefilterPage_, 0);
    // The settings page is the one in front when the window opens.
    tabs_->Select(0, false);
}

void Window::BuildBasicPanel() {
    NuSpectralAnalyzerSettings& s = analyser_.settings;
    basic_ = BorderedPanel(settingsPage_, "Basic", "Basic settings");
    (new NuLayoutTop(settingsPage_))->AddControl(basic_);

    auto* boxes = new NuLayoutTop(basic_);
    struct BoxRow {
        const char* identifier;
        const char* caption;
        bool* flag;
        const char* help;
        NuCheckBox** box;
    };
    // Same pattern as the switches of the first row, but check boxes bind bytes, so the flags pass
    // through AsByte below.
    const BoxRow rows[] = {
        {"SuperResolution", "Super-resolution mode", &s.superResolution, kSuperResolutionHelp, &superResolution_},
        {"MaximizedSmoothing", "Analytical smoothing", &s.maximizedSmoothing, kMaximizedSmoothingHelp,
         &maximizedSmoothing_},
        {"EnableWhenHidden", "Enable when hidden", &s.enableWhenHidden, kEnableWhenHiddenHelp, &enableWhenHidden_},
    };
    for (const BoxRow& r : rows) {
        auto* box = new NuCheckBox(basic_, NuString(r.identifier), NuEditorText(Translated(r.caption)),
                                   NuBindable<int8_t>::Bind(AsByte(*r.flag)));
        box->SetHelp(Translated(r.help));
        boxes->AddControl(box);
        *r.box = box;
    }
    // Super-resolution alters how the spectrum is processed, so it reports a changed structure.
    // The other two boxes just set their flags.
    superResolution_->notify.AddMethodHandler(this, &Window::OnStructureChanged);

    new NuLayoutGrid(basic_, 4, 0);
    const char* const dB = "{+0.2} dB";
    slope_ = Tracker(*basic_, "Slope", "Slope",
                     Number(new NuValueGain(NuValue::ValueRef<double>::Bind(s.slope), -9.0, 9.0), 0.018, 0.18, 3.0, dB),
                     kSlopeHelp);
    deharmonize_ = Tracker(*basic_, "Deharmonize", "Deharmonize", Percents(s.deharmonize, 0.0), kDeharmonizeHelp);
    decay_ = Tracker(*basic_, "Decay", "Decay", Percents(s.decay, 0.0), kDecayHelp);
    gain_ = Tracker(*basic_, "Gain", "Gain",
                    Number(new NuValueGain(NuValue::ValueRef<double>::Bind(s.gain), -48.0, 48.0), 0.096, 0.96, 0.0, dB),
                    kGainHelp);
    // An integer number of dB, bound to the limits the analyser itself defines. Steps are 1 and at
    // most 10, and the default is -60.
    resolution_ = Tracker(
        *basic_, "Resolution", "Resolution",
        Number(new NuValueInt(NuValue::ValueRef<int>::Bind(s.resolutiondB), NuAnalyzerSettingLimits::kResolutiondBMin,
                              NuAnalyzerSettingLimits::kResolutiondBMax),
               1, 10, -60, dB),
        kResolutionHelp);
    timeResolution_ =
        Tracker(*basic_, "TimeResolution", "Time resolution", Percents(s.timeResolution, 0.0), kTimeResolutionHelp);
    // The feed reads the core's peak fields (StoreSettings keeps the
    // record's copies in step).
    peakDetection_ = Tracker(*basic_, "PeakDetection", "Peak detection",
                             Number(new RelaxedFieldValue<NuValuePercents, double>(analyser_.peakDetection, 0.0, 1.0),
                                    0.001, 0.01, 0.0, nullptr),
                             kPeakDetectionHelp);
    // The threshold lies at or below 0 dB, from -100 to 0; a thousandth of that range is the step
    // of 0.1, and a hundredth the maximum step of 1.0.
    peakThreshold_ =
        Tracker(*basic_, "PeakDetectionThreshold", "Peak threshold",
                Number(new RelaxedFieldValue<NuValueGain, double>(analyser_.peakDetectionThreshold, -100.0, 0.0), 0.1,
                       1.0, -40.0, dB),
                kPeakThresholdHelp);
    // Goes through the relaxed copy like the peak fields, although it sits in the settings record.
    // The enum is held as int, hence the int field type.
    channelMode_ =
        Switcher(*basic_, "ChannelMode", "Channel mode",
                 new RelaxedFieldValue<NuValueEnum<NuSpectralAnalyzerChannelMode>, int>(s.channelMode), kChannelModeHelp);
    // The field holds an exponent and not the factor: the default of 2 means 2^2, a fourfold
    // overlap. A step of 1 doubles or halves it.
    overlap_ = Switcher(*basic_, "Overlap", "Overlap",
                        Number(new NuValue2Pow(NuValue::ValueRef<int>::Bind(s.overlapPow),
                                               NuAnalyzerSettingLimits::kOverlapPowMin,
                                               NuAnalyzerSettingLimits::kOverlapPowMax),
                               1, 10, 2, "{0}x"),
                        kOverlapHelp);
    // Again an exponent: the default of 12 means 2^12 = 4096, and one step up gives 8192.
    fftSize_ = Switcher(*basic_, "FFTSize", "FFT size",
                        Number(new NuValue2Pow(NuValue::ValueRef<int>::Bind(s.fftSizePow),
                                               NuAnalyzerSettingLimits::kFFTSizePowMin,
                                               NuAnalyzerSettingLimits::kFFTSizePowMax),
                               1, 10, 12, "{0}"),
                        kFFTSizeHelp);
    windowType_ = Switcher(*basic_, "WindowType", "Window type",
                           new NuValueEnum<NuSignalWindowType>(NuValue::ValueRef<int>::Bind(s.windowType)),
                           kWindowTypeHelp);

    // The handler decides how much work a change causes. These values report a changed setting,
    // channel mode and overlap a changed processing structure, and the FFT size forces a rebuild.
    // A new control has to join the group that matches what its field affects.
    for (NuControlValue* control : {slope_, deharmonize_, decay_, gain_, peakThreshold_, windowType_})
        control->notify.AddMethodHandler(this, &Window::OnSettingChanged);
    for (NuControlValue* control : {channelMode_, overlap_})
        control->notify.AddMethodHandler(this, &Window::OnStructureChanged);
    fftSize_->notify.AddMethodHandler(this, &Window::OnFFTSizeChanged);
    resolution_->notify.AddMethodHandler(this, &Window::OnResolutionChanged);
    timeResolution_->notify.AddMethodHandler(this, &Window::OnTimeResolutionChanged);
}

void Window::BuildAppearancePanel() {
    NuSpectralAnalyzerSettings& s = analyser_.settings;
    appearance_ = BorderedPanel(settingsPage_, "Appearance", "Appearance");
    (new NuLayoutTop(settingsPage_))->AddControl(appearance_);
    // The switches and the columns sit in two separate rows, both filled from left to right by
    // CreateGraphPanel, so a switch stands in the same position as its column.
    enableRow_ = new NuLayoutTop(appearance_);
    columnRow_ = new NuLayoutTop(appearance_);

    // One column for each processor; k links the name, the settings record and the entry in
    // columns_. Only column 0 asks for help texts, so the same five explanations are not repeated
    // throughout the panel.
    for (int32_t k = 0; k < kProcessors; ++k) {
        NuContainer* column = CreateGraphPanel(k, kGraphNames[k], k == 0, s.processors[k]);
        auto* copy = new NuButton(column, NuString("comparecopy"), NuContentData::CreateFromIcon(kStdIconClipboardCopy, 0));
        // All copy buttons share one handler, which tells them apart by this number: the button in
        // the "Maximum" column carries 2.
        copy->GetAttachedData().SetInteger(kTagGraph, k);
        copy->SetHelp(Translated(kCompareCopyHelp));
        copy->click.AddMethodHandler(this, &Window::OnCompareCopy);
        (new NuLayoutTop(column))->AddControl(copy);
        columns_[k].clipboard = copy;
    }
    // The comparison takes the slot right after the processors, so columns_ needs at least
    // kProcessors + 1 entries. It gets a paste button where the others have a copy button.
    NuContainer* comparison = CreateGraphPanel(kProcessors, "Comparison", false, s.comparisonGraph);
    auto* paste = new NuButton(comparison, NuString("comparepaste"),
                               NuContentData::CreateFromIcon(kStdIconClipboardPaste, 0));
    paste->SetHelp(Translated(kComparePasteHelp));
    paste->click.AddMethodHandler(this, &Window::OnComparePaste);
    (new NuLayoutTop(comparison))->AddControl(paste);
    columns_[kProcessors].clipboard = paste;
}

// Creates a switch and a column of controls for one graph and records them in columns_. The
// container is returned so that the caller can add its clipboard button below the shared controls.
NuContainer* Window::CreateGraphPanel(int32_t column, const char* name, bool withHelp,
                                      NuAnalyzerGraphSettings& graph) {
    GraphColumn& c = columns_[column];
    // The comparison's switch is the record's "ComparisonEnable".
    bool* on = column < kProcessors ? &graph.enabled : &analyser_.settings.comparisonEnable;
    // The switch is a child of the panel and not of the column's container. UpdatePanelStates
    // disables the children of the container, so a switch placed inside could not be used to turn
    // the graph on again.
    c.enable = new NuButton(appearance_, NuString("Enable"),
                            NuContentData::CreateShared(Translated(name), kStdIconEnable, kIconBesideText));
    c.enable->SetSwitchable(true);
    c.enable->BindSwitched(NuBindable<bool>::Bind(on));
    c.enable->SetFont(kBoldFont);
    c.enable->SetMinClientSize(c.enable->GetMinClientWidth(), kEnableHeight);
    c.enable->click.AddMethodHandler(this, &Window::OnEnableChanged);
    enableRow_->AddControl(c.enable);

    c.container = Frameless(appearance_, name);
    columnRow_->AddControl(c.container);
    // Position i belongs to row i of kBoxRows; a new check box needs an entry in both and a higher
    // kColumnBoxes.
    bool* flags[kColumnBoxes] = {&graph.peaks, &graph.showColorValues, &graph.showColorValuesFill, &graph.fill,
                                 &graph.overrideColor};
    for (int32_t i = 0; i < kColumnBoxes; ++i) {
        const ColumnBox& b = kBoxRows[i];
        auto* box = new NuCheckBox(c.container, NuString(b.identifier), NuEditorText(Translated(b.caption)),
                                   NuBindable<int8_t>::Bind(AsByte(*flags[i])));
        if (withHelp)
            box->SetHelp(Translated(b.help));
        box->notify.AddMethodHandler(this, &Window::OnDisplayChanged);
        (new NuLayoutTop(c.container))->AddControl(box);
        c.boxes[i] = box;
    }
    // Bound to the graph's colour field itself, so a new colour is in the settings before the
    // handler redraws the graphs.
    c.color = new NuColorSelectButton(c.container, NuString("Color"), NuColorBinding::Bind(&graph.color));
    c.color->notify.AddMethodHandler(this, &Window::OnDisplayChanged);
    (new NuLayoutTop(c.container))->AddControl(c.color);
    return c.container;
}

void Window::BuildSonogramPanel() {
    // A small caption band cuts the preset bar's "Presets" text.
    sonogram_ = BorderedPanel(settingsPage_, "Sonogram", "Sonogram settings", kCaptionTypeNormal);
    settingsPage_->SetClientControl(sonogram_);
    // The editor works on the analyser's own colour settings and brings its own preset manager.
    // The bar of that manager sits on the sonogram panel and is separate from the window's
    // settings presets.
    colorMap_ = new ColorMapEditor(sonogram_, NuString("Colors"), analyser_.settings.colors);
    sonogram_->SetClientControl(colorMap_);
    colorMap_->notify.AddMethodHandler(this, &Window::OnDisplayChanged);
    colorMap_->GetPresetManager().CreatePresetBar(sonogram_, true, true);
    // Shares the identifier "Opacity" with the graphs' control but has a different parent and a
    // different field.
    sonogramOpacity_ =
        Tracker(*sonogram_, "Opacity", "Opacity", Percents(analyser_.settings.sonogramAlpha, 1.0), kSonogramOpacityHelp);
    sonogramOpacity_->notify.AddMethodHandler(this, &Window::OnDisplayChanged);
}

// ---- Panel states and handlers ----

void Window::UpdatePanelStates() {
    // Reads the flags from the settings and not from the buttons, so it gives the right result
    // after a click as well as after a paste.
    const NuSpectralAnalyzerSettings& s = analyser_.settings;
    for (int32_t k = 0; k < kColumns; ++k) {
        // A column that has not been built is skipped, which lets this run at any stage of the
        // construction.
        if (columns_[k].container == nullptr)
            continue;
        // The index after the last processor is the comparison, whose switch lies in the settings
        // record and not in its graph settings.
        const bool on = k < kProcessors ? s.processors[k].enabled : s.comparisonEnable;
        // Disables the controls inside the column and leaves their values alone, so a graph that
        // is switched on again has its former options.
        columns_[k].container->GetFlags().childrenEnabled = on;
        columns_[k].container->Invalidate();
    }
    Relayout();
}

void Window::ActualiseControls() {
    NuSyncLocker gui(&GetGUILock(), NuERWLock::kWrite, kNuWaitForever);
    // Walks the tree of controls with an explicit stack instead of recursion. The window is only
    // the starting point and is not told itself; every descendant is told once, when its parent is
    // taken from the stack. The GUI lock is held throughout, and Actualise must not delete
    // controls, since the stack holds plain pointers.
    std::vector<NuControl*> pending{this};
    while (!pending.empty()) {
        NuControl* control = pending.back();
        pending.pop_back();
        for (int32_t i = 0; i < control->GetChildCount(); ++i) {
            control->GetChild(i)->Actualise();
            pending.push_back(control->GetChild(i));
        }
    }
}

// The handlers wrap their work in the boundary guard, so that a failure in the analyser does not
// travel up into the control that raised the event.
void Window::OnSettingChanged() {
    NuGuardBoundary("NuAdvancedSettings::OnSettingChanged", [&] { NuAnalyzerOnSettingChanged(analyser_); });
}

void Window::OnStructureChanged() {
    NuGuardBoundary("NuAdvancedSettings::OnStructureChanged",
                    [&] { NuAnalyzerOnProcessingSettingChanged(analyser_); });
}

void Window::OnFFTSizeChanged() {
    // Calls the analyser directly and asks for a rebuild, while the sample rate stays as it is.
    NuGuardBoundary("NuAdvancedSettings::OnFFTSizeChanged",
                    [&] { analyser_.Reconfigure(analyser_.sampleRate, true); });
}

void Window::OnEnableChanged() {
    NuGuardBoundary("NuAdvancedSettings::OnEnableChanged", [&] {
        // Relies on the switch having changed its bound flag before it raises the click: both
        // calls read the new state from the settings.
        NuAnalyzerOnAppearanceChanged(analyser_);
        UpdatePanelStates();
    });
}

void Window::OnTimeResolutionChanged() {
    NuGuardBoundary("NuAdvancedSettings::OnTimeResolutionChanged",
                    [&] { NuAnalyzerOnTimeResolutionChanged(analyser_); });
}

void Window::OnResolutionChanged() {
    // Resolution is the vertical range of the display, so refreshing the graphs is enough and
    // nothing is reconfigured.
    NuGuardBoundary("NuAdvancedSettings::OnResolutionChanged", [&] { analyser_.UpdateGraphs(); });
}

void Window::OnDisplayChanged() {
    NuGuardBoundary("NuAdvancedSettings::OnDisplayChanged", [&] {
        // Shared by the opacities, the column check boxes, the colours and the colour map. They
        // affect the drawing alone, so the graphs are updated without reconfiguring the analyser.
        analyser_.UpdateGraphs();
        UpdatePanelStates();
    });
}

void Window::OnCompareCopy(NuOnClickParams* params) {
    NuGuardBoundary("NuAdvancedSettings::OnCompareCopy", [&] {
        // The fallback for a call without parameters or sender: the analyser then receives
        // kFirstEnabledProcessor in place of a column number. It is 64 bits wide because the
        // attached data returns its integers that way, and is narrowed again for the call.
        int64_t graph = NuSpectralAnalyzerAdvanced::kFirstEnabledProcessor;
        auto* sender = params != nullptr ? static_cast<NuControl*>(params->sender) : nullptr;
        if (sender != nullptr)
            sender->GetAttachedData().GetInteger(kTagGraph, graph);
        analyser_.OnCompareCopy(static_cast<int32_t>(graph));
    });
}

void Window::OnComparePaste() {
    NuGuardBoundary("NuAdvancedSettings::OnComparePaste", [&] {
        analyser_.OnComparePaste();
        // If the paste changes comparisonEnable, the controls of the comparison column follow at
        // once.
        UpdatePanelStates();
    });
}

// ---- Presets ----

NuSynchronizer* NuAnalyzerSettingsPresetTraits::GetLock(Window& window) { return window.GetLock(); }

void NuAnalyzerSettingsPresetTraits::Store(Window& window, const NuStoreContext& context) {
    // The analyser writes its settings itself, so a preset holds its live state and nothing that
    // belongs to the window.
    window.GetAnalyzer().StoreSettings(context);
}

void NuAnalyzerSettingsPresetTraits::Refresh(Window& window, NuControl*) {
    NuSpectralAnalyzerAdvanced& analyser = window.GetAnalyzer();
    // Loading a preset changes the fields without passing through the controls, so none of their
    // handlers can be relied on to inform the analyser. It is rebuilt first, and the controls are
    // then refreshed from the settings it works with.
    analyser.Reconfigure(analyser.GetInputSampleRate(), true);
    // The value controls show what they hold until told.
    window.ActualiseControls();
    window.Relayout();
    window.NotifyChange();
}

bool NuAnalyzerSettingsPresetTraits::GetContent(Window&, NuXMLItem& element, NuContentData& content,
                                                NuControl* owner) {
    return NuPresetManagerBase::GetPresetName(element, content, owner);
}

// ---- The opener ----

void NuSpectralAnalyzerAdvanced::OnShowSettings() {
    NuGuardBoundary("OnShowSettings", [&] {
        // The window belongs to this call and is destroyed when the lambda ends, also when
        // ShowModal throws. An exception from its constructor ends in the guard too, and no window
        // is shown.
        auto window = std::make_unique<NuAdvancedSettings>(NuString("AnalyzerSettings"), *this);
        // The analyser knows its view only through the analyser's editor interface, so the cast
        // crosses over to the control side of the same object. Without a view, or with one that is
        // not a control, it yields null and the window is shown without a parent.
        window->ShowModal(dynamic_cast<NuControl*>(graphEditor));
    });
}

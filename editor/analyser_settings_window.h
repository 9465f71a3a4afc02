#pragma once
// The modal "Analyzer settings" window of the product's analyser: the
// measurement and display settings on the "Settings" page (with a column
// per analyser graph and the sonogram panel) and the weighting curve on the
// "Prefiltering" page. Every control is bound to the analyser's own field;
// its handler then reconfigures the analyser where the setting needs it.
// Presets of the whole analyser settings live in the window's caption.

#include <cstdint>

#include <memory>

#include "editor/analyser_prefilter_page.h"
#include "editor/color_map_editor.h"
#include "equalizer/analyser/advanced_analyzer.h"
#include "presets/preset_manager.h"
#include "ui/window/window.h"

class NuButton;
class NuCheckBox;
class NuColorSelectButton;
class NuContainer;
class NuContentData;
class NuControlValue;
class NuLayout;
class NuPanel;
class NuSelector;
class NuTabSet;
class NuXMLItem;
struct NuAnalyzerGraphSettings;
struct NuOnClickParams;
struct NuStoreContext;

// The settings presets: the analyser's StoreSettings under the lock the
// window copied when it was built, then a rebuild at the configured rate, a
// relayout and the window's change notification.
struct NuAnalyzerSettingsPresetTraits {
    using Window = NuSpectralAnalyzerAdvanced::NuAdvancedSettings;
    static NuSynchronizer* GetLock(Window& window);
    static void Store(Window& window, const NuStoreContext& context);
    static void Refresh(Window& window, NuControl* sender);
    static bool GetContent(Window& window, NuXMLItem& element, NuContentData& content, NuControl* owner);
};

template <>
struct NuPresetOperations<NuSpectralAnalyzerAdvanced::NuAdvancedSettings>
    : NuTraitsPresetOperations<NuSpectralAnalyzerAdvanced::NuAdvancedSettings, NuAnalyzerSettingsPresetTraits> {};

class NuSpectralAnalyzerAdvancedT<float, 1024>::NuAdvancedSettings : public NuWindow {
public:
    using PresetManager = NuPresetManagerT<NuAdvancedSettings>;
    using PrefilteringPresetBase = NuAnalyzerPrefilterPage::PrefilteringPresetBase;
    using ColorMapEditor = NuValueToColor<5>::Editor;
    static constexpr int32_t kColumns = kProcessors + 1;  // the four graphs, then the comparison
    static constexpr int32_t kColumnBoxes = 5;

    // One column of the appearance panel.
    struct GraphColumn {
        NuButton* enable = nullptr;
        NuContainer* container = nullptr;
        // "ShowPeaks", "ShowColorValues", "ShowColorValuesFill",
        // "FillInterior", "OverrideColor".
        NuCheckBox* boxes[kColumnBoxes] = {};
        NuColorSelectButton* color = nullptr;
        // "comparecopy" of a graph, "comparepaste" of the comparison.
        NuButton* clipboard = nullptr;
    };

    // Builds the whole window over the analyser (the opener passes
    // "AnalyzerSettings").
    NuAdvancedSettings(const NuString& identifier, NuSpectralAnalyzerAdvanced& analyser);
    ~NuAdvancedSettings() override;

    NuSpectralAnalyzerAdvanced& GetAnalyzer() const noexcept { return analyser_; }
    // The analyser's lock as it was when the window was built (null: none).
    NuSynchronizer* GetLock() const noexcept { return lock_; }
    PresetManager& GetPresetManager() noexcept { return presets_; }
    const NuOKCancelButtons& GetOKButton() const noexcept { return ok_; }
    NuButton* GetFreezeButton() const noexcept { return freeze_; }
    NuButton* GetNormalizeButton() const noexcept { return normalize_; }
    NuControlValue* GetOpacityControl() const noexcept { return opacity_; }
    NuSelector* GetViewTypeSelector() const noexcept { return viewType_; }
    NuTabSet* GetTabSet() const noexcept { return tabs_; }
    NuContainer* GetSettingsPage() const noexcept { return settingsPage_; }
    NuContainer* GetPrefilterPage() const noexcept { return prefilterPage_; }
    NuPanel* GetBasicPanel() const noexcept { return basic_; }
    NuCheckBox* GetSuperResolutionBox() const noexcept { return superResolution_; }
    NuCheckBox* GetMaximizedSmoothingBox() const noexcept { return maximizedSmoothing_; }
    NuCheckBox* GetEnableWhenHiddenBox() const noexcept { return enableWhenHidden_; }
    NuControlValue* GetSlopeControl() const noexcept { return slope_; }
    NuControlValue* GetDeharmonizeControl() const noexcept { return deharmonize_; }
    NuControlValue* GetDecayControl() const noexcept { return decay_; }
    NuControlValue* GetGainControl() const noexcept { return gain_; }
    NuControlValue* GetResolutionControl() const noexcept { return resolution_; }
    NuControlValue* GetTimeResolutionControl() const noexcept { return timeResolution_; }
    NuControlValue* GetPeakDetectionControl() const noexcept { return peakDetection_; }
    NuControlValue* GetPeakThresholdControl() const noexcept { return peakThreshold_; }
    NuControlValue* GetChannelModeControl() const noexcept { return channelMode_; }
    NuControlValue* GetOverlapControl() const noexcept { return overlap_; }
    NuControlValue* GetFFTSizeControl() const noexcept { return fftSize_; }
    NuControlValue* GetWindowTypeControl() const noexcept { return windowType_; }
    NuPanel* GetAppearancePanel() const noexcept { return appearance_; }
    NuLayout* GetEnableRow() const noexcept { return enableRow_; }
    NuLayout* GetColumnRow() const noexcept { return columnRow_; }
    const GraphColumn& GetColumn(int32_t index) const noexcept { return columns_[index]; }
    NuPanel* GetSonogramPanel() const noexcept { return sonogram_; }
    ColorMapEditor* GetColorMapEditor() const noexcept { return colorMap_; }
    NuAnalyzerPrefilterPage* GetPrefiltering() const noexcept { return prefilter_.get(); }
    NuControlValue* GetSonogramOpacityControl() const noexcept { return sonogramOpacity_; }

    // Each graph column's controls (and the comparison's) usable only while
    // its graph is on; then a relayout.
    void UpdatePanelStates();
    // Every control shows its field again (after a preset changed them).
    void ActualiseControls();

    // --- Change handlers of the controls.
    void OnSettingChanged();
    void OnStructureChanged();
    void OnFFTSizeChanged();
    void OnEnableChanged();
    void OnTimeResolutionChanged();
    void OnResolutionChanged();
    void OnDisplayChanged();
    void OnCompareCopy(NuOnClickParams* params);
    void OnComparePaste();

private:
    void BuildFirstRow();
    void BuildDisplayGrid();
    void BuildTabs();
    void BuildBasicPanel();
    void BuildAppearancePanel();
    void BuildSonogramPanel();
    // One column: the enable button in the first row, the container with
    // the five check boxes and the colour button in the second.
    NuContainer* CreateGraphPanel(int32_t column, const char* name, bool withHelp, NuAnalyzerGraphSettings& graph);

    NuSpectralAnalyzerAdvanced& analyser_;
    NuSynchronizer* lock_;
    NuOKCancelButtons ok_;
    NuButton* freeze_ = nullptr;
    NuButton* normalize_ = nullptr;
    NuControlValue* opacity_ = nullptr;
    NuSelector* viewType_ = nullptr;
    NuTabSet* tabs_ = nullptr;
    NuContainer* settingsPage_ = nullptr;
    NuContainer* prefilterPage_ = nullptr;
    NuPanel* basic_ = nullptr;
    NuCheckBox* superResolution_ = nullptr;
    NuCheckBox* maximizedSmoothing_ = nullptr;
    NuCheckBox* enableWhenHidden_ = nullptr;
    NuControlValue* slope_ = nullptr;
    NuControlValue* deharmonize_ = nullptr;
    NuControlValue* decay_ = nullptr;
    NuControlValue* gain_ = nullptr;
    NuControlValue* resolution_ = nullptr;
    NuControlValue* timeResolution_ = nullptr;
    NuControlValue* peakDetection_ = nullptr;
    NuControlValue* peakThreshold_ = nullptr;
    NuControlValue* channelMode_ = nullptr;
    NuControlValue* overlap_ = nullptr;
    NuControlValue* fftSize_ = nullptr;
    NuControlValue* windowType_ = nullptr;
    NuPanel* appearance_ = nullptr;
    NuLayout* enableRow_ = nullptr;
    NuLayout* columnRow_ = nullptr;
    GraphColumn columns_[kColumns];
    NuPanel* sonogram_ = nullptr;
    ColorMapEditor* colorMap_ = nullptr;
    NuControlValue* sonogramOpacity_ = nullptr;
    // The "Prefiltering" page: made last, gone before the controls.
    std::unique_ptr<NuAnalyzerPrefilterPage> prefilter_;
    PresetManager presets_;
};

using NuAnalyzerSettingsWindow = NuSpectralAnalyzerAdvanced::NuAdvancedSettings;

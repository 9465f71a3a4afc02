#pragma once
// The control that edits one signal generator on two pages, one per mode:
// the shape page (main shape, custom shape depth, step depth, smoothness
// and a viewer whose drag moves the phase) and the harmonics page (the
// number of harmonics and Randomize). A left column switches the mode and
// converts the shape into harmonics. Every edit goes straight into the
// generator, which is recomputed, and the editor notifies; forwarding
// events tell which part changed, and the host adapters hear them through
// the special parameter editor interface.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/content_data.h"
#include "core/event.h"
#include "ui/graphics/alpha_mask.h"
#include "ui/graphs/axis_renderer.h"
#include "ui/graphs/bar_graph.h"
#include "ui/graphs/signal_generator_reference.h"
#include "ui/graphs/special_parameter_editor.h"
#include "ui/graphs/step_sequencer_editor.h"
#include "ui/values/unit_values.h"
#include "ui/values/value_number.h"
#include "ui/window/control.h"

class NuBitmap;
class NuButton;
class NuContainer;
class NuEnvelopeEditor;
class NuLayout;
class NuGraphEditor;
class NuMenu;
class NuStyle;
class NuSignalGeneratorViewer;
class NuControlValue;
class NuTracker;
class NuWindow;

// The index of a factory shape name (letter case and accents ignored), or -1.
int32_t NuFindSignalGeneratorShape(const NuString& name);
// Randomize's amount for the held keys (window-system flags): 0.1 with Ctrl,
// otherwise 1.0.
double NuSignalGeneratorRandomizeAmount(uint8_t keyState) noexcept;

// The preset window of a generator's preset manager comes from the preset
// windows' layer, which installs its opener here; without one the menu's
// "Presets" does nothing.
using NuSignalGeneratorPresetWindowOpener = void (*)(NuSignalGenerator& generator, NuControl* owner);
void NuSetSignalGeneratorPresetWindowOpener(NuSignalGeneratorPresetWindowOpener opener) noexcept;
NuSignalGeneratorPresetWindowOpener NuGetSignalGeneratorPresetWindowOpener() noexcept;
// The same layer adds the generator's preset caption buttons (Presets,
// previous, next, Random) to each editor it builds; without an adder the
// editor has none.
using NuSignalGeneratorPresetButtonsAdder = void (*)(NuSignalGenerator& generator, NuControl* editor);
void NuSetSignalGeneratorPresetButtonsAdder(NuSignalGeneratorPresetButtonsAdder adder) noexcept;
NuSignalGeneratorPresetButtonsAdder NuGetSignalGeneratorPresetButtonsAdder() noexcept;

// What the control loader makes for "signalgeneratoreditor": an editor of
// its own default generator, empty id, style code 0, columns option 0.
NuControl* NuCreateSignalGeneratorEditor(NuControl* parent);

// The shape position, shown as the mix of its two neighbouring factory
// shapes ("60% Harmonics, 40% More harmonics").
class NuSignalGeneratorShapeValue : public NuValueStepDouble {
public:
    using NuValueStepDouble::NuValueStepDouble;
    NuString ValueToText() const override;
    NuContentDataRef GetContentAt(double position) const override;
};

class NuSignalGeneratorEditor : public NuControl, public NuSpecialParameterEditor {
public:
    using NotifyEvent = NuEvent<NuOnNotifyParams, NuHandlerNoAdditionals>;
    using ItemEvent = NuEvent<NuOnItemParams<int>, NuHandlerNoAdditionals>;
    using HarmonicsGraph = NuBarGraph<NuBarGraphArrayWithCountBase<float, 256>>;

    NuSignalGeneratorEditor(NuControl* parent, const NuString& id, const NuSignalGeneratorReference& reference,
                            uint32_t styleCode = 0, int32_t columns = 0);
    // Leaves the special parameter adapters first: their listeners are
    // disconnected and the editor slot they reach it through is emptied.
    ~NuSignalGeneratorEditor() override;

    // "type" names a factory shape, which becomes the shape position; an
    // unknown name throws "Invalid caption type identifier to parse ({0}).".
    void LoadFromXml(const NuXMLItem& item) override;
    void Actualise() override;
    void GetHelpText(NuXMLItem& item) override;
    bool HasTypeHelp() override { return true; }
    uint8_t GetStretchDirections() override { return 3; }
    void Layout() override;
    // The generator goes into and comes from the child "value". A damaged
    // one throws and leaves the generator as it was.
    bool SaveState(NuXMLItem& element) override;
    void LoadState(const NuXMLItem& element) override;

    void ConnectChanges(ChangeListener* listener) override;
    void DisconnectChanges(ChangeListener* listener) override;
    void Actualize() override { Actualise(); }
    bool HasPart(int32_t part) override;
    void LayoutPart(int32_t part) override;
    // Where the adapters find this editor; cleared by the destructor when it
    // still points here. Not owned.
    void SetEditorSlot(NuSpecialParameterEditor** slot) noexcept { editorSlot_ = slot; }

    NuSignalGenerator& GetGenerator() const noexcept { return *generator_; }
    uint32_t GetStyleCode() const noexcept { return styleCode_; }
    NuContainer* GetPage(int32_t mode) const noexcept { return mode == 0 || mode == 1 ? pages_[mode] : nullptr; }
    NuButton* GetModeButton(int32_t mode) const noexcept {
        return mode == 0 || mode == 1 ? modeButtons_[mode] : nullptr;
    }
    NuButton* GetConvertButton() const noexcept { return convert_; }
    NuButton* GetRandomButton() const noexcept { return random_; }
    NuSignalGeneratorViewer* GetViewer() const noexcept { return viewer_; }
    // The four value rows, made by the style code: trackers (0, 1) or value
    // buttons (2).
    NuControlValue* GetRow(int32_t index) const noexcept {
        return index >= 0 && index < 4 ? rows_[index] : nullptr;
    }
    NuTracker* GetCountTracker() const noexcept { return countTracker_; }
    NuSignalGeneratorShapeValue& GetShapeValue() noexcept { return shape_; }
    NuButton* GetGeneratorButton() const noexcept { return generatorButton_; }
    // 0 the magnitudes, 1 the phases.
    NuGraphEditor* GetHarmonicsEditor(int32_t index) const noexcept {
        return index == 0 || index == 1 ? harmonicsEditors_[index] : nullptr;
    }
    HarmonicsGraph& GetHarmonicsGraph(int32_t index) noexcept { return index == 0 ? magnitudes_ : phases_; }
    const NuAxisRendererList& GetHarmonicLabels() const noexcept { return harmonicLabels_; }
    // The mode buttons' pictures (0 shape, 1 harmonics), from the style.
    const NuAlphaMask& GetGlyph(int32_t mode) const noexcept { return glyphs_[mode == 1 ? 1 : 0]; }

    void OnModeButton(NuOnClickParams* params);
    void UpdateModeControls();
    void OnConvertToHarmonics();
    // Recomputes the edited generator's table, repaints and notifies.
    void RecomputeAndNotify();
    // Copies the shape position, the custom shape and step depths and the
    // smoothness into the generator, then as RecomputeAndNotify.
    void ApplyViewerSettings();
    void OnValuesChange() { ApplyViewerSettings(); }
    // A bar of the magnitudes or phases graph changed.
    void OnHarmonicsChange() { RecomputeAndNotify(); }
    void OnHarmonicsCountChange();
    void UpdateHarmonicLabels();
    void OnRandomize();
    // A harmonic tracker of the advanced window with user value tag: an
    // even tag is harmonic tag / 2's level (item event 3), an odd one its
    // phase (item event 4), raised at once.
    void OnAdvancedHarmonicChange(int32_t tag);
    // A preset was loaded into the generator.
    void OnPresetChange();

    // The signal-type menu (a right click on the viewer): the sixteen
    // factory shapes with their pictures, "Presets" (100) and "Randomize"
    // (101), shown modeless; the choice arrives when it closes. The editor
    // keeps the last menu until the next one or its end.
    void ShowSignalTypeMenu();
    // The entries of that menu (the previews drawn at the first call).
    void FillSignalTypeMenu(NuMenu& menu);
    void OnSignalTypeMenu();
    NuMenu* GetSignalTypeMenu() const noexcept { return typeMenu_.get(); }
    const NuBitmap* GetShapePreview(int32_t index) const noexcept {
        return index >= 0 && index < 16 ? previews_[index].get() : nullptr;
    }
    int32_t GetPreviewsDrawn() const noexcept { return previewsDrawn_; }

    // --- Owned windows: the advanced settings, step sequencer and
    // harmonics generator windows, one slot each. Opening a window again
    // deletes the one in its slot; the destructor deletes all three.
    struct OwnedWindow {
        NuWindow* window = nullptr;
        bool owned = true;
    };
    enum WindowSlot : int32_t { kAdvancedSlot = 0, kStepSequencerSlot = 1, kHarmonicsSlot = 2 };
    void OnAdvanced();
    void OnHarmonicsGenerator();
    // A harmonic tracker of the advanced window changed: its tag-0 number v
    // gives index v / 2, raised at once as item event 4 (phase) when v is
    // odd and item event 3 (level) when even; then recomputes and notifies.
    void OnAdvancedButton(NuOnNotifyParams* params);
    void RelayoutAdvancedWindow();
    void RelayoutStepSequencerWindow();
    void RelayoutHarmonicsWindow();
    NuWindow* GetOwnedWindow(int32_t slot) const noexcept {
        return slot >= 0 && slot < 3 ? ownedWindows_[slot].window : nullptr;
    }
    NuButton* GetAdvancedButton() const noexcept { return advanced_; }

    // --- The rows' edit windows. The custom shape window runs modally over
    // the editor on the generator's envelope (OK recomputes; Cancel has put
    // the envelope back). The step sequencer window goes into its slot and
    // edits the generator's steps and step types live, the host hearing
    // each step on item events 1 and 2.
    void AddEnvelopeDepthRow(NuControl* parent, NuLayout* layout);
    void AddStepSequencerRow(NuControl* parent, NuLayout* layout, int32_t kind);
    void OnEditShape();
    NuStepSequencerEditor* OnEditStepSequencer();
    // The two windows as the handlers build them, connected, not yet shown.
    std::unique_ptr<NuEnvelopeEditor> MakeShapeWindow();
    std::unique_ptr<NuStepSequencerEditor> MakeStepSequencerWindow();
    // 0 the custom shape row's, 1 the step sequencer row's.
    NuButton* GetEditButton(int32_t row) const noexcept { return row == 0 || row == 1 ? editButtons_[row] : nullptr; }
    NuContainer* GetTrackers() const noexcept { return trackers_; }
    // --- End of owned windows.

    // Forwarding events (see the adapters: notify 1 the value rows, notify 2
    // the viewer, notify 3 the shape transformations, notify 4 the custom
    // shape, notify 5 Randomize and the harmonics generator; items 1 and 2
    // the steps, 3 and 4 the shape harmonics, 5 and 6 the harmonic bars).
    NotifyEvent notifyEvents[5];
    ItemEvent itemEvents[6];

private:
    void OnNotify1(NuOnNotifyParams*) { Tell(kNuGeneratorEventMain, 0); }
    void OnNotify2(NuOnNotifyParams*) { Tell(kNuGeneratorEventTransformationPhase, 0); }
    void OnNotify3(NuOnNotifyParams*) { Tell(kNuGeneratorEventTransformations, 0); }
    void OnNotify5(NuOnNotifyParams*) { Tell(kNuGeneratorEventGeneratorSettings, 0); }
    void OnItem1(NuOnItemParams<int>* p) { Tell(kNuGeneratorEventStepValue, p->item); }
    void OnItem2(NuOnItemParams<int>* p) { Tell(kNuGeneratorEventStepType, p->item); }
    void OnItem3(NuOnItemParams<int>* p) { Tell(kNuGeneratorEventShapeHarmonicLevel, p->item); }
    void OnItem4(NuOnItemParams<int>* p) { Tell(kNuGeneratorEventShapeHarmonicPhase, p->item); }
    void OnItem5(NuOnItemParams<int>* p) { Tell(kNuGeneratorEventHarmonicLevel, p->item); }
    void OnItem6(NuOnItemParams<int>* p) { Tell(kNuGeneratorEventHarmonicPhase, p->item); }
    void OnViewerChange(NuOnNotifyParams* params);
    void OnMagnitudeBar(NuOnItemParams<int>* params);
    void OnPhaseBar(NuOnItemParams<int>* params);
    void ForwardItem(int32_t event, int32_t index, void* sender);
    void LoadGlyphs();
    NuContentDataRef ModeContent(int32_t mode);
    void OnRowChange(NuOnNotifyParams* params);
    void OnShapeWindowChange(NuOnNotifyParams* params);
    void OnEditStepsClick() { OnEditStepSequencer(); }
    NuButton* AddEditButton(NuControl* parent, NuLayout* layout, const char* help);
    void Tell(int32_t event, int32_t index);
    NuControlValue* AddRow(NuControl* page, int32_t kind, const char* id, const char* caption, NuValue* value);
    void LoadValues();

    uint32_t styleCode_;
    NuAlphaMask glyphs_[2];
    NuStyle* glyphStyle_ = nullptr;
    int32_t glyphScale_ = -1;
    NuSignalGenerator own_;
    NuSignalGenerator* generator_;
    NuContainer* pages_[2] = {};
    NuButton* modeButtons_[2] = {};
    NuButton* convert_ = nullptr;
    NuButton* random_ = nullptr;
    NuSignalGeneratorViewer* viewer_ = nullptr;
    NuControlValue* rows_[4] = {};
    NuTracker* countTracker_ = nullptr;
    NuButton* generatorButton_ = nullptr;
    NuGraphEditor* harmonicsEditors_[2] = {};
    HarmonicsGraph magnitudes_;
    HarmonicsGraph phases_;
    NuAxisRendererList harmonicLabels_;
    NuAxisRendererPercents percentLabels_;
    NuSpecialParameterEditor** editorSlot_ = nullptr;
    NuSignalGeneratorShapeValue shape_;
    NuValuePercents envelopeDepth_;
    NuValuePercents stepDepth_;
    NuValuePercents smoothness_;
    NuValueNumber<int, int, 1, 0> count_;
    std::vector<ChangeListener*> listeners_;
    // Owned windows.
    void ReplaceOwnedWindow(int32_t slot, NuWindow* window);
    void DeleteOwnedWindows() noexcept;
    OwnedWindow ownedWindows_[3];
    NuButton* advanced_ = nullptr;
    NuContainer* trackers_ = nullptr;
    NuButton* editButtons_[2] = {};
    NuStepSequencerChangeOwner steps_;
    NuEnvelopeEditor* shapeWindow_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::unique_ptr<NuMenu> typeMenu_;
    // Drawn at the first menu, in its style, and kept.
    std::unique_ptr<NuBitmap> previews_[16];
    int32_t previewsDrawn_ = 0;
};

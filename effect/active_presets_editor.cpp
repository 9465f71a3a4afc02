#include <cmath>
#include <cstdint>

#include "core/content_data.h"
#include "core/exception.h"
#include "core/locale.h"
#include "core/module.h"
#include "effect/audio_effect_plugin_to_audio_plugin_adapter.h"
#include "effect/multi_parameter_buttons.h"
#include "ui/composite/peak_meter.h"
#include "ui/controls/button.h"
#include "ui/controls/container.h"
#include "ui/controls/knob.h"
#include "ui/controls/panel.h"
#include "ui/controls/selector.h"
#include "ui/controls/static.h"
#include "ui/style/stml.h"
#include "ui/values/enum_names.h"
#include "ui/values/unit_values.h"
#include "ui/window/caption_button.h"
#include "ui/window/control.h"
#include "ui/window/layout.h"
#include "ui/window/spacer.h"
#include "ui/window/window.h"

// The full editions' first screen: the active presets panel (edit button,
// selector, the named multiparameters' controls, the meters) over the same
// area as the full editor, one of them shown by the edit flag.

using Layer = NuAudioEffectPluginToAudioPluginAdapter;

namespace {

constexpr uint8_t kSingleLine = 24;
constexpr int32_t kStyleFontBold = 1;
constexpr int32_t kMultiParameterKey = 0;
constexpr int32_t kGroupCaption = 1;

const char* const kMetersHelp =
    "<name>Meters panel</name> contains a powerful metering system for up to 8 surround channels. The meter always "
    "shows actual channels being processed, thus in M/S mode, it shows mono and stereo channels. Each of the meters "
    "contains a box with maximum value. Click on the box to reset the value. <p><value>In</value> shows an input "
    "peak meter. <p><value>Out</value> shows an output peak meter. It is recommended to keep the output below 0dB.";
const char* const kNoEditorText =
    "<l1>No editor available</l1><p>There are no named multiparameters, therefore there are no controls here.<p>"
    "Switch to the edit mode to define some.";

NuContentDataRef Markup(const NuString& text) {
    auto* document = new NuSTML();
    document->SetText(text);
    return NuContentData::CreateFromSTML(document);
}

NuContentDataRef EditContent() {
    return NuContentData::CreateShared(NuTranslate(NuString("Edit")), static_cast<uint32_t>(kStdIconProcess), 1);
}

NuSpacer* MakeSpacer(NuControl* parent, const char* id, int32_t size) {
    return new NuSpacer(parent, NuString(id), size, size);
}

int32_t CompareGroups(const NuString& a, const NuString& b) {
    return NuGlobalLocale.CompareNoCase(a, 0, b, 0, 2147483647);
}

// A switch shows on while its ramp goes up, or once it is past halfway.
bool SwitchIsOn(const NuMultiParameter& multiParameter) {
    if (multiParameter.IsRampRunning())
        return multiParameter.GetRampDirection() > 0.0;
    return multiParameter.GetRampPosition() >= 0.5;
}

NuContainer* NewRow(NuControl* parent, NuLayoutVertical& column) {
    auto* row = new NuContainer(parent, NuString(), false);
    new NuLayoutHorizontal(row);
    column.AddControl(row);
    return row;
}

NuLayout& RowLayout(NuControl& row) { return *row.GetLayoutAt(0); }

}  // namespace

void Layer::SortMultiParametersByGroup(NuArray<NuMultiParameter*>& list) {
    const int32_t count = list.GetCount();
    if (count < 2)
        return;
    const auto swapIfAfter = [&](int32_t i) {
        if (CompareGroups(list[i]->GetGroup(), list[i + 1]->GetGroup()) <= 0)
            return false;
        NuMultiParameter* held = list[i];
        list[i] = list[i + 1];
        list[i + 1] = held;
        return true;
    };
    for (;;) {
        bool swapped = false;
        for (int32_t i = 0; i + 1 < count; ++i)
            swapped = swapIfAfter(i) || swapped;
        if (!swapped)
            return;
        swapped = false;
        for (int32_t i = count - 2; i >= 0; --i)
            swapped = swapIfAfter(i) || swapped;
        if (!swapped)
            return;
    }
}

NuControl* Layer::CreateActivePresetsEditor(NuControl& editor) {
    if (activePresets_.GetCount() == 0)
        return nullptr;
    auto* views = new NuLayoutSwitch(&editor);
    auto* panel = new NuContainer(&editor, NuString("ActivePresets"), false);
    auto* full = new NuContainer(&editor, NuString("ActivePresetsEditor"), false);
    views->AddControl(panel);
    views->AddControl(full);
    activePresetsPanel_ = panel;
    fullEditorPanel_ = full;

    auto* caption = new NuCaptionButton(NuString("EditButton"), EditContent(), false, &activePresetsEdit_);
    caption->SetButtonFlags(static_cast<uint8_t>(caption->GetButtonFlags() | NuCaptionButton::kSwitching |
                                                 NuCaptionButton::kGapBefore));
    caption->click.AddMethodHandler(this, &Layer::OnActivePresetsEditChange);
    NuModule* module = NuGetModuleInstance();
    caption->SetText(module != nullptr ? module->LoadDocumentation(NuString("FActivePresets")) : NuString());
    editor.AddStateObject(caption);
    editCaptionButton_ = caption;

    auto* left = new NuLayoutLeft(panel);
    auto* edit = new NuButton(panel, NuString("Edit"), EditContent());
    edit->SetLayoutRatio(edit->GetLayoutRatioX(), 0);
    edit->SetSwitchable(true);
    edit->SetSwitched(activePresetsEdit_ != 0);
    edit->click.AddMethodHandler(this, &Layer::OnActivePresetsEditButtonClick);
    left->AddControl(edit);
    editButton_ = edit;

    auto* selector = new NuSelector(panel, NuString("Selector"));
    selector->SetFont(kStyleFontBold);
    // The entries are stacked down the left column.
    selector->SetVertical(true);
    selector->SetLayoutRatio(0, selector->GetLayoutRatioY());
    selector->SetMinClientSize(100, selector->GetMinClientHeight());
    for (int32_t i = 0; i < activePresets_.GetCount(); ++i) {
        NuString text("<center>");
        if (activePresets_[i] != nullptr)
            text += activePresets_[i]->name;
        selector->AddItem(Markup(text));
    }
    selector->Select(NuBindable<int32_t>::Bind(&currentActivePreset_), false);
    selector->notify.AddMethodHandler(this, &Layer::OnActivePresetSelect);
    left->AddControl(selector);
    activePresetSelector_ = selector;

    new NuLayoutOccupyBorder(panel, 10, 10, 10, 10);
    BuildMetersPanel(*panel);

    auto* controls = new NuContainer(panel, NuString("Editors"), false);
    panel->SetClientControl(controls);
    activePresetControls_ = controls;

    ApplyActivePresetsEditMode();
    return full;
}

void Layer::BuildMetersPanel(NuControl& panel) {
    if (!meters_)
        return;
    auto* meters = new NuControl(&panel, NuString("Meters"));
    meters->SetControlType(kControlTypeNoBackground);
    meters->SetLayoutRatio(0, meters->GetLayoutRatioY());
    meters->SetHelp(NuTranslate(NuString(kMetersHelp)));
    new NuLayoutOccupyBorder(meters, 0, 0, 0, 4);
    (new NuLayoutRight(&panel))->AddControl(meters);
    auto* row = new NuLayoutHorizontal(meters);

    NuPeakMeter::SharedState& state = meters_->feeds.state;
    const auto addMeter = [&](NuPeakMeter::Item* meter, int32_t slot) {
        meter->SetSharedState(&state, slot);
        meter->SetChannelCount(meters_->channelCount.load(std::memory_order_relaxed));
        meter->SetSampleRate(&meterSampleRate_);
        meter->UpdateChannels();
        row->AddControl(meter);
    };
    if (productMeter_) {
        row->AddControl(NuPeakMeter::CreateAxisdBLogarithmic(&state, meters, false, false, -20.0, 0.0, 5));
        auto* reduction = new NuPeakMeter::GainReductionMeterLogarithmic(meters, NuString("R"), 1);
        reduction->SetFloor(-20.0);
        addMeter(reduction, kProductMeterKind);
        row->AddControl(MakeSpacer(meters, "Spacer", 2));
    }
    row->AddControl(new NuPeakMeter::AxisdB(meters, false, false));
    addMeter(new NuPeakMeter::PeakMeter(meters, NuString("In")), kInputMeter);
    row->AddControl(MakeSpacer(meters, "Spacer", 2));
    if (NuAudioPlugin::GetInputBusCount() == 2) {
        addMeter(new NuPeakMeter::PeakMeter(meters, NuString("Side")), kSideChainMeter);
        row->AddControl(MakeSpacer(meters, "Spacer", 2));
    }
    addMeter(new NuPeakMeter::PeakMeter(meters, NuString("Out")), kOutputMeter);
    if (!productMeter_)
        row->AddControl(new NuPeakMeter::AxisdB(meters, false, true));

    metersPanel_ = meters;
    SetUpMeterChannels();
    meters_->invalidator.SetControl(meters);
}

void Layer::OnMetersRepaint() {
    if (!meters_ || metersPanel_ == nullptr)
        return;
    NuGuardBoundary("NuAudioEffectPluginToAudioPluginLayer::OnMetersRepaint", [&]() {
        for (NuPeakMeter::Item* meter : meters_->feeds.state.meters)
            if (meter != nullptr)
                meter->UpdateDisplay();
    });
}

void Layer::ApplyActivePresetsEditMode() {
    if (activePresetsPanel_ == nullptr)
        return;
    const bool edit = activePresetsEdit_ != 0;
    fullEditorPanel_->SetVisible(edit);
    activePresetsPanel_->SetVisible(!edit);
    if (editButton_ != nullptr)
        static_cast<NuButton*>(editButton_)->SetSwitched(edit);
    activePresetsPanel_->GetRoot().Relayout();
    if (!edit)
        BuildActivePresetControls();
}

void Layer::ActualiseActivePresetSelector() {
    if (activePresetSelector_ != nullptr)
        activePresetSelector_->Actualise();
}

void Layer::OnActivePresetsEditButtonClick() {
    if (editButton_ == nullptr)
        return;
    activePresetsEdit_ = static_cast<NuButton*>(editButton_)->IsSwitched() ? 1 : 0;
    OnActivePresetsEditChange();
}

void Layer::OnActivePresetsEditChange() {
    NuGuardBoundary("NuAudioEffectPluginToAudioPluginLayer::OnActivePresetsEditChange", [&]() {
        if (activePresetsPanel_ == nullptr)
            return;
        ApplyActivePresetsEditMode();
        activePresetsPanel_->GetRoot().Relayout();
    });
}

void Layer::OnActivePresetSelect() { LoadActivePreset(); }

void Layer::BuildActivePresetControls() {
    NuControl* controls = activePresetControls_;
    if (controls == nullptr)
        return;
    for (int32_t i = 0; i < kMultiParameterCount; ++i) {
        activePresetKnobs_[i] = nullptr;
        activePresetSwitches_[i] = nullptr;
        SetPresetEditorControls(i, nullptr, nullptr);
    }
    NuArray<NuMultiParameter*> shown;
    for (NuMultiParameter* multiParameter : multiParameters_)
        if (multiParameter != nullptr && !multiParameter->GetName().IsEmpty() &&
            multiParameter->GetName().GetChar(0) != u'*')
            shown.Append(multiParameter);
    SortMultiParametersByGroup(shown);
    // Also drops the client control and the layouts.
    controls->DestroyChildren(0);

    if (shown.GetCount() == 0) {
        auto* text = new NuStatic(controls, NuString("NoEditor"), Markup(NuTranslate(NuString(kNoEditorText))));
        controls->SetClientControl(text);
    } else {
        auto* column = new NuLayoutVertical(controls);
        NuLayoutVertical* current = column;
        NuControl* rowParent = controls;
        NuContainer* row = NewRow(controls, *column);
        const int32_t perRow = static_cast<int32_t>(std::ceil(std::sqrt(static_cast<double>(shown.GetCount()))));
        NuString group;
        int32_t inRow = 0;
        bool rowFull = false;
        for (int32_t k = 0; k < shown.GetCount(); ++k) {
            NuMultiParameter& multiParameter = *shown[k];
            if (CompareGroups(multiParameter.GetGroup(), group) != 0) {
                if (k == 0) {
                    column->RemoveControl(row);
                    delete row;
                    row = nullptr;
                } else {
                    column->AddControl(MakeSpacer(controls, "spacer", 8));
                }
                auto* framed = new NuPanel(controls, multiParameter.GetGroup(), true);
                framed->SetCaption(multiParameter.GetGroup(), kGroupCaption);
                column->AddControl(framed);
                current = new NuLayoutVertical(framed);
                rowParent = framed;
                group = multiParameter.GetGroup();
                rowFull = true;
            }
            if (rowFull || inRow >= perRow) {
                row = NewRow(rowParent, *current);
                inRow = 0;
                rowFull = false;
            }
            RowLayout(*row).AddControl(BuildMultiParameterControl(*row, multiParameter));
            ++inRow;
        }
    }
    if (NuWindow* window = activePresetsPanel_->GetWindow())
        window->ComputeMinimalSizes();
    activePresetsPanel_->GetRoot().Relayout();
}

NuControl* Layer::BuildMultiParameterControl(NuControl& row, NuMultiParameter& multiParameter) {
    const NuString& name = multiParameter.GetName();
    const int32_t index = multiParameter.GetIndex();
    const int32_t mode = multiParameter.GetMode();
    auto* holder = new NuContainer(&row, name, false);
    holder->GetAttachedData().SetInteger(kMultiParameterKey, index);
    holder->SetHelp(multiParameter.GetInfo());
    if (mode == kMultiParameterSwitch || mode == kMultiParameterTrigger) {
        auto* button = new NuButton(holder, name, NuContentData::CreateFromString(name, kSingleLine));
        button->SetMinClientSize(120, 80);
        button->SetLayoutRatio(0, 0);
        button->SetSwitchable(true);
        button->SetSwitched(mode == kMultiParameterSwitch && SwitchIsOn(multiParameter));
        button->GetAttachedData().SetInteger(kMultiParameterKey, index);
        button->SetHelp(multiParameter.GetInfo());
        holder->SetClientControl(button);
        button->click.AddMethodHandler(this, &Layer::OnMultiParameterSwitchClick);
        activePresetSwitches_[index] = button;
        SetPresetEditorControls(index, nullptr, button);
        return holder;
    }
    // The multiparameter's own value, as its slider in the full editor has.
    NuValue* value = NuCreateMultiParameterValue(multiParameter);
    value->SetName(NuString("value"));
    auto* inner = new NuContainer(holder, name, false);
    inner->SetLayoutRatio(0, 0);
    holder->SetClientControl(inner);
    auto* stack = new NuLayoutVertical(inner);
    auto* label = new NuStatic(inner, NuString("Label"), NuContentData::CreateFromString(name, kSingleLine));
    label->SetLayoutRatio(label->GetLayoutRatioX(), 0);
    stack->AddControl(label);
    auto* knob = new NuRotator(inner, name, value, true);
    knob->GetAttachedData().SetInteger(kMultiParameterKey, index);
    knob->SetHelp(multiParameter.GetInfo());
    stack->AddControl(knob);
    knob->notify.AddMethodHandler(this, &Layer::OnMultiParameterKnobChange);
    activePresetKnobs_[index] = knob;
    SetPresetEditorControls(index, knob, nullptr);
    return holder;
}

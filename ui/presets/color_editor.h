#pragma once
// The colour editor: a colour field with its component bar, channel and
// hue/saturation/value sliders, a hexadecimal edit, 16 swatches, clipboard
// copy and paste, and presets of category "nucolor". It sits with the
// preset windows because it carries a preset bar.

#include <cstdint>
#include <memory>

#include "core/color.h"
#include "presets/preset_manager.h"
#include "ui/controls/color_button.h"
#include "ui/controls/color_editor_field.h"
#include "ui/controls/panel.h"
#include "ui/values/value_number.h"
#include "ui/window/window.h"

class NuCheckBox;
class NuCheckBoxGroup;
class NuContentData;
class NuEdit;
class NuLayout;
class NuTracker;
class NuXMLItem;

class NuColorEditor : public NuPanel {
public:
    // captionHost: the control whose caption shows the copy, paste, Random
    // and preset buttons (null: the editor's own).
    NuColorEditor(NuControl* parent, const NuString& identifier, const NuColorBinding& colour,
                  NuControl* captionHost = nullptr);
    ~NuColorEditor() override;

    void LoadFromXml(const NuXMLItem& item) override;                // 1
    void GetMinimalSize(int32_t& width, int32_t& height) override;    // 2
    void PaintContent(NuDrawer& drawer) override;                     // 13
    bool SaveState(NuXMLItem& element) override;
    void LoadState(const NuXMLItem& element) override;

    // The one operation that changes the colour; pushToField also moves the
    // field and renders both its bitmaps.
    void SetColor(const NuColorBinding& colour, bool pushToField);
    // The four channel values as a colour.
    NuColor GetColor();

    NuColorEditorField* GetField() const noexcept { return field_; }
    NuEdit* GetHexEdit() const noexcept { return hex_; }
    // 0-3 red, green, blue, alpha; 4-6 hue, saturation, value.
    NuTracker* GetSlider(int32_t index) const noexcept { return sliders_[index]; }
    int32_t GetSliderValue(int32_t index) const noexcept {
        return index < 4 ? components_[index].GetValue() : hsv_[index - 4].GetValue();
    }
    NuColorButton* GetSwatch(int32_t index) const noexcept { return swatches_[index]; }
    NuCheckBox* GetModeBox(int32_t index) const noexcept { return modeBoxes_[index]; }
    NuPresetManagerT<NuColorEditor>& GetPresetManager() noexcept { return presets_; }

    // The 16 standard swatches, as RRGGBB.
    static const NuColor& GetStandardSwatch(int32_t index) noexcept;

    // --- Clipboard: a UTF-8 document with one element "NuColor" whose text
    // is the colour text, under "KorvellColor".
    void OnCopy();
    void OnPaste();
    // The colour the clipboard holds; false (colour untouched) when it
    // holds no colour document.
    static bool ReadClipboardColor(NuColor& colour);

    // --- Presets of category "nucolor": attribute "value".
    void StoreColor(NuXMLItem& element);
    bool LoadColor(NuXMLItem& element);
    bool GetPresetContent(NuXMLItem& element, NuContentData& content, NuControl* window);

    // --- Handlers.
    void OnComponentChange();
    void OnHSVChange();
    void OnSwatchClick(NuOnClickParams* params);
    void OnHexChange();
    void OnFieldChange();
    void OnModeChange();
    void OnEditorNotify(NuOnNotifyParams* params);

private:
    NuERWLock* GuiLock() noexcept;
    int32_t CheckedMode() const noexcept;
    NuTracker* AddSlider(NuLayout& grid, const NuString& name, NuValueInt& value,
                         void (NuColorEditor::*onChange)());

    NuValueInt components_[4];
    NuValueInt hsv_[4];
    NuColorHolder colour_;
    NuColorEditorField* field_ = nullptr;
    NuCheckBoxGroup* modeGroup_ = nullptr;
    NuCheckBox* modeBoxes_[3] = {};
    NuPresetManagerT<NuColorEditor> presets_;
    NuTracker* sliders_[7] = {};
    NuColorButton* swatches_[16] = {};
    NuEdit* hex_ = nullptr;
};

template <>
struct NuPresetOperations<NuColorEditor> {
    static bool GetContent(NuColorEditor& object, NuXMLItem& element, NuContentData& content, NuControl* window) {
        return object.GetPresetContent(element, content, window);
    }
    static bool Save(NuColorEditor& object, NuXMLItem& element, int32_t presetCount, NuControl* owner,
                     bool doNotAsk);
    static bool Load(NuColorEditor& object, NuXMLItem& element, NuControl*) { return object.LoadColor(element); }
    static bool ApplyRandom(NuColorEditor& object, NuXMLItem& result, NuControl*) { return object.LoadColor(result); }
};

// The select button: a click opens the editor in the modal "Select a
// color" window; the button follows the editing live and keeps the result
// after OK, the old colour otherwise. It lives with the editor it opens.
class NuColorSelectButton : public NuColorButton {
public:
    NuColorSelectButton(NuControl* parent, const NuString& identifier, const NuColorBinding& colour);
    ~NuColorSelectButton() override;

    void OnClick(int32_t x, int32_t y) override;
    void OnEditorChange(NuOnNotifyParams* params);

    // The "Select a color" window, laid out and not shown: a colour editor
    // of its own (editor) showing the colour, with the OK/Cancel bar. The
    // editor sits in a window because only a window can be made one.
    static std::unique_ptr<NuWindow> MakeSelectionWindow(NuWindow* owner, const NuString& identifier,
                                                          const NuColor& colour, NuColorEditor*& editor);

private:
    NuColorEditor* liveEditor_ = nullptr;
};

// Lets descriptions name "coloreditor" and "colorselectbutton". Idempotent.
void NuAddColorControlCreators() noexcept;

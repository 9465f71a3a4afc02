/*
 * Lets the user edit a colour through channel sliders, hue, saturation and value sliders, a field,
 * hex text, swatches, the clipboard and presets. Each of these inputs ends in
 * NuColorEditor::SetColor, which writes the bound colour and brings the other views in line, and
 * the handlers of user edits then call NotifyChange. The four channel values are what GetColor
 * reads; the three HSV values are kept beside them. The select button runs such an editor in a
 * modal window, follows its edits live and at the end keeps the result or puts the old colour
 * back.
 */
#include "ui/presets/color_editor.h"

#include <memory>

#include "core/clipboard.h"
#include "core/color_hsv.h"
#include "core/content_data.h"
#include "core/erw_lock.h"
#include "core/exception.h"
#include "io/memory_stream.h"
#include "io/xml_item.h"
#include "ui/composite/control_loader.h"
#include "ui/controls/check_box.h"
#include "ui/controls/edit.h"
#include "ui/controls/static.h"
#include "ui/controls/tracker.h"
#include "ui/draw/drawer.h"
#include "ui/graphics/bitmap.h"
#include "ui/graphics/color_op.h"
#include "ui/presets/preset_bar.h"
#include "ui/window/caption_button.h"
#include "ui/window/layout.h"
#include "ui/window/style.h"
#include "ui/values/enum_names.h"
#include "ui/window/window.h"

namespace {

// Descriptions name the colour controls; each keeps its own colour.
void AddColorControlCreators(NuControlLoaderRegistry& registry) {
    using C = NuControl*;
    registry.AddCreator(NuMakeControlCreator("coloreditor", [](C p) -> C {
        return new NuColorEditor(p, NuString(), NuColorBinding::Own());
    }));
    registry.AddCreator(NuMakeControlCreator("colorselectbutton", [](C p) -> C {
        return new NuColorSelectButton(p, NuString(), NuColorBinding::Own());
    }));
}

constexpr int32_t kStdIconCopy = 36;
constexpr int32_t kStdIconPaste = 37;

// The order is that of components_ and of the first four sliders. The names serve both as control
// identifiers and as the text given to NuTranslate.
const char* const kChannelNames[4] = {"Red", "Green", "Blue", "Alpha"};
// The order is that of hsv_, of sliders 4 to 6 and of the mode boxes, whose position is the
// field's mode number.
const char* const kComponentNames[3] = {"Hue", "Saturation", "Value"};

// NuColor lists blue first, then green, red and alpha, so the lowest byte goes first: 0xFF0000
// becomes blue 0, green 0, red 255, with alpha fixed at 255.
NuColor Rgb(uint32_t rgb) noexcept {
    return NuColor{uint8_t(rgb), uint8_t(rgb >> 8), uint8_t(rgb >> 16), 255};
}

void SetupComponent(NuValueInt& value) {
    value.SetRange(0, 255);
    value.SetIncrement(1);
    value.SetDefault(128);
    value.SetValue(255);
}

// A content holding its own bitmap.
void GiveBitmap(NuContentData& content, NuBitmap* bitmap) {
    content.SetAttachedObject(bitmap, true);
    content.SetImage(bitmap);
}

}  // namespace

// The mask keeps any index inside the table: 16 gives the first swatch again and -1 the last. The
// table is static, so the reference stays valid after the call.
const NuColor& NuColorEditor::GetStandardSwatch(int32_t index) noexcept {
    static const NuColor swatches[16] = {
        Rgb(0x808080), Rgb(0xFF0000), Rgb(0xFFFF00), Rgb(0x00FF00), Rgb(0x00FFFF), Rgb(0x0000FF),
        Rgb(0xFF00FF), Rgb(0xFFFFFF), Rgb(0x000000), Rgb(0x800000), Rgb(0x808000), Rgb(0x008000),
        Rgb(0x008080), Rgb(0x000080), Rgb(0x800080), Rgb(0x404040)};
    return swatches[index & 15];
}

NuColorEditor::NuColorEditor(NuControl* parent, const NuString& identifier, const NuColorBinding& colour,
                             NuControl* captionHost)
    : NuPanel(parent, identifier, false) {
    // Copy, paste, the random button and the preset bar go to the caption host, or to the editor
    // itself without one. Their handlers belong to the editor either way.
    NuControl& host = captionHost != nullptr ? *captionHost : *this;
    for (NuValueInt& value : components_)
        SetupComponent(value);
    for (NuValueInt& value : hsv_)
        SetupComponent(value);
    colour_.Apply(colour);
    presets_.SetCategory(NuString("nucolor"));
    presets_.SetOwner(this);
    presets_.SetEditorControl(this);

    auto* copy = new NuCaptionButton(NuString("copy"), NuContentData::CreateFromIcon(kStdIconCopy, 0), false);
    host.AddStateObject(copy);
    copy->click.AddMethodHandler(this, &NuColorEditor::OnCopy);
    auto* paste = new NuCaptionButton(NuString("paste"), NuContentData::CreateFromIcon(kStdIconPaste, 0), false);
    host.AddStateObject(paste);
    paste->click.AddMethodHandler(this, &NuColorEditor::OnPaste);
    presets_.CreateRandomButton(&host);
    presets_.CreatePresetBar(&host, true, false);
    notify.AddMethodHandler(this, &NuColorEditor::OnEditorNotify);

    auto* swatchGrid = new NuLayoutGrid(this, 8, 0);
    for (int32_t i = 0; i < 16; ++i) {
        swatches_[i] = new NuColorButton(this, NuString(), NuColorBinding::Value(GetStandardSwatch(i)));
        swatchGrid->AddControl(swatches_[i]);
        swatches_[i]->click.AddMethodHandler(this, &NuColorEditor::OnSwatchClick);
    }

    // Made before the mode boxes, because their initial check marks are read from the field's
    // mode.
    field_ = new NuColorEditorField(this, NuString("field"));
    field_->notify.AddMethodHandler(this, &NuColorEditor::OnFieldChange);
    (new NuLayoutLeft(this))->AddControl(field_);

    auto* grid = new NuLayoutGrid(this, 2, 0);
    for (int32_t i = 0; i < 4; ++i) {
        const NuString name(kChannelNames[i]);
        auto* label = new NuStatic(this, NuString::Concat(name, NuString("label")),
                                   NuContentData::CreateFromString(NuTranslate(name), 0));
        label->SetControlType(NuStatic::kControlTypeStatic);
        grid->AddControl(label);
        sliders_[i] = AddSlider(*grid, name, components_[i], &NuColorEditor::OnComponentChange);
    }
    modeGroup_ = new NuCheckBoxGroup();
    for (int32_t i = 0; i < 3; ++i) {
        const NuString name(kComponentNames[i]);
        // Just the box whose position equals the field's current mode starts checked; with mode 0
        // that is "Hue".
        auto* box = new NuCheckBox(this, NuString::Concat(name, NuString("label")),
                                   NuContentData::CreateFromString(NuTranslate(name), 0),
                                   NuBindable<int8_t>::Value(i == field_->GetMode() ? 1 : 0));
        modeGroup_->Add(box);
        box->notify.AddMethodHandler(this, &NuColorEditor::OnModeChange);
        modeBoxes_[i] = box;
        grid->AddControl(box);
        sliders_[4 + i] = AddSlider(*grid, name, hsv_[i], &NuColorEditor::OnHSVChange);
    }

    hex_ = new NuEdit(this, NuString("hex"), NuString(), true);
    AddLabel(hex_, NuContentData::CreateFromString(NuTranslate(NuString("Hex")), 0));
    hex_->enter.AddMethodHandler(this, &NuColorEditor::OnHexChange);
}

// Adds one slider to the grid and connects its change to the given handler. The values are members
// of the editor, so the tracker is passed false and does not own them.
NuTracker* NuColorEditor::AddSlider(NuLayout& grid, const NuString& name, NuValueInt& value,
                                    void (NuColorEditor::*onChange)()) {
    auto* slider = new NuTracker(this, name, &value, false);
    slider->SetControlType(NuTracker::kControlTypeTracker);
    slider->SetMinClientSize(64, 0);
    slider->notify.AddMethodHandler(this, onChange);
    grid.AddControl(slider);
    return slider;
}

NuColorEditor::~NuColorEditor() {
    // The boxes go with the children; the group must not outlive them
    // linked.
    delete modeGroup_;
    modeGroup_ = nullptr;
}

// Null as long as the editor is in no window. The lock belongs to the window, so it is fetched
// anew for each use instead of being kept.
NuERWLock* NuColorEditor::GuiLock() noexcept {
    NuWindow* window = GetWindow();
    return window != nullptr ? &window->GetGUILock() : nullptr;
}

void NuColorEditor::GetMinimalSize(int32_t& width, int32_t& height) {
    width = ScaleX(32);
    height = ScaleY(32);
}

void NuColorEditor::PaintContent(NuDrawer& drawer) {
    const NuColor colour = GetColor();
    // Alpha blending lets a colour with an alpha below 255 show what was painted beneath it.
    drawer.FillRectangle(GetOwnRect(), colour, kNuColorOpAlphablend);
}

// Assembles the colour from the channel values and not from the binding, in NuColor's order of
// blue, green, red, alpha. Some callers already hold the write lock here, so the lock has to admit
// its holder again.
NuColor NuColorEditor::GetColor() {
    NuSyncLocker lock(GuiLock(), NuERWLock::kRead, kNuWaitForever);
    return NuColor{uint8_t(components_[2].GetValue()), uint8_t(components_[1].GetValue()),
                   uint8_t(components_[0].GetValue()), uint8_t(components_[3].GetValue())};
}

// Writes the colour to the binding first and then to channels, HSV values, sliders, field and hex
// text. It does not call NotifyChange itself: LoadState and LoadFromXml set a colour without it,
// and the user-edit handlers add it afterwards.
void NuColorEditor::SetColor(const NuColorBinding& colour, bool pushToField) {
    NuSyncLocker lock(GuiLock(), NuERWLock::kWrite, kNuWaitForever);
    colour_.Apply(colour);
    const NuColor& edited = colour_.Get();
    const uint8_t channels[4] = {edited.red, edited.green, edited.blue, edited.alpha};
    // A channel that already holds the number and is defined is left alone, so an unchanged
    // channel sees no new SetValue.
    for (int32_t i = 0; i < 4; ++i)
        if (components_[i].GetValue() != channels[i] || !components_[i].IsDefined())
            components_[i].SetValue(channels[i]);
    // The components come from the colour given, which is the edited one
    // unless the binding only returned to own storage.
    const NuColor given = colour.target != nullptr ? *colour.target : (colour.set ? colour.value : edited);
    // The current HSV values go in along with the colour, because RGB alone does not determine
    // them: a grey such as 128, 128, 128 has no hue of its own.
    uint8_t hue = uint8_t(hsv_[0].GetValue()), saturation = uint8_t(hsv_[1].GetValue());
    uint8_t value = uint8_t(hsv_[2].GetValue());
    NuUpdateHSVKeeping(given, hue, saturation, value);
    hsv_[0].SetValue(hue);
    hsv_[1].SetValue(saturation);
    hsv_[2].SetValue(value);
    for (NuTracker* slider : sliders_)
        if (slider != nullptr)
            slider->Actualise();
    // OnFieldChange passes false, as the field is then the source of the colour and must not be
    // written back to in the middle of its own change.
    if (pushToField && field_ != nullptr) {
        field_->SetComponents(hue, saturation, value);
        field_->SetColor(given);
    }
    if (hex_ != nullptr)
        hex_->SetText(given.ToHexString());
    Invalidate();
}

// The slider has already changed its entry in components_, so GetColor returns the new colour and
// SetColor carries it to the other views.
void NuColorEditor::OnComponentChange() {
    NuSyncLocker lock(GuiLock(), NuERWLock::kWrite, kNuWaitForever);
    SetColor(NuColorBinding::Value(GetColor()), true);
    NotifyChange();
}

void NuColorEditor::OnHSVChange() {
    // Starts from the current colour because hue, saturation and value say nothing about alpha.
    NuColor colour = GetColor();
    NuHSVToRGB(colour, uint8_t(hsv_[0].GetValue()), uint8_t(hsv_[1].GetValue()), uint8_t(hsv_[2].GetValue()));
    SetColor(NuColorBinding::Value(colour), true);
    NotifyChange();
}

void NuColorEditor::OnSwatchClick(NuOnClickParams* params) {
    // The cast relies on this handler being connected to the swatch buttons alone. Their standard
    // colours have alpha 255, so a click also makes the edited colour opaque.
    auto* button = params != nullptr ? static_cast<NuColorButton*>(params->sender) : nullptr;
    if (button == nullptr)
        return;
    SetColor(NuColorBinding::Value(button->GetColor()), true);
    NotifyChange();
}

void NuColorEditor::OnHexChange() {
    {
        // The lock covers reading the text and setting the colour. Its scope ends before
        // NotifyChange, so this locker is no longer held when the handlers run.
        NuSyncLocker lock(GuiLock(), NuERWLock::kWrite, kNuWaitForever);
        SetColor(NuColorBinding::Value(NuColor::FromHexText(hex_->GetText())), true);
    }
    NotifyChange();
}

void NuColorEditor::OnFieldChange() {
    NuSyncLocker lock(GuiLock(), NuERWLock::kWrite, kNuWaitForever);
    NuColor colour = GetColor();
    NuHSVToRGB(colour, field_->GetHue(), field_->GetSaturation(), field_->GetValue());
    // The field's own values are stored before SetColor, which takes hsv_ as its starting point;
    // otherwise it would work from the values of the previous colour.
    hsv_[0].SetValue(field_->GetHue());
    hsv_[1].SetValue(field_->GetSaturation());
    hsv_[2].SetValue(field_->GetValue());
    SetColor(NuColorBinding::Value(colour), false);
    NotifyChange();
}

// The position of the selected box is the mode, since the boxes joined the group in mode order.
// Without a group or a match the answer is 0, the hue mode.
int32_t NuColorEditor::CheckedMode() const noexcept {
    if (modeGroup_ == nullptr)
        return 0;
    for (int32_t i = 0; i < modeGroup_->GetCount(); ++i)
        if (modeGroup_->GetAt(i) == modeGroup_->GetSelected())
            return i;
    return 0;
}

void NuColorEditor::OnModeChange() { field_->SetMode(CheckedMode()); }

// Passes the editor's own change on to the presets' change event. Notifications with another
// sender are dropped, so a child control's event does not count as a change of the edited colour.
void NuColorEditor::OnEditorNotify(NuOnNotifyParams* params) {
    if (params == nullptr || params->sender != this)
        return;
    presets_.GetChangeEvent().CallWith(*params);
}

void NuColorEditor::OnCopy() {
    try {
        // The element name is what ReadClipboardColor checks before it accepts the text, so both
        // have to change together, as does the clipboard format.
        NuXMLItem item(NuString("NuColor"));
        item.SetText(GetColor().ToHexString());
        // Compact, so the element's text is the colour text alone.
        NuMemoryStream document;
        item.Save(document, true, NuString("utf-8"));
        document.Compact();
        NuMemoryBlockRef block(document.GetBlock());
        NuClipboard::SetData(NuClipboard::RegisterFormat(NuString(NuClipboard::kColorFormat)), block.Get());
    } catch (const NuException&) {
        // The clipboard may be held by another program; nothing to undo.
    }
}

// Writes colour on success only: when reading raises a NuException or the root element has another
// name, it returns false and the caller's colour stays as it was.
bool NuColorEditor::ReadClipboardColor(NuColor& colour) {
    NuXMLItem document;
    try {
        NuClipboard::ReadXML(NuClipboard::RegisterFormat(NuString(NuClipboard::kColorFormat)), document);
    } catch (const NuException&) {
        return false;
    }
    // Another program's document under our name is no colour.
    if (!NuPresetNames::Equal(document.GetNameRef(), "NuColor"))
        return false;
    colour = NuColor::FromHexText(document.GetText());
    return true;
}

void NuColorEditor::OnPaste() {
    NuColor colour{0, 0, 0, 255};
    // Without a usable colour on the clipboard nothing is set and no change is announced.
    if (!ReadClipboardColor(colour))
        return;
    {
        NuSyncLocker lock(GuiLock(), NuERWLock::kWrite, kNuWaitForever);
        SetColor(NuColorBinding::Value(colour), true);
    }
    NotifyChange();
}

void NuColorEditor::LoadFromXml(const NuXMLItem& item) {
    NuPanel::LoadFromXml(item);
    // Without the attribute the colour stays as it is. The cast is there because HasAttribute is
    // called on a non-const item.
    if (const_cast<NuXMLItem&>(item).HasAttribute(NuString("color")))
        SetColor(NuColorBinding::Value(NuColor::FromHexText(item.GetAttribute(NuString("color"), NuString()))),
                 true);
}

bool NuColorEditor::SaveState(NuXMLItem& element) {
    NuPanel::SaveState(element);
    element.SetAttribute(NuString("color"), GetColor().ToHexString());
    return true;
}

void NuColorEditor::LoadState(const NuXMLItem& element) {
    NuPanel::LoadState(element);
    // The base state is loaded in any case; colour and mode follow only for a control that saves
    // the state of its sub-controls.
    if (!GetFlags().saveSubControlState)
        return;
    NuSyncLocker lock(GuiLock(), NuERWLock::kWrite, kNuWaitForever);
    // The current colour is the fallback, so a state without the attribute leaves the colour in
    // place.
    const NuString text = element.GetAttribute(NuString("color"), GetColor().ToHexString());
    SetColor(NuColorBinding::Value(NuColor::FromHexText(text)), true);
    // The boxes may stand differently after the base class has loaded its state, so the field's
    // mode is taken from them again.
    field_->SetMode(CheckedMode());
}

// Presets keep the colour under "value", which LoadColor and GetPresetContent read back; the
// control state uses "color" instead.
void NuColorEditor::StoreColor(NuXMLItem& element) {
    element.SetAttribute(NuString("value"), GetColor().ToHexString());
}

// Unlike LoadState this announces the change, so listeners learn of a chosen preset as they do of
// an edit.
bool NuColorEditor::LoadColor(NuXMLItem& element) {
    SetColor(NuColorBinding::Value(NuColor::FromHexText(element.GetAttribute(NuString("value"), NuString()))), true);
    NotifyChange();
    return true;
}

// Makes the preview of a preset: a bitmap of 48 by 24 units, scaled by the given window or else by
// the editor, filled with the preset's colour. The colour comes from the element, so the edited
// one is not touched.
bool NuColorEditor::GetPresetContent(NuXMLItem& element, NuContentData& content, NuControl* window) {
    NuControl* scale = window != nullptr ? window : this;
    const NuColor colour = NuColor::FromHexText(element.GetAttribute(NuString("value"), NuString()));
    std::unique_ptr<NuBitmap> bitmap(new NuBitmap());
    const int32_t width = scale->ScaleX(48), height = scale->ScaleY(24);
    bitmap->Create(NuSize{width, height}, false);
    // Alpha takes the top byte, then red, green and blue: opaque red becomes 0xFFFF0000.
    const uint32_t pixel = (uint32_t(colour.alpha) << 24) | (uint32_t(colour.red) << 16) |
                           (uint32_t(colour.green) << 8) | uint32_t(colour.blue);
    if (bitmap->GetPixels() != nullptr)
        for (int64_t i = 0; i < int64_t(width) * height; ++i)
            bitmap->GetPixels()[i] = pixel;
    // Until here the smart pointer frees the bitmap if something throws; from here on the content
    // owns it.
    GiveBitmap(content, bitmap.release());
    return true;
}

bool NuPresetOperations<NuColorEditor>::Save(NuColorEditor& object, NuXMLItem& element, int32_t, NuControl*, bool) {
    object.StoreColor(element);
    return true;
}

// --- The select button.

NuColorSelectButton::NuColorSelectButton(NuControl* parent, const NuString& identifier, const NuColorBinding& colour)
    : NuColorButton(parent, identifier, colour) {}

NuColorSelectButton::~NuColorSelectButton() = default;

// Takes over each edit while the window is open, so listeners of the button see the colour change
// live. Once OnClick has cleared liveEditor_, late events are ignored.
void NuColorSelectButton::OnEditorChange(NuOnNotifyParams* params) {
    if (liveEditor_ == nullptr || params == nullptr || params->sender != liveEditor_)
        return;
    SetColor(NuColorBinding::Value(liveEditor_->GetColor()));
    NotifyChange();
}

// The caller owns the window and gets the editor inside it as a plain pointer, which is valid only
// as long as the window lives.
std::unique_ptr<NuWindow> NuColorSelectButton::MakeSelectionWindow(NuWindow* owner, const NuString& identifier,
                                                                   const NuColor& colour, NuColorEditor*& editor) {
    std::unique_ptr<NuWindow> window(new NuWindow(nullptr, identifier));
    NuWindow::Create(*window, owner, NuTranslate(NuString("Select a color")), 1, 0, 0, 1, 1);
    // The window is parent and caption host at once, so copy, paste and the preset controls go to
    // the window instead of the editor's panel.
    editor = new NuColorEditor(window.get(), identifier, NuColorBinding::Own(), window.get());
    window->SetClientControl(editor);
    // The field keeps its pixel size at every scale; the caption's title
    // and buttons grow and need the room.
    editor->SetMinClientSize(500, 0);
    NuAddDialogButtons(*window, false);
    window->SetCaptionType(kCaptionTypeNormal);
    window->LayoutWindow();
    // The editor was built with a colour of its own and its components at 255, so the starting
    // colour is put in here.
    editor->SetColor(NuColorBinding::Value(colour), true);
    return window;
}

void NuColorSelectButton::OnClick(int32_t x, int32_t y) {
    NuButton::OnClick(x, y);
    // Kept because live edits overwrite the button's colour while the window is open.
    const NuColor old = GetColor();
    NuColorEditor* editor = nullptr;
    std::unique_ptr<NuWindow> window =
        MakeSelectionWindow(GetWindow(), NuString::Concat(GetIdentifier(), NuString("Editor")), old, editor);
    liveEditor_ = editor;
    editor->notify.AddMethodHandler(this, &NuColorSelectButton::OnEditorChange);
    int32_t result = 0;
    try {
        result = window->ShowModal();
    } catch (...) {
        // Unwinding destroys the window and the editor with it, so the pointer must not stay
        // behind.
        liveEditor_ = nullptr;
        throw;
    }
    // Edits still queued belong to the closed window.
    liveEditor_ = nullptr;
    // On OK the colour is read from the editor itself, since the last edits may not have arrived
    // as events yet. Opened on red, changed to blue and cancelled, the button shows blue in
    // between and red again here; the notification that follows tells the listeners.
    SetColor(NuColorBinding::Value(result == kModalOk ? editor->GetColor() : old));
    NotifyChange();
}

// The static's initialiser runs once, so repeated calls register the installer a single time. The
// comma expression merely gives the static a value.
void NuAddColorControlCreators() noexcept {
    static const bool added = (NuControlLoader::AddInstaller(&AddColorControlCreators), true);
    (void)added;
}

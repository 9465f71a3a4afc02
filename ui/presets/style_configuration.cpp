/*
 * Edits a live style through a modal window: colour buttons, the style list and the size trackers
 * feed straight into the style. Configure picks the window by the style's kind; the base
 * constructor snapshots the style before any controls are built. Edits end in ApplyStyle, which
 * re-initialises the style, marks the window changed and lays out again the windows drawn with it.
 * OK therefore only closes, while Cancel loads the snapshots back and applies them. The style is
 * held by reference and must outlive the window.
 */
#include "ui/presets/style_configuration.h"

#include <memory>
#include <vector>

#include "core/erw_lock.h"
#include "core/exception.h"
#include "core/file.h"
#include "core/string_format.h"
#include "equalizer/product/product_dialogs.h"
#include "io/file_stream.h"
#include "presets/preset_storage.h"
#include "ui/controls/button.h"
#include "ui/controls/panel.h"
#include "ui/controls/static.h"
#include "ui/controls/tracker.h"
#include "ui/graphics/bitmap.h"
#include "ui/presets/color_editor.h"
#include "ui/presets/preset_bar.h"
#include "ui/style/base_style.h"
#include "ui/style/textured_style.h"
#include "ui/values/enum_names.h"
#include "ui/window/layout.h"
#include "ui/window/windows.h"

namespace {

constexpr uint32_t kDialogOptions = 118;

const char* const kColorLabels[4] = {"General control background", "Control title background",
                                     "Background of editors", "Highlight of selectors"};

// Numbered("maincolor", 2) gives "maincolor2". The names of definition and preset attributes are
// formed here, so a change of the format would keep stored colours from being found.
NuString Numbered(const char* prefix, int32_t k) {
    return NuString::Concat(NuString(prefix), NuString::FromInteger(k));
}

NuProductFileRequest DefinitionRequest(bool save) {
    NuProductFileRequest request;
    request.save = save;
    // Both dialogs share their saved window state.
    request.identifier = NuString("BaseStyleLoadDialog");
    request.title = NuTranslate(NuString(save ? "Save style definition" : "Load style definition"));
    request.filterName = NuTranslate(NuString("Style definition files"));
    request.extensions.push_back(NuString("nurf"));
    request.options = kDialogOptions;
    return request;
}

NuButton* AddButton(NuControl& window, NuLayout& layout, const char* id, const NuContentDataRef& content,
                    const char* help) {
    auto* button = new NuButton(&window, NuString(id), content);
    button->SetHelp(NuTranslate(NuString(help)));
    layout.AddControl(button);
    return button;
}

const char* const kOkHelp = "<name><img icon=ok> button</name> accepts the settings and closes the window.";
const char* const kCancelHelp = "<name><img icon=cancel> button</name> cancels any changes.";

// The whole file, so a definition is parsed from memory twice at most.
void ReadWholeFile(const NuString& path, NuMemoryStream& target) {
    NuStdFileStream file;
    file.Open(path, NuStdFileStream::kRead);
    std::vector<uint8_t> chunk(65536);
    // With full reads a file of 150000 bytes comes as 65536, 65536 and 18928, and the next read of
    // 0 ends the loop.
    for (;;) {
        const int32_t count = file.Read(chunk.data(), static_cast<int32_t>(chunk.size()));
        if (count <= 0)
            break;
        target.Write(chunk.data(), count);
    }
    target.Seek(0, NuStream::kSeekBegin);
}

// A fresh style of the same kind, to try a definition on.
std::unique_ptr<NuBaseStyle> ScratchLike(NuBaseStyle& style) {
    // A textured style is a base style too, so the derived kind has to be tested for; any other
    // style gets a plain base style.
    if (dynamic_cast<NuTexturedStyle*>(&style) != nullptr)
        return std::unique_ptr<NuBaseStyle>(new NuTexturedStyle());
    return std::unique_ptr<NuBaseStyle>(new NuBaseStyle());
}

bool Configurator(NuBaseStyle& style, NuWindow* parent) { return NuBaseStyleConfiguration::Configure(style, parent); }

}  // namespace

NuBaseStyleConfiguration::NuBaseStyleConfiguration(NuWindow* owner, NuBaseStyle& style, bool windowOnly)
    : NuWindow(nullptr, NuString("NuBaseStyleConfiguration")),
      style_(style),
      snapshot_(NuString("StyleConfiguration")) {
    presets_.SetCategory(NuString("nubasestyleconfiguration"));
    presets_.SetOwner(this);
    NuWindow::Create(*this, windowOnly ? nullptr : owner, NuTranslate(NuString("Style configuration")), 1, 0, 0, 1,
                     1);
    GetFlags().autoSaveState = true;
    GetFlags().saveSubControlState = false;
    // Taken before a control exists that could change the style, so Cancel returns to the state at
    // opening. The textured window relies on this as well, since its own constructor body runs
    // after this one.
    style_.SaveConfiguration(snapshot_);
    if (style_.HasDefinition()) {
        style_.SaveDefinition(definitionSnapshot_);
        definitionSnapshotTaken_ = true;
    }
    if (windowOnly)
        return;

    presets_.CreatePresetBar(this, true, false);
    notify.AddMethodHandler(this, &NuBaseStyleConfiguration::OnWindowNotify);
    // Has to come before AddColorButtons, which puts its buttons on the container's last layout.
    new NuLayoutGrid(this, 4, 0);
    AddColorButtons(*this);

    auto* row = new NuLayoutHorizontal(this);
    AddButton(*this, *row, "loaddef", NuContentData::CreateFromString(NuString("Load definition"), 0),
              "<name>Load definition button</name> loads style resource from a file.")
        ->click.AddMethodHandler(this, &NuBaseStyleConfiguration::OnLoadDefinition);
    AddButton(*this, *row, "savedef", NuContentData::CreateFromString(NuString("Save definition"), 0),
              "<name>Save definition button</name> saves current style resource into a file.")
        ->click.AddMethodHandler(this, &NuBaseStyleConfiguration::OnSaveDefinition);
    AddButton(*this, *row, "ok", NuContentData::CreateFromIcon(kStdIconOk, 0), kOkHelp)->SetModalValue(kModalOk);
    AddButton(*this, *row, "cancel", NuContentData::CreateFromIcon(kStdIconCancel, 0), kCancelHelp)
        ->click.AddMethodHandler(this, &NuBaseStyleConfiguration::OnCancel);
}

NuBaseStyleConfiguration::~NuBaseStyleConfiguration() = default;

// Each button is bound to the style's own colour variable, so an edit lands in the style first and
// OnColorChange then carries it on. The buttons are also kept in colorButtons_ for
// LoadPresetColors, which sets the variables without going through them and has to repaint them.
void NuBaseStyleConfiguration::AddColorButtons(NuControl& container) {
    for (int32_t k = 0; k < 4; ++k) {
        auto* button = new NuColorSelectButton(&container, Numbered("maincoloreditor", k),
                                               NuColorBinding::Bind(style_.GetMainColorVariable(k)));
        container.AddLabel(button, NuContentData::CreateFromString(NuTranslate(NuString(kColorLabels[k])), 0));
        button->SetCaption(
            NuStringFormat(NuTranslate(NuString("Main color {0}"))).AddInteger(k).ToString(), kCaptionTypeNormal);
        button->SetHelp(
            NuTranslate(NuString("<name>Color button</name> shows a color editor to configure particular color.")));
        button->SetMinClientSize(0, 32);
        button->GetFlags().enableSaveState = false;
        button->notify.AddMethodHandler(this, &NuBaseStyleConfiguration::OnColorChange);
        colorButtons_[k] = button;
    }
}

void NuBaseStyleConfiguration::OnWindowNotify(NuOnNotifyParams* params) {
    // Notifications from child controls stop here; just the window's own are passed on to the
    // preset manager's change event.
    if (params != nullptr && params->sender == this)
        presets_.GetChangeEvent().CallWith(*params);
}

// Windows are matched by the style's address, so one that uses another style object of the same
// kind is left alone. Does nothing for a null list.
void NuBaseStyleConfiguration::RelayoutStyledWindows(NuWindows* windows, NuStyle* style) {
    if (windows == nullptr)
        return;
    for (int32_t i = 0; i < windows->GetWindowCount(); ++i) {
        NuWindow* window = windows->GetWindowAt(i);
        if (window == nullptr || window->GetStyle() != style)
            continue;
        // Held for one window at a time and released before the next. A caller must not hold the
        // read lock of a window drawn with the style.
        NuSyncLocker lock(&window->GetGUILock(), NuERWLock::kWrite, kNuWaitForever);
        window->GetFlags().windowSizeSet = false;
        window->ResetMinimalSizes();
        window->LayoutWindow();
    }
}

// The style is initialised first, because the layout measures with it. The flag is not cleared
// again, and OnCancel comes through here too, so it says that the style was re-initialised, not
// that a setting differs.
void NuBaseStyleConfiguration::ApplyStyle() {
    style_.Initialize(style_.GetWindows());
    changed_ = true;
    RelayoutStyledWindows(style_.GetWindows(), &style_);
}

// Writes the four live colours into the definition before ApplyStyle re-initialises the style, so
// that the two agree by then.
void NuBaseStyleConfiguration::OnColorChange() {
    NuResourceContainer& definition = style_.GetDefinition();
    for (int32_t k = 0; k < 4; ++k)
        definition.SetAttribute(Numbered("maincolor", k), style_.GetMainColor(k).ToHexString());
    ApplyStyle();
    Invalidate();
}

// Runs in two passes over the same bytes: a throwaway style parses and initialises them, and the
// live style loads them only if that raised nothing. A NuException while reading or trying gives
// false; the second pass lies outside the try, so an exception there reaches the caller.
bool NuBaseStyleConfiguration::LoadDefinitionFile(const NuString& path) {
    NuMemoryStream bytes;
    try {
        ReadWholeFile(path, bytes);
        // A definition that parses but lacks what the style needs must not
        // leave the live style half read.
        std::unique_ptr<NuBaseStyle> scratch = ScratchLike(style_);
        scratch->LoadDefinition(bytes);
        scratch->Initialize(nullptr);
    } catch (const NuException&) {
        return false;
    }
    bytes.Seek(0, NuStream::kSeekBegin);
    style_.LoadDefinition(bytes);
    definitionLoaded_ = true;
    ApplyStyle();
    return true;
}

void NuBaseStyleConfiguration::OnLoadDefinition() {
    NuString path;
    if (!NuGetProductDialogs().ChooseFile(DefinitionRequest(false), path))
        return;
    if (!LoadDefinitionFile(path))
        NuGetProductDialogs().ShowError(NuTranslate(NuString("Error loading specified style definition.")));
}

void NuBaseStyleConfiguration::OnSaveDefinition() {
    NuString path;
    if (!NuGetProductDialogs().ChooseFile(DefinitionRequest(true), path))
        return;
    try {
        NuStdFileStream file;
        file.Open(path, NuStdFileStream::kWrite | NuStdFileStream::kCreate);
        style_.SaveDefinition(file);
        // Closed inside the try, so a failure raised while closing is reported as well instead of
        // being left to the destructor.
        file.Close();
    } catch (const NuException& e) {
        NuGetProductDialogs().ShowError(e.GetMessageText());
    }
}

void NuBaseStyleConfiguration::OnCancel() {
    // The definition held at opening comes back too, so Cancel after
    // "Load definition" leaves the style exactly as it was.
    if (definitionLoaded_ && definitionSnapshotTaken_) {
        definitionSnapshot_.Seek(0, NuStream::kSeekBegin);
        style_.LoadDefinition(definitionSnapshot_);
        definitionLoaded_ = false;
    }
    // Loaded after the definition, so the settings held at opening have the last word over those
    // the definition brings.
    style_.LoadConfiguration(snapshot_);
    ApplyStyle();
    EndModal(kModalCancel);
}

bool NuBaseStyleConfiguration::SavePresetItem(NuXMLItem& element) {
    const NuColor colors[4] = {style_.GetMainColor(0), style_.GetMainColor(1), style_.GetMainColor(2),
                               style_.GetMainColor(3)};
    NuPresetStorage::StoreColors(element, colors);
    return true;
}

// A colour the preset lacks keeps its current value: with just value0 and value2 present, colours
// 1 and 3 stay as they are.
bool NuBaseStyleConfiguration::LoadPresetColors(NuXMLItem& element) {
    for (int32_t k = 0; k < 4; ++k) {
        const NuString text = element.GetAttribute(Numbered("value", k), style_.GetMainColor(k).ToHexString());
        *style_.GetMainColorVariable(k) = NuColor::FromHexText(text);
    }
    // Called once after the four assignments, so the style is initialised and the windows laid out
    // once, not per colour.
    OnColorChange();
    for (NuColorSelectButton* button : colorButtons_)
        if (button != nullptr)
            button->Invalidate();
    return true;
}

// Paints the preset's four colours as a strip of equal swatches, scaled by the given window or,
// when that is null, by this one. Unscaled, the bitmap is 96 by 24 and swatch 2 covers columns 48
// to 71.
bool NuBaseStyleConfiguration::GetPresetContent(NuXMLItem& element, NuContentData& content, NuControl* window) {
    NuControl* scale = window != nullptr ? window : this;
    const int32_t unit = scale->ScaleX(24), height = scale->ScaleY(24);
    std::unique_ptr<NuBitmap> bitmap(new NuBitmap());
    bitmap->Create(NuSize{4 * unit, height}, false);
    if (bitmap->GetPixels() != nullptr)
        for (int32_t k = 0; k < 4; ++k) {
            const NuColor c = NuColor::FromHexText(element.GetAttribute(Numbered("value", k), NuString()));
            // Comes out as the alpha itself over the whole range: 0 gives 255 / 256 = 0, 128 gives
            // 32895 / 256 = 128 and 255 gives 65280 / 256 = 255.
            const uint32_t alpha = ((uint32_t(c.alpha) + 1) * 255) / 256;
            const uint32_t pixel =
                (alpha << 24) | (uint32_t(c.red) << 16) | (uint32_t(c.green) << 8) | uint32_t(c.blue);
            for (int32_t y = 0; y < height; ++y) {
                uint32_t* row = bitmap->GetRow(y);
                for (int32_t x = k * unit; x < k * unit + unit; ++x)
                    row[x] = pixel;
            }
        }
    // Handed to the content as its attached object; up to here the unique_ptr frees the bitmap if
    // something throws while it is painted.
    NuBitmap* image = bitmap.release();
    content.SetAttachedObject(image, true);
    content.SetImage(image);
    return true;
}

bool NuBaseStyleConfiguration::Configure(NuBaseStyle& style, NuWindow* parent) {
    if (auto* textured = dynamic_cast<NuTexturedStyle*>(&style)) {
        NuTexturedStyleConfiguration window(parent, *textured);
        window.ShowModal(parent);
        return window.IsChanged();
    }
    NuBaseStyleConfiguration window(parent, style, false);
    window.ShowModal();
    return window.IsChanged();
}

// --- The textured style's window.

NuTexturedStyleConfiguration::NuTexturedStyleConfiguration(NuWindow* owner, NuTexturedStyle& style)
    : NuBaseStyleConfiguration(owner, style, true),
      textured_(style),
      sizeX_(NuValue::ValueRef<double>::Bind(resizeX_), kMinSize, kMaxSize, 0.01),
      sizeY_(NuValue::ValueRef<double>::Bind(resizeY_), kMinSize, kMaxSize, 0.01) {
    // A hundredth of the range and ten times that.
    for (NuValueStepPercents* value : {&sizeX_, &sizeY_}) {
        value->SetDefault(1.0);
        // The range is 2.0 - 0.8 = 1.2, so the steps are 0.012 and 0.12.
        value->SetIncrement((kMaxSize - kMinSize) / 100.0);
        value->SetMaximumIncrement((kMaxSize - kMinSize) / 10.0);
    }
    auto* buttons = new NuLayoutBottom(this);
    auto* column = new NuLayoutVertical(this);

    stylesFolder_ = style.GetStylesFolder();
    NuStringList files;
    if (!stylesFolder_.IsEmpty() && NuFile::IsDirectory(stylesFolder_))
        NuFile::FindFiles(false, true, NuString(), stylesFolder_, false, files);

    auto* warning = new NuStaticMultiLine(
        this, NuString("warning"),
        NuTranslate(NuString("When you select different style, size of most control will change. However some of the "
                             "properties cannot be adjusted correctly, so the style will be fully updated after you "
                             "restart the application.")),
        0);
    warning->SetControlType(NuStatic::kControlTypeStatic);
    // Wraps to the list's width instead of widening the window.
    warning->SetPlastic(true);
    column->AddControl(warning);

    list_ = new NuStringListBox(this, NuString("styles"));
    list_->SetCaption(NuTranslate(NuString("Available styles")), kCaptionTypeNormal);
    list_->SetItems(new NuStringListBox::ItemList());
    list_->SetMinVisibleRows(8);
    list_->SetMinClientSize(300, 0);
    {
        // The built-in definition first: the folder may hold none.
        std::vector<NuString> names;
        names.push_back(NuString("Default"));
        // Blue.nurf, default.NURF and notes.txt give "Default" and "Blue": the extension is
        // compared without case, and a file called default is skipped since entry 0 has that name.
        for (int32_t i = 0; i < files.GetCount(); ++i) {
            if (NuGlobalLocale.CompareNoCase(NuFile::GetExtension(files[i]), 0, NuString("nurf"), 0, 2147483647) != 0)
                continue;
            const NuString name = NuFile::GetNameWithoutExtension(NuFile::GetFileName(files[i]));
            if (NuGlobalLocale.CompareNoCase(name, 0, names[0], 0, 2147483647) != 0)
                names.push_back(name);
        }
        NuSyncLocker lock(&GetGUILock(), NuERWLock::kWrite, kNuWaitForever);
        int32_t selected = -1;
        for (size_t i = 0; i < names.size(); ++i) {
            list_->GetItems()->Add(new NuStringListBoxItem(names[i], 0, nullptr));
            // The first match wins. When no entry has the style's name nothing is selected, and
            // OnSettingsChange then leaves the Style attribute alone.
            if (selected < 0 &&
                NuGlobalLocale.CompareNoCase(names[i], 0, style.GetStyleName(), 0, 2147483647) == 0)
                selected = static_cast<int32_t>(i);
        }
        if (selected >= 0) {
            list_->SetCurrentIndex(selected, false);
            list_->SetItemSelected(selected, true, false);
        }
        list_->Actualise();
    }
    // Attached after the list is filled and the current style selected, so opening the window does
    // not itself apply settings.
    list_->OnSelectionChange.AddMethodHandler(this, &NuTexturedStyleConfiguration::OnSettingsChange);
    column->AddControl(list_);

    auto* size = new NuPanel(this, NuString("size"), true);
    size->SetCaption(NuTranslate(NuString("Size")), kCaptionTypeNormal);
    column->AddControl(size);
    // sizeX_ and sizeY_ are bound to these two members, so assigning them sets what the trackers
    // show. Clamping follows: a style with factor 2.5 shows 2.0, and receives it only with the
    // next settings change.
    resizeX_ = style.GetResizeX();
    resizeY_ = style.GetResizeY();
    sizeX_.Clamp();
    sizeY_.Clamp();
    const char* ids[2] = {"resizex", "resizey"};
    const char* labels[2] = {"X", "Y"};
    NuValueStepPercents* values[2] = {&sizeX_, &sizeY_};
    for (int32_t i = 0; i < 2; ++i) {
        auto* tracker = new NuTracker(size, NuString(ids[i]), values[i], false);
        tracker->SetControlType(NuTracker::kControlTypeTracker);
        size->AddLabel(tracker, NuContentData::CreateFromString(NuString(labels[i]), 0));
        tracker->notify.AddMethodHandler(this, &NuTexturedStyleConfiguration::OnSettingsChange);
    }

    auto* colors = new NuPanel(this, NuString("colors"), true);
    colors->SetCaption(NuTranslate(NuString("Color settings")), kCaptionTypeNormal);
    column->AddControl(colors);
    presets_.CreatePresetBar(colors, true, false);
    new NuLayoutGrid(colors, 4, 0);
    AddColorButtons(*colors);
    // The style list alone takes the height the window has over its
    // contents: shared out, every panel would get as much as the list needs.
    for (NuControl* fixed : {static_cast<NuControl*>(warning), static_cast<NuControl*>(size),
                             static_cast<NuControl*>(colors)})
        fixed->SetLayoutRatio(fixed->GetLayoutRatioX(), 0);

    AddButton(*this, *buttons, "ok", NuContentData::CreateFromIcon(kStdIconOk, 0), kOkHelp)->SetModalValue(kModalOk);
    AddButton(*this, *buttons, "cancel", NuContentData::CreateFromIcon(kStdIconCancel, 0), kCancelHelp)
        ->click.AddMethodHandler(this, &NuBaseStyleConfiguration::OnCancel);
}

NuTexturedStyleConfiguration::~NuTexturedStyleConfiguration() = default;

// One handler serves the list and both trackers, so it writes both sizes and the selected name
// whichever of them changed. It starts from the style's own saved configuration, which carries
// over the settings not overwritten below.
void NuTexturedStyleConfiguration::OnSettingsChange() {
    NuXMLItem configuration(NuString("StyleConfiguration"));
    style_.SaveConfiguration(configuration);
    NuString selected;
    bool hasSelection = false;
    {
        // Released at the end of this block: ApplyStyle takes the write lock of each window drawn
        // with the style, which can be this one.
        NuSyncLocker lock(&GetGUILock(), NuERWLock::kRead, kNuWaitForever);
        if (NuStringListBoxItem* item = list_->GetSelectedItem()) {
            selected = item->GetText();
            hasSelection = true;
        }
    }
    if (hasSelection)
        configuration.SetAttribute(NuString("Style"), selected);
    configuration.SetAttribute(NuString("ResizeX"), NuString::FromDouble(sizeX_.GetValue(), 12));
    configuration.SetAttribute(NuString("ResizeY"), NuString::FromDouble(sizeY_.GetValue(), 12));
    // Without a selected name the qualified call skips the textured style's own LoadConfiguration
    // and runs the base one.
    if (hasSelection)
        textured_.LoadConfiguration(configuration);
    else
        textured_.NuBaseStyle::LoadConfiguration(configuration);
    ApplyStyle();
}

// Removal clears the configurator only while it is still the one set here, so one set by other
// code in the meantime survives.
void NuInstallStyleConfiguration(bool install) noexcept {
    if (install)
        NuBaseStyle::SetConfigurator(&Configurator);
    else if (NuBaseStyle::GetConfigurator() == &Configurator)
        NuBaseStyle::SetConfigurator(nullptr);
}

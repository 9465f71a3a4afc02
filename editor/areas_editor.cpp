/*
 * Edits the areas of a graph in place: the controls are bound to the graph's and the areas' own
 * fields, so there is no copy to apply or discard. A change of selection, an added or deleted area
 * and a loaded preset all end in Actualise, which binds the property controls to the current area
 * through ShowItem. Before an area is removed or a preset loaded, ShowItem(nullptr) detaches them.
 * The graph's mutex guards the area list. Edits leave through NotifyChange, which NuAreasEditing
 * answers by repainting the product's editor.
 */
#include "editor/areas_editor.h"

#include <memory>

#include "core/content_data.h"
#include "core/erw_lock.h"
#include "core/exception.h"
#include "core/scoped_lock.h"
#include "editor/editor_content.h"
#include "editor/settings_frame.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "io/xml_item.h"
#include "presets/preset_manager_base.h"
#include "ui/controls/button.h"
#include "ui/controls/captioned_panel.h"
#include "ui/controls/check_box.h"
#include "ui/controls/edit.h"
#include "ui/controls/panel.h"
#include "ui/controls/tracker.h"
#include "ui/presets/color_editor.h"
#include "ui/presets/preset_bar.h"
#include "ui/values/enum_names.h"
#include "ui/values/unit_values.h"
#include "ui/window/caption_button.h"
#include "ui/window/layout.h"

namespace {

constexpr int32_t kRowMaximum = 16;
constexpr int32_t kHeightMaximum = 16;
constexpr int32_t kLargeStep = 10;
constexpr int32_t kRowHeightMinimum = 2;
constexpr int32_t kRowHeightMaximum = 64;
constexpr int32_t kRowHeightDefault = 20;
constexpr double kAlphaDefault = 0.5;
constexpr int32_t kListWidth = 200;
constexpr int32_t kPropertiesWidth = 200;
// Selecting to here selects every character.
constexpr int32_t kWholeText = 2147483647;

const char* const kAddHelp = "<name><img icon=plus> button</name> adds a new area.";
const char* const kDeleteHelp = "<name><img icon=minus> button</name> deletes selected area.";
const char* const kMenuEditorHelp = "Shows a preset editor providing additional features.";
const char* const kMenuCloseHelp = "Closes this menu.";

NuString Translated(const char* text) { return NuEditorTranslated(text); }

NuContentDataRef Label(const char* text) { return NuContentData::CreateFromString(Translated(text), 0); }

// A bool setting that a check box writes as a byte.
int8_t* AsByte(bool& flag) noexcept {
    // The check box writes one byte through the cast pointer, so the flag must be exactly that
    // size or the write would miss part of it.
    static_assert(sizeof(bool) == sizeof(int8_t), "the flags are bound as bytes");
    return reinterpret_cast<int8_t*>(&flag);
}

}  // namespace

// Row and height start on storage of their own, row 0 within 0 to 16 and height 1 within 1 to 16,
// because no area is selected yet. ShowItem later points the same two values at an area's fields.
NuAreasEditor::NuAreasEditorT(NuControl* owner, const NuString& identifier, Graph& graph)
    : NuWindow(nullptr, identifier),
      graph_(&graph),
      rowValue_(NuValue::ValueRef<int>::Own(0), 0, kRowMaximum),
      heightValue_(NuValue::ValueRef<int>::Own(1), 1, kHeightMaximum) {
    // The controls show the live areas; a saved state would bring back
    // another area's values.
    NuOpenSettingsFrame(*this, owner != nullptr ? owner->GetWindow() : nullptr, Translated("Area settings"));
    for (NuValueInt* value : {&rowValue_, &heightValue_}) {
        value->SetIncrement(1);
        value->SetMaximumIncrement(kLargeStep);
    }
    presets_.GetChangeEvent().AddMethodHandler(this, &NuAreasEditor::OnPartChanged);

    {
        // The controls are created under the GUI write lock. Its scope ends before the graph's
        // mutex is taken, so the constructor does not nest the two itself.
        NuSyncLocker gui(&GetGUILock(), NuERWLock::kWrite, kNuWaitForever);
        NuAddSettingsFrameBars(*this, ok_, presets_, identifier);
        BuildGlobals();
        BuildList();
        BuildProperties();
    }
    {
        // The controls are bound to areas from here on.
        NuScopedLock lock(graph_->GetMutex(), kNuWaitForever);
        // Actualise binds trackers directly to fields inside an area. If a load freed the old
        // areas at once, those trackers would point at dead memory, so replaced areas are kept
        // until Actualise has moved the controls on.
        graph_->HoldReplacedItems(true);
    }
    Actualise();
}

NuAreasEditorT<NuValueFrequencyLog>::~NuAreasEditorT() {
    // The trackers point at the row and height values.
    NuSyncLocker gui(&GetGUILock(), NuERWLock::kWrite, kNuWaitForever);
    // Each deletion shortens the list, so index 0 is the next child until none is left. This has
    // to happen in the destructor's body: members are destroyed before the base class, so children
    // left to the base would outlive the values they point at.
    while (GetChildCount() > 0)
        delete GetChild(0);
    // Holding ends after the controls are gone, since they were the reason for it. An exception
    // leaving a destructor would terminate the program, so a failure to lock is swallowed.
    try {
        NuScopedLock lock(graph_->GetMutex(), kNuWaitForever);
        graph_->HoldReplacedItems(false);
    } catch (...) {
    }
}

// Passes a control's notification on as a change of the whole window. The name edit is not
// connected this way, because its text must first be written to the area.
void NuAreasEditor::Forward(NuControl& control) {
    control.notify.AddMethodHandler(this, &NuAreasEditor::OnPartChanged);
}

void NuAreasEditor::BuildGlobals() {
    Graph& graph = *graph_;
    globals_ = NuMakeCaptionedPanel(this, "Globals", Translated("Global settings"));
    (new NuLayoutTop(this))->AddControl(globals_);

    auto* rowHeight = new NuValueInt(NuValue::ValueRef<int>::Bind(graph.RowHeight), kRowHeightMinimum,
                                     kRowHeightMaximum);
    rowHeight->SetDefault(kRowHeightDefault);
    // The value was created just for this tracker, and true hands it over. The row and height
    // trackers pass false because their values are members of the window.
    auto* rowHeightTracker = new NuTracker(globals_, NuString("RowHeight"), rowHeight, true);
    globals_->AddLabel(rowHeightTracker, Label("Row height"));
    Forward(*rowHeightTracker);

    auto* alpha = new NuValuePercents(NuValue::ValueRef<double>::Bind(graph.Alpha), 0.0, 1.0);
    alpha->SetDefault(kAlphaDefault);
    auto* opacity = new NuTracker(globals_, NuString("Opacity"), alpha, true);
    globals_->AddLabel(opacity, Label("Opacity"));
    Forward(*opacity);

    struct Flag {
        const char* identifier;
        const char* caption;
        const char* info;
        bool* field;
    };
    // The table is gone when the function returns, but the bindings keep pointers to the graph's
    // fields, which remain.
    const Flag flags[] = {
        {"MaximizeRows", "Maximize rows", "Makes the rows covert the entire area if possible.", &graph.MaximizeRows},
        {"FromTop", "Start on the top", "Makes the first row at the top of the editor as opposed to bottom.",
         &graph.FromTop},
        {"InvertRows", "Invert rows", "Inverts the row order making the bottom one appear at the top.",
         &graph.InvertRows},
    };
    for (const Flag& flag : flags) {
        auto* box = new NuCheckBoxWithInfo(globals_, NuString(flag.identifier), Translated(flag.caption),
                                           Translated(flag.info), NuBindable<int8_t>::Bind(AsByte(*flag.field)));
        (new NuLayoutTop(globals_))->AddControl(box);
        Forward(*box);
    }
}

void NuAreasEditor::BuildList() {
    list_ = NuCreateAreasList(this, *graph_);
    list_->SetCaption(Translated("Areas"), kCaptionTypeNormal);
    list_->SetMinClientSize(kListWidth, list_->GetMinClientHeight());
    (new NuLayoutLeft(this))->AddControl(list_);

    add_ = new NuCaptionButton(NuString("Add"), NuContentData::CreateFromIcon(kStdIconPlus, 0), false);
    add_->SetText(Translated(kAddHelp));
    list_->AddStateObject(add_);
    add_->click.AddMethodHandler(this, &NuAreasEditor::OnAdd);
    delete_ = new NuCaptionButton(NuString("Delete"), NuContentData::CreateFromIcon(kStdIconMinus, 0), false);
    delete_->SetText(Translated(kDeleteHelp));
    list_->AddStateObject(delete_);
    delete_->click.AddMethodHandler(this, &NuAreasEditor::OnDelete);

    // From here a selection change runs Actualise, which uses the name, colour and tracker
    // controls. BuildProperties must therefore have run before the selection first changes.
    list_->OnSelectionChange.AddMethodHandler(this, &NuAreasEditor::Actualise);
}

void NuAreasEditor::BuildProperties() {
    properties_ = NuMakeCaptionedPanel(this, "Properties", Translated("Area properties"));
    properties_->SetMinClientSize(kPropertiesWidth, properties_->GetMinClientHeight());
    SetClientControl(properties_);

    name_ = new NuEdit(properties_, NuString("Name"), NuString(), false);
    properties_->AddLabel(name_, Label("Name"));
    // The edit holds a text of its own instead of a binding, so OnNameChange has to copy it into
    // the area.
    name_->notify.AddMethodHandler(this, &NuAreasEditor::OnNameChange);

    color_ = new NuColorSelectButton(properties_, NuString("Color"), NuColorBinding::Own());
    properties_->AddLabel(color_, Label("Color"));
    Forward(*color_);

    // Min and max start without a value, because each area carries its own value objects for them.
    // Row and height are plain integers in the area, so those trackers keep one value object whose
    // target changes.
    min_ = new NuTracker(properties_, NuString("Min"), nullptr, false);
    properties_->AddLabel(min_, Label("Min"));
    Forward(*min_);
    max_ = new NuTracker(properties_, NuString("Max"), nullptr, false);
    properties_->AddLabel(max_, Label("Max"));
    Forward(*max_);
    row_ = new NuTracker(properties_, NuString("Row"), &rowValue_, false);
    properties_->AddLabel(row_, Label("Row"));
    Forward(*row_);
    height_ = new NuTracker(properties_, NuString("Height"), &heightValue_, false);
    properties_->AddLabel(height_, Label("Height"));
    Forward(*height_);
}

void NuAreasEditor::Actualise() {
    NuScopedLock lock(graph_->GetMutex(), kNuWaitForever);
    // The list is refreshed first because its current index decides which area is shown.
    list_->Actualise();
    ItemList& items = graph_->GetItems();
    const int32_t current = list_->GetCurrentIndex();
    // An index outside the list shows no area: with three areas, -1 and 3 both give null, which
    // empties and disables the properties.
    ShowItem(current >= 0 && current < items.GetCount() ? items[current] : nullptr);
    // No control shows a replaced area any more.
    graph_->ReleaseReplacedItems();
    // Noted under the same lock as the rebinding, so a load guarded by this mutex cannot slip in
    // between and go unnoticed.
    seenLoads_ = graph_->GetLoadCount();
}

void NuAreasEditor::RefreshAfterLoad() {
    {
        NuScopedLock lock(graph_->GetMutex(), kNuWaitForever);
        // If the count seen was 4 and is now 5, the window refreshes and Actualise stores 5, so a
        // further call without a new load returns here.
        if (graph_->GetLoadCount() == seenLoads_)
            return;
    }
    Actualise();
    Relayout();
    Invalidate();
}

// Binds the property controls to the area's fields, or detaches them for null. Actualise, OnAdd
// and OnDelete call it with the graph's mutex held.
void NuAreasEditor::ShowItem(Item* item) {
    if (item != nullptr) {
        name_->SetText(item->name);
        // False leaves the value object with the area; the tracker merely borrows it.
        min_->SetValueObject(&item->minimum, false);
        max_->SetValueObject(&item->maximum, false);
        color_->SetColor(NuColorBinding::Bind(&item->color));
        rowValue_.Bind(NuValue::ValueRef<int>::Bind(item->row));
        heightValue_.Bind(NuValue::ValueRef<int>::Bind(item->height));
    } else {
        name_->SetText(NuString());
        min_->SetValueObject(nullptr, false);
        max_->SetValueObject(nullptr, false);
        color_->SetColor(NuColorBinding::Own());
        rowValue_.Bind(NuValue::ValueRef<int>::Own());
        heightValue_.Bind(NuValue::ValueRef<int>::Own());
    }
    // The values were given a new target without their trackers taking part, so both must read
    // them again.
    row_->Actualise();
    height_->Actualise();
    properties_->SetEnabled(item != nullptr);
}

void NuAreasEditor::OnNameChange() {
    NuScopedLock lock(graph_->GetMutex(), kNuWaitForever);
    ItemList& items = graph_->GetItems();
    const int32_t current = list_->GetCurrentIndex();
    // Without a current area the text has nowhere to go, so it is dropped and no change is
    // reported.
    if (items.GetCount() == 0 || current < 0 || current >= items.GetCount() || items[current] == nullptr)
        return;
    items[current]->name = name_->GetText();
    // Refreshing the list alone shows the new name there; the full Actualise would also set the
    // edit's text while the user is typing.
    list_->Actualise();
    NotifyChange();
}

void NuAreasEditor::OnAdd() {
    int32_t added = 0;
    {
        NuScopedLock lock(graph_->GetMutex(), kNuWaitForever);
        ShowItem(nullptr);
        ItemList& items = graph_->GetItems();
        auto item = std::make_unique<Item>();
        // The unique_ptr still owns the area during Add, so a throwing Add does not leak it.
        // Ownership passes to the list once Add has returned.
        items.Add(item.get());
        item.release();
        // The new area is the last one: four areas become five, and its index is 4.
        added = items.GetCount() - 1;
    }
    // The selection moves first because Actualise binds the controls to whichever area is current.
    list_->SetCurrentIndex(added, false);
    Actualise();
    NotifyChange();
    NuWindow::SetFocus(*name_);
    // With the whole name selected, the first typed character replaces it.
    name_->SetSelection(0, kWholeText);
}

void NuAreasEditor::OnDelete() {
    // Actualise locks this mutex again below, so the same thread must be able to take it twice.
    NuScopedLock lock(graph_->GetMutex(), kNuWaitForever);
    if (graph_->GetItems().GetCount() == 0)
        return;
    // The controls let go of the area before it is removed; Actualise then binds them to whatever
    // is current afterwards.
    ShowItem(nullptr);
    graph_->RemoveItem(list_->GetCurrentIndex());
    Actualise();
    NotifyChange();
}

void NuAreasEditor::OnPartChanged() {
    NotifyChange();
}

NuSynchronizer* NuAreasPresetTraits::GetLock(NuAreasEditor& editor) { return &editor.GetGraph().GetMutex(); }

void NuAreasPresetTraits::Store(NuAreasEditor& editor, const NuStoreContext& context) {
    // A load deletes every area: no control may still show one of them.
    if (!context.IsSaving())
        editor.ShowItem(nullptr);
    // One call serves both directions, as the context decides between saving and loading. While
    // saving, the controls can stay bound.
    editor.GetGraph().Serialize(context);
}

void NuAreasPresetTraits::Refresh(NuAreasEditor& editor, NuControl*) {
    // Binds the controls that Store detached for a load, then the window is laid out again and its
    // listeners are told.
    editor.Actualise();
    editor.Relayout();
    editor.NotifyChange();
}

bool NuAreasPresetTraits::GetContent(NuAreasEditor&, NuXMLItem& element, NuContentData& content, NuControl* window) {
    return NuPresetManagerBase::GetPresetName(element, content, window);
}

NuAreasEditing::~NuAreasEditing() = default;

void NuAreasEditing::EditAreas(NuOnClickParams* params) {
    NuControl* clicked = params != nullptr ? static_cast<NuControl*>(params->sender) : nullptr;
    auto editor = std::make_unique<NuAreasEditor>(clicked, NuString(kWindowIdentifier), product_.GetEqualizer().areas);
    editor->notify.AddMethodHandler(this, &NuAreasEditing::OnAreasChanged);
    // Clears open_ on every way out, exceptions included. The mark is declared after the editor
    // and so destroyed before it, which means RefreshOpenEditor cannot reach a window that is
    // being destroyed.
    struct OpenMark {
        NuAreasEditor*& open;
        ~OpenMark() { open = nullptr; }
    } mark{open_};
    open_ = editor.get();
    NuControl* menuOwner = clicked != nullptr ? clicked->GetWindow() : nullptr;
    // The preset menu runs first, and the window is shown only if it returns true. The repaint
    // below follows in both cases.
    if (editor->GetPresetManager().ExecutePresetMenu(menuOwner, Translated(kMenuEditorHelp),
                                                     Translated(kMenuCloseHelp)))
        editor->ShowModal();
    // The menu's preset queued its repaint with the editor, which goes now.
    OnAreasChanged();
}

void NuAreasEditing::RefreshOpenEditor() {
    if (open_ != nullptr)
        open_->RefreshAfterLoad();
}

void NuAreasEditing::OnAreasChanged() {
    // The cast gives null both when there is no editor and when it is not a NuControl; then
    // nothing is repainted.
    if (auto* view = dynamic_cast<NuControl*>(product_.editor))
        view->Invalidate();
}

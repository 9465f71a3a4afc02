#pragma once
// The "Area settings" window over the product's visual areas, and the
// "Areas" button's handler that runs the areas preset menu and opens the
// window. The window edits the live areas: every change is in effect at
// once, there is no cancel, and each one repaints the view that shows them.

#include <cstdint>

#include "core/event.h"
#include "core/event_target.h"
#include "core/string.h"
#include "presets/preset_base.h"
#include "presets/preset_manager.h"
#include "editor/areas_list.h"
#include "ui/graphs/areas_graph.h"
#include "ui/values/value_number.h"
#include "ui/window/window.h"

class NuCaptionButton;
class NuColorSelectButton;
class NuContentData;
class NuEdit;
class NuPanel;
class NuTracker;
class TonalignAudioEffectPlugin;

// NuAreasGraphT<NuValueFrequencyLog>::Editor, the only kind there is.
template <>
class NuAreasEditorT<NuValueFrequencyLog> : public NuWindow {
public:
    using Graph = NuAreasGraphT<NuValueFrequencyLog>;
    using Item = Graph::Item;
    using ItemList = Graph::ItemList;
    using List = NuAreasList;
    using PresetManager = NuPresetManagerT<NuAreasEditorT>;

    // A top-level window owned by the owner's window, not shown; ends with
    // Actualise.
    NuAreasEditorT(NuControl* owner, const NuString& identifier, Graph& graph);
    ~NuAreasEditorT() override;

    // The list and the properties from the graph, under its mutex.
    void Actualise() override;
    // The property controls show the area (null: none, and disabled).
    void ShowItem(Item* item);
    // After a load from elsewhere (a host state) replaced the areas, the
    // controls move to the new ones; nothing when none came.
    void RefreshAfterLoad();

    // --- Handlers.
    void OnNameChange();
    void OnAdd();
    void OnDelete();
    // A control or the preset manager changed something: the editor's own
    // change event follows.
    void OnPartChanged();

    Graph& GetGraph() const noexcept { return *graph_; }
    List* GetList() const noexcept { return list_; }
    PresetManager& GetPresetManager() noexcept { return presets_; }
    NuButton* GetOKButton() const noexcept { return ok_.ok; }
    NuCaptionButton* GetAddButton() const noexcept { return add_; }
    NuCaptionButton* GetDeleteButton() const noexcept { return delete_; }
    NuPanel* GetGlobalsPanel() const noexcept { return globals_; }
    NuPanel* GetPropertiesPanel() const noexcept { return properties_; }
    NuEdit* GetNameEdit() const noexcept { return name_; }
    NuColorSelectButton* GetColorButton() const noexcept { return color_; }
    NuTracker* GetMinTracker() const noexcept { return min_; }
    NuTracker* GetMaxTracker() const noexcept { return max_; }
    NuTracker* GetRowTracker() const noexcept { return row_; }
    NuTracker* GetHeightTracker() const noexcept { return height_; }
    NuValueInt& GetRowValue() noexcept { return rowValue_; }
    NuValueInt& GetHeightValue() noexcept { return heightValue_; }

private:
    void BuildGlobals();
    void BuildList();
    void BuildProperties();
    // Forwards the control's change event as the editor's own.
    void Forward(NuControl& control);

    Graph* graph_;
    List* list_ = nullptr;
    NuOKCancelButtons ok_;
    PresetManager presets_;
    NuPanel* globals_ = nullptr;
    NuCaptionButton* add_ = nullptr;
    NuCaptionButton* delete_ = nullptr;
    NuPanel* properties_ = nullptr;
    NuEdit* name_ = nullptr;
    NuColorSelectButton* color_ = nullptr;
    NuTracker* min_ = nullptr;
    NuTracker* max_ = nullptr;
    NuTracker* row_ = nullptr;
    NuTracker* height_ = nullptr;
    NuValueInt rowValue_;
    NuValueInt heightValue_;
    // The graph's load count the controls were last bound at.
    uint32_t seenLoads_ = 0;
};

using NuAreasEditor = NuAreasGraphT<NuValueFrequencyLog>::Editor;

// The areas presets: the graph's stored form under its mutex; after an
// applied preset the editor actualises, lays out and reports a change.
struct NuAreasPresetTraits {
    static NuSynchronizer* GetLock(NuAreasEditor& editor);
    static void Store(NuAreasEditor& editor, const NuStoreContext& context);
    static void Refresh(NuAreasEditor& editor, NuControl* sender);
    static bool GetContent(NuAreasEditor& editor, NuXMLItem& element, NuContentData& content, NuControl* window);
};

template <>
struct NuPresetOperations<NuAreasEditor> : NuTraitsPresetOperations<NuAreasEditor, NuAreasPresetTraits> {};

// The "Areas" button's side of the product's equalizer: the areas preset
// menu first, the editor only for "Edit" (or a collection that cannot be
// read), and the repaint of the spectrum view after every change.
class NuAreasEditing : public NuEventTarget {
public:
    static constexpr const char* kWindowIdentifier = "NuEqualizerAreasEditor";

    explicit NuAreasEditing(TonalignAudioEffectPlugin& product) noexcept : product_(product) {}
    ~NuAreasEditing() override;

    // The click of the "Areas" button; the clicked control owns the editor.
    void EditAreas(NuOnClickParams* params);
    // Repaints the view that shows the areas, when there is one.
    void OnAreasChanged();
    // After a host state load: the open editor leaves the replaced areas.
    void RefreshOpenEditor();

    // Set while EditAreas runs (the editor lives only for that call).
    NuAreasEditor* GetOpenEditor() const noexcept { return open_; }

private:
    TonalignAudioEffectPlugin& product_;
    NuAreasEditor* open_ = nullptr;
};

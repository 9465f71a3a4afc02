#pragma once

#include <cstdint>
#include <memory>

#include "core/array.h"
#include "core/event.h"
#include "core/tagged_table.h"
#include "plugin/parameters/parameter_base.h"
#include "plugin/plugin_parameter_record.h"
#include "ui/controls/container.h"
#include "ui/controls/panel.h"
#include "ui/parameters/index_bucket.h"

class NuCaptionButton;
class NuLayoutSwitch;
class NuPluginHost;
class NuScroller;
class NuWindow;

// The panel that shows the controls of a plug-in's parameters. It keeps,
// for every parameter index it shows, the control (or caption button) that
// shows it, so that a change of one parameter refreshes only that control.
// A chain of further panels (the advanced settings) is refreshed with it.
// Everything runs on the user-interface thread: host automation reaches
// the panel through the plug-in's editor-update path (RefreshParameterControl).
class NuPluginParameters : public NuPanel, public NuParameterEditorMap {
public:
    static constexpr int32_t kControlBuckets = 32;
    static constexpr int32_t kDrawnBuckets = 8;
    // The host's context entry that names the bound panel.
    static constexpr int32_t kContainerTag = NuTaggedTable<8>::MakeTag('E', 'd', 'P', 't');
    // On a control or caption button made for a parameter: its index.
    static constexpr int32_t kParameterTag = NuTaggedTable<16>::MakeTag('P', 'P', 'I', 'T');
    // On a group's "enable" caption button: the group control it governs.
    static constexpr int32_t kGroupTag = NuTaggedTable<8>::MakeTag('P', 'A', 'I', 'T');

    struct ControlEntry {
        int32_t index = 0;
        NuControl* control = nullptr;
    };
    struct DrawnEntry {
        int32_t index = 0;
        NuCaptionButton* item = nullptr;
    };

    // Fills the panel for the host's records: makes the controls inside the
    // target container and registers them (AddParameterControl, ...).
    using GroupBuilder = void (*)(NuPluginParameters& panel, NuContainer& target,
                                  const NuArray<NuPluginParameterRecord*>& records,
                                  const NuPluginParameterGroupRecord* topLevel, bool advanced);
    // The process-wide builder; none: bound panels stay empty.
    static void SetGroupBuilder(GroupBuilder builder) noexcept;
    static GroupBuilder GetGroupBuilder() noexcept;

    // scrolled: the contents live in a scroller "container" (else, and when
    // the host's table asks for it, in the filling page "fillcontainer").
    NuPluginParameters(NuControl* parent, const NuString& identifier, bool framed, bool scrolled);
    // Lets go of a bound host (telling it once).
    ~NuPluginParameters() override;

    // The base layout, then each bound flag into its control's state flag.
    void Layout() override;
    // Called for every parameter the user or the plug-in changed (slot 40);
    // nothing here.
    virtual void ParameterChanged(int32_t index);
    // Called once for each edit the user made in the panel, after the value
    // reached the plug-in and the plug-in heard of it (never for changes
    // that came from the host). The layer tells the host; here an advanced
    // panel passes it to its main panel, and a main panel does nothing.
    virtual void OnParameterEdited(int32_t index);

    // --- Binding.
    // Binds the host (null: none) and rebuilds the contents through the
    // group builder; the host bound already only lays out again. A host
    // whose context table has neither the panel's entry nor a free one is
    // not bound and the panel stays empty.
    void SetParameters(NuPluginHost* host, bool advanced);
    // Destroys the built contents, empties the maps and lets go of the host
    // (context entry, callbacks, plug-in call 6); true when the keyboard
    // focus was among the destroyed controls.
    bool ClearParameters();
    NuPluginHost* GetHost() const noexcept { return host_; }
    bool IsAdvanced() const noexcept { return advanced_; }
    bool IsScrolled() const noexcept { return scrolled_; }
    NuScroller* GetScroller() const noexcept { return scroller_; }
    NuContainer* GetFillContainer() const noexcept { return fill_; }
    // Where the contents go for the bound table.
    NuContainer* GetTargetContainer() const noexcept;

    // --- What the builder registers (controls must live as long as the
    // panel's contents).
    void AddParameterControl(int32_t index, NuControl* control);
    void AddDrawnParameter(int32_t index, NuCaptionButton* item);
    // After every layout the control's state flag follows the bool.
    void AddBoundFlag(NuControl* control, const bool* flag);
    // The container's children-enabled flag follows the byte.
    void AddEnableSwitch(NuControl* container, const uint8_t* switchByte);
    // What an index of -1 lays out again; none: the contents page.
    void SetContentControl(NuControl* control) noexcept { contentControl_ = control; }
    NuControl* GetContentControl() const noexcept;
    void SetNextPanel(NuPluginParameters* next) noexcept { nextPanel_ = next; }
    NuPluginParameters* GetNextPanel() const noexcept { return nextPanel_; }
    // The parameter index in a control's or caption button's table.
    template <int32_t N>
    static void SetParameterIndex(NuTaggedTable<N>& table, int32_t index) noexcept;
    template <int32_t N>
    static bool FindParameterIndex(const NuTaggedTable<N>& table, int32_t& index) noexcept;

    // --- Lookup. The control of an index; null when none.
    NuControl* FindControl(int32_t index) noexcept;
    NuCaptionButton* FindDrawnItem(int32_t index) noexcept;
    const NuIndexBucket<ControlEntry>& GetControlBucket(int32_t bucket) const noexcept {
        return controls_[bucket & (kControlBuckets - 1)];
    }

    // --- Updates (user-interface thread).
    // The control of the index is actualised, or the panel repainted when it
    // draws the index itself; nothing else.
    void ActualiseParameter(int32_t index);
    // This panel and the chain, after a change on the host's side: index
    // >= 0 takes that parameter's value into its record, refreshes its
    // control and calls ParameterChanged; a negative index takes every
    // record's value, applies the enabled states and group switches,
    // refreshes every control and lays the content control out again.
    void NotifyParameter(int32_t index);
    // The enabled states of the table's parameters into their controls (and
    // the switches into their containers), along the chain.
    void UpdateEnabledStates(void* argument);

    // The editor-update path of the plug-in's parameter adapters.
    void RefreshParameterControl(uint32_t definitionIndex) override;
    void RelayoutEditor() override;

    // --- Handlers the builder connects.
    // A switch parameter's caption button was clicked.
    void OnParameterItemChanged(NuOnItemParams<NuCaptionButton*>* params);
    // A parameter's control changed (its notify event).
    void OnParameterControlChanged(NuOnNotifyParams* params);
    // A group's "enable" caption button was clicked.
    void OnGroupEnableClicked(NuOnItemParams<NuCaptionButton*>* params);
    // A button parameter's button was clicked: the record's press function.
    void OnParameterButton(NuOnClickParams* params);
    // The "AdvancedButton": opens the advanced window.
    void OnAdvancedButtonClicked(NuOnClickParams* params);

    // --- What the group builder sets: where the rows go, the "user" and
    // "right" areas other code fills (null: none), and its two options.
    void SetAreas(NuContainer* rows, NuContainer* user, NuContainer* right) noexcept {
        rows_ = rows;
        userArea_ = user;
        rightArea_ = right;
    }
    NuContainer* GetRowContainer() const noexcept { return rows_; }
    NuContainer* GetUserArea() const noexcept { return userArea_; }
    NuContainer* GetRightArea() const noexcept { return rightArea_; }
    bool AreAllGroupsCollapsable() const noexcept { return allGroupsCollapsable_; }
    void SetAllGroupsCollapsable(bool on) noexcept { allGroupsCollapsable_ = on; }
    // One "standard" area docked left.
    bool IsCompact() const noexcept { return compact_; }
    void SetCompact(bool on) noexcept { compact_ = on; }

    // --- The advanced settings: a window the panel owns, holding the panel
    // of the advanced records (refreshed with this one). Replaces (deletes)
    // the previous one; null: none.
    void SetAdvancedWindow(NuWindow* window, NuPluginParameters* panel);
    NuWindow* GetAdvancedWindow() const noexcept { return advancedWindow_.get(); }
    NuPluginParameters* GetAdvancedPanel() const noexcept { return advancedPanel_; }

    // Queued from the host's callbacks (any thread); index -1: all.
    NuEvent<NuOnItemParams<int32_t>, NuHandlerNoAdditionals> parameterNotify;
    // Raised for the panel's users after each user change (queued).
    NuEvent<NuOnPluginParameterChangeParams, NuHandlerNoAdditionals> parameterChange;

private:
    struct BoundFlag {
        NuControl* control = nullptr;
        const bool* flag = nullptr;
    };
    struct EnableSwitch {
        NuControl* container = nullptr;
        const uint8_t* switchByte = nullptr;
    };

    void OnParameterNotify(NuOnItemParams<int32_t>* params);
    void OnHostParameterUpdate();
    static void OnHostParametersChanged(NuPluginHost* host);
    static void OnHostParameterChanged(NuPluginHost* host, int32_t index);
    // The record of an index in the bound table; null when none.
    NuPluginParameterRecord* RecordAt(int32_t index) const noexcept;
    void QueueChange(void* source, int32_t index);
    // A user edit of the record at index: its value to the plug-in, which
    // is told, then OnParameterEdited. Nothing without a bound host.
    void GiveEdit(NuPluginParameterRecord* record, int32_t index);
    // The host's value into the record at index (and a text into its edit).
    void TakeRecordValue(int32_t index);
    void ActualiseAll();
    void ClearMaps() noexcept;
    void ApplyEnabledStates();

    NuPluginHost* host_ = nullptr;
    bool advanced_ = false;
    std::unique_ptr<NuWindow> advancedWindow_;
    NuContainer* rows_ = nullptr;
    NuContainer* userArea_ = nullptr;
    NuContainer* rightArea_ = nullptr;
    bool allGroupsCollapsable_ = false;
    bool compact_ = false;
    NuPluginParameters* advancedPanel_ = nullptr;
    // The panel whose advanced settings this one shows; none.
    NuPluginParameters* mainPanel_ = nullptr;
    const bool scrolled_;
    NuScroller* scroller_ = nullptr;
    NuContainer* fill_ = nullptr;
    NuLayoutSwitch* pages_ = nullptr;
    // The page the current contents were built in.
    NuContainer* contentsPage_ = nullptr;
    NuControl* contentControl_ = nullptr;
    NuPluginParameters* nextPanel_ = nullptr;
    NuIndexBucket<ControlEntry> controls_[kControlBuckets];
    NuIndexBucket<DrawnEntry> drawn_[kDrawnBuckets];
    NuArray<BoundFlag> boundFlags_;
    NuArray<EnableSwitch> switches_;
};

template <int32_t N>
void NuPluginParameters::SetParameterIndex(NuTaggedTable<N>& table, int32_t index) noexcept {
    table.SetBorrowed(kParameterTag, reinterpret_cast<NuObject*>(static_cast<intptr_t>(index)));
}

template <int32_t N>
bool NuPluginParameters::FindParameterIndex(const NuTaggedTable<N>& table, int32_t& index) noexcept {
    const NuTaggedSlot* slot = table.Find(kParameterTag);
    if (slot == nullptr || slot->kind != 1)
        return false;
    index = static_cast<int32_t>(reinterpret_cast<intptr_t>(slot->object));
    return true;
}

/*
 * Binds a panel to a plug-in host, lets the installed group builder fill it from the host's
 * parameter table, and keeps controls and records in step afterwards. Changes from the host arrive
 * in static callbacks, which find the panel by its tagged entry and queue an index; the queued
 * event then refreshes the controls here and in the linked advanced panel. Edits by the user go
 * the other way, from a control's attached index to the record, the host and the queued change
 * event. The index maps, bound flags and switches are valid from one binding until
 * ClearParameters, which must run before the controls go.
 */
#include "ui/parameters/plugin_parameters.h"

#include <atomic>

#include "core/erw_lock.h"
#include "core/relaxed_access.h"
#include "core/event_processor.h"
#include "core/scoped_lock.h"
#include "plugin/product_protocol.h"
#include "ui/controls/edit.h"
#include "ui/controls/scroller.h"
#include "ui/window/caption_button.h"
#include "ui/window/layout.h"
#include "ui/window/window.h"

namespace {

// Null until a builder is installed. The release store and acquire load make what the installing
// thread wrote beforehand visible to the thread that calls the builder.
std::atomic<NuPluginParameters::GroupBuilder> gGroupBuilder{nullptr};

// A control's window lock for writing (none outside a window).
class WriteLock {
public:
    explicit WriteLock(NuControl& control) : locker_(control.GetLock(), NuERWLock::kWrite, kNuWaitForever) {}

private:
    NuSyncLocker locker_;
};

// Null without a host or an entry. The cast back from the untyped pointer is exact because
// SetParameters stores a NuPluginParameters pointer under this tag. The result stays valid only
// while the host's context lock keeps the entry in place.
NuPluginParameters* PanelOf(NuPluginHost* host) noexcept {
    if (host == nullptr)
        return nullptr;
    const NuPluginCallArgument* entry = host->FindTagged(NuPluginParameters::kContainerTag);
    return entry != nullptr ? static_cast<NuPluginParameters*>(entry->GetPointer()) : nullptr;
}

}  // namespace

void NuPluginParameters::SetGroupBuilder(GroupBuilder builder) noexcept {
    gGroupBuilder.store(builder, std::memory_order_release);
}

NuPluginParameters::GroupBuilder NuPluginParameters::GetGroupBuilder() noexcept {
    return gGroupBuilder.load(std::memory_order_acquire);
}

NuPluginParameters::NuPluginParameters(NuControl* parent, const NuString& identifier, bool framed, bool scrolled)
    : NuPanel(parent, identifier, framed), scrolled_(scrolled) {
    // A scrolled panel gets both pages and starts with the filling one hidden; SetParameters picks
    // between them once the table is known. Otherwise the filling container is the sole page.
    if (scrolled_)
        scroller_ = new NuScroller(this, NuString("container"), NuScroller::kVerticalBar, kControlTypeEmpty);
    fill_ = new NuContainer(this, NuString("fillcontainer"), false);
    pages_ = new NuLayoutSwitch(this);
    if (scroller_ != nullptr) {
        pages_->AddControl(scroller_);
        fill_->SetVisible(false);
    }
    pages_->AddControl(fill_);
    parameterNotify.AddMethodHandler(this, &NuPluginParameters::OnParameterNotify);
}

NuPluginParameters::~NuPluginParameters() {
    // The host must not call back into a panel that is going.
    if (host_ != nullptr)
        ClearParameters();
}

// Bound flags are copied into their controls after the base layout, so a changed flag shows at the
// next layout and not at once.
void NuPluginParameters::Layout() {
    NuPanel::Layout();
    for (const BoundFlag& bound : boundFlags_)
        if (bound.control != nullptr && bound.flag != nullptr)
            bound.control->SetStateFlag(*bound.flag);
}

void NuPluginParameters::ParameterChanged(int32_t index) { (void)index; }

void NuPluginParameters::OnParameterEdited(int32_t index) {
    // The advanced settings' edits reach the host as the main panel's do.
    if (mainPanel_ != nullptr)
        mainPanel_->OnParameterEdited(index);
}

// The scroller's container is used unless the table asks for a filling page or the panel has no
// scroller. The answer depends on host_, so it can change as a host is bound or released.
NuContainer* NuPluginParameters::GetTargetContainer() const noexcept {
    const NuPluginParameterTable* table = host_ != nullptr ? host_->GetParameterTable() : nullptr;
    const bool filling = table != nullptr && (table->flags & NuPluginParameterTable::kFillingPage) != 0;
    return scroller_ != nullptr && !filling ? scroller_->GetContainer() : fill_;
}

// An explicitly set content control wins, then the page filled at binding, then the page that
// would be filled now.
NuControl* NuPluginParameters::GetContentControl() const noexcept {
    if (contentControl_ != nullptr)
        return contentControl_;
    return contentsPage_ != nullptr ? static_cast<NuControl*>(contentsPage_) : GetTargetContainer();
}

// --- Binding

void NuPluginParameters::SetParameters(NuPluginHost* host, bool advanced) {
    WriteLock lock(*this);
    NuControl& root = GetRoot();
    bool focusInside = false;
    // Giving the host already bound skips the rebuild, but the tab order, the visible page and the
    // layout below are still redone.
    if (host != host_) {
        focusInside = ClearParameters();
        const bool shown = root.GetFlags().windowShown;
        // The shown flag is off while controls are destroyed and built, and its earlier value is
        // put back afterwards, so a hidden window stays hidden.
        root.GetFlags().windowShown = false;
        NuPluginCallArgument entry;
        entry.SetPointer(this);
        // With a null host or a refused entry the panel stays unbound: the old contents are gone
        // and nothing new is built.
        if (host != nullptr && host->AttachTagged(kContainerTag, entry)) {
            // Set before GetTargetContainer is called, since that reads the table through host_ to
            // choose the page.
            host_ = host;
            advanced_ = advanced;
            contentsPage_ = GetTargetContainer();
            NuArray<NuPluginParameterRecord*> records;
            const NuPluginParameterGroupRecord* topLevel = nullptr;
            if (const NuPluginParameterTable* table = host->GetParameterTable()) {
                for (NuPluginParameterRecord* record : table->records)
                    records.Append(record);
                topLevel = table->topLevel;
            }
            // Without an installed builder the panel is bound all the same, but its page stays
            // empty.
            if (GroupBuilder builder = GetGroupBuilder())
                builder(*this, *contentsPage_, records, topLevel, advanced);
            // An advanced panel registers nothing with the host. Refreshes reach it through the
            // main panel's nextPanel_ link, so each change is handled once.
            if (!advanced) {
                host->SetParameterCallbacks(&NuPluginParameters::OnHostParametersChanged,
                                            &NuPluginParameters::OnHostParameterChanged);
                host->parameterUpdate.AddMethodHandler(this, &NuPluginParameters::OnHostParameterUpdate);
            }
        }
        root.GetFlags().windowShown = shown;
    }
    root.BuildTabOrder();
    NuContainer* target = GetTargetContainer();
    // The control that had the focus was destroyed with the old contents, so the focus moves to
    // one in the new page, if it has any that takes it.
    if (focusInside) {
        if (NuControl* next = target->FindPreviousFocusable())
            NuWindow::SetFocus(*next);
    }
    // Show the page the contents live in, without laying the window out
    // for each step.
    const bool shown = root.GetFlags().windowShown;
    root.GetFlags().windowShown = false;
    if (scroller_ != nullptr)
        scroller_->SetVisible(target != fill_);
    fill_->SetVisible(target == fill_);
    root.GetFlags().windowShown = shown;
    if (target == fill_) {
        NuWindow::ComputeMinimalSizes(*fill_);
    } else {
        Relayout();
        scroller_->Actualise();
    }
    Relayout();
}

// Unbinds the panel and tells whether the focus was inside the destroyed contents, so that
// SetParameters can place it anew. It is harmless on an unbound panel: the host part is skipped.
bool NuPluginParameters::ClearParameters() {
    WriteLock lock(*this);
    bool focusInside = false;
    SetAdvancedWindow(nullptr, nullptr);
    // The maps name controls about to go.
    ClearMaps();
    contentControl_ = nullptr;
    // The page remembered from binding is emptied, not the one GetTargetContainer would name now,
    // as the table's filling flag may differ by this time.
    if (contentsPage_ != nullptr) {
        focusInside = contentsPage_->DestroyChildren(0);
        // That takes the page out of the window's tab ring: linked anew.
        GetRoot().BuildTabOrder();
    }
    contentsPage_ = nullptr;
    SetAreas(nullptr, nullptr, nullptr);
    // What the old host queued refers to its table.
    parameterNotify.ClearQueue();
    if (NuPluginHost* host = host_) {
        {
            // Another panel may have taken the host's entry since.
            NuScopedLock hold(host->GetContextLock(), kNuWaitForever);
            if (PanelOf(host) == this) {
                host->DetachTagged(kContainerTag);
                if (!advanced_)
                    host->SetParameterCallbacks(nullptr, nullptr);
            }
        }
        // Mirrors the binding: only a panel bound as the main one connected this handler.
        if (!advanced_)
            host->parameterUpdate.DisconnectTarget(this);
        // The panel is already unbound when the host is told of the release, so a call back into
        // it finds no host.
        host_ = nullptr;
        advanced_ = false;
        host->NotifyHostPanelReleased(this);
    }
    return focusInside;
}

// Frees the entries and not the controls, flags or switches they point to, which belong elsewhere.
void NuPluginParameters::ClearMaps() noexcept {
    for (NuIndexBucket<ControlEntry>& bucket : controls_)
        bucket.Free();
    for (NuIndexBucket<DrawnEntry>& bucket : drawn_)
        bucket.Free();
    boundFlags_.Free();
    switches_.Free();
}

// The low bits of the index choose the bucket, which needs a power of two as the bucket count.
// With 16 buckets, say, index 37 goes to bucket 5, next to 5 and 21. When an index is added twice,
// the later control goes in front and is the one FindControl returns.
void NuPluginParameters::AddParameterControl(int32_t index, NuControl* control) {
    ControlEntry entry;
    entry.index = index;
    entry.control = control;
    controls_[index & (kControlBuckets - 1)].InsertSorted(entry);
}

// For parameters drawn as caption buttons, which are no controls of their own; kept like the
// control map but with its own bucket count.
void NuPluginParameters::AddDrawnParameter(int32_t index, NuCaptionButton* item) {
    DrawnEntry entry;
    entry.index = index;
    entry.item = item;
    drawn_[index & (kDrawnBuckets - 1)].InsertSorted(entry);
}

// The flag is kept by address and read at every layout, so it must outlive the entry, which goes
// in ClearMaps.
void NuPluginParameters::AddBoundFlag(NuControl* control, const bool* flag) {
    BoundFlag bound;
    bound.control = control;
    bound.flag = flag;
    boundFlags_.Append(bound);
}

// Keeps the address of the byte, so ApplyEnabledStates sees its current value each time; the byte
// must last until ClearMaps.
void NuPluginParameters::AddEnableSwitch(NuControl* container, const uint8_t* switchByte) {
    EnableSwitch entry;
    entry.container = container;
    entry.switchByte = switchByte;
    switches_.Append(entry);
}

NuControl* NuPluginParameters::FindControl(int32_t index) noexcept {
    ControlEntry* entry = controls_[index & (kControlBuckets - 1)].Find(index);
    return entry != nullptr ? entry->control : nullptr;
}

NuCaptionButton* NuPluginParameters::FindDrawnItem(int32_t index) noexcept {
    DrawnEntry* entry = drawn_[index & (kDrawnBuckets - 1)].Find(index);
    return entry != nullptr ? entry->item : nullptr;
}

// Null when unbound, without a table or when the index is out of range, so callers may pass an
// index unchecked. A slot in the table can be null as well.
NuPluginParameterRecord* NuPluginParameters::RecordAt(int32_t index) const noexcept {
    const NuPluginParameterTable* table = host_ != nullptr ? host_->GetParameterTable() : nullptr;
    if (table == nullptr || index < 0 || index >= table->records.GetCount())
        return nullptr;
    return table->records[index];
}

// --- Updates

void NuPluginParameters::ActualiseParameter(int32_t index) {
    WriteLock lock(*this);
    // A control takes precedence over a drawn item of the same index. A drawn item has no repaint
    // of its own, so the whole panel is invalidated for it.
    if (NuControl* control = FindControl(index)) {
        control->Actualise();
        return;
    }
    if (FindDrawnItem(index) != nullptr)
        Invalidate();
}

// Refreshes this panel and those linked behind it. A negative index stands for the whole table:
// every value is taken, then enabled states, controls and layout follow. Otherwise a single
// parameter is refreshed and ParameterChanged is called for it.
void NuPluginParameters::NotifyParameter(int32_t index) {
    for (NuPluginParameters* panel = this; panel != nullptr; panel = panel->nextPanel_) {
        if (index < 0) {
            const NuPluginParameterTable* table =
                panel->host_ != nullptr ? panel->host_->GetParameterTable() : nullptr;
            for (int32_t i = 0; table != nullptr && i < table->records.GetCount(); ++i)
                panel->TakeRecordValue(i);
            // A group's switch may have changed with the rest.
            panel->ApplyEnabledStates();
            panel->ActualiseAll();
            WriteLock lock(*panel);
            if (NuControl* content = panel->GetContentControl())
                content->Relayout();
        } else {
            panel->TakeRecordValue(index);
            panel->ActualiseParameter(index);
            panel->ParameterChanged(index);
        }
    }
}

void NuPluginParameters::TakeRecordValue(int32_t index) {
    NuPluginParameterRecord* record = RecordAt(index);
    // Goes on only when TakeValue reports true and the record is a text.
    if (record == nullptr || !record->TakeValue() || record->kind != NuPluginParameterRecord::kKindText)
        return;
    // An edit holds its own copy of the text.
    WriteLock lock(*this);
    // The cast also yields null when the index has no control or one that is not an edit; the
    // record then keeps the text alone.
    if (auto* edit = dynamic_cast<NuEdit*>(FindControl(index)))
        edit->SetText(record->text);
}

void NuPluginParameters::ActualiseAll() {
    WriteLock lock(*this);
    for (const NuIndexBucket<ControlEntry>& bucket : controls_)
        for (int32_t i = 0; i < bucket.GetCount(); ++i)
            if (NuControl* control = bucket[i].control)
                control->Actualise();
    // One invalidation repaints all drawn items, so the search ends at the first bucket that holds
    // any.
    for (const NuIndexBucket<DrawnEntry>& bucket : drawn_)
        if (bucket.GetCount() > 0) {
            Invalidate();
            break;
        }
}

void NuPluginParameters::OnParameterNotify(NuOnItemParams<int32_t>* params) {
    if (params != nullptr)
        NotifyParameter(params->item);
}

void NuPluginParameters::RefreshParameterControl(uint32_t definitionIndex) {
    // Larger values would turn negative in the conversion and ask for a full refresh: 0xFFFFFFFF
    // would become -1.
    if (definitionIndex <= 0x7FFFFFFFu)
        NotifyParameter(static_cast<int32_t>(definitionIndex));
}

void NuPluginParameters::RelayoutEditor() { NotifyParameter(-1); }

void NuPluginParameters::UpdateEnabledStates(void* argument) {
    for (NuPluginParameters* panel = this; panel != nullptr; panel = panel->nextPanel_)
        panel->ApplyEnabledStates();
    (void)argument;
}

// Enabled states come from two sources: the groups' switch bytes set whether a container's
// children are enabled, and each record's IsEnabled sets its own control or caption button.
// Without a table nothing is touched.
void NuPluginParameters::ApplyEnabledStates() {
    WriteLock lock(*this);
    const NuPluginParameterTable* table = host_ != nullptr ? host_->GetParameterTable() : nullptr;
    if (table == nullptr)
        return;
    for (const EnableSwitch& entry : switches_)
        if (entry.container != nullptr && entry.switchByte != nullptr)
            entry.container->GetFlags().childrenEnabled = NuLoadRelaxed(*entry.switchByte) != 0;
    for (int32_t i = 0; i < table->records.GetCount(); ++i) {
        const NuPluginParameterRecord* record = table->records[i];
        if (record == nullptr)
            continue;
        const bool enabled = record->IsEnabled();
        if (NuControl* control = FindControl(i)) {
            // SetEnabled repaints, follows the linked label and moves a
            // focus held inside on when disabling.
            if (control->IsEnabledFlag() != enabled)
                control->SetEnabled(enabled);
        } else if (NuCaptionButton* item = FindDrawnItem(i)) {
            // Only the enabled bit changes; the button's other flags are written back as they
            // were.
            const uint8_t flags = item->GetButtonFlags();
            item->SetButtonFlags(enabled ? static_cast<uint8_t>(flags | NuCaptionButton::kEnabled)
                                         : static_cast<uint8_t>(flags & ~NuCaptionButton::kEnabled));
        }
    }
}

void NuPluginParameters::OnHostParameterUpdate() { UpdateEnabledStates(nullptr); }

// The host holds its context lock around these, so the panel named by its
// entry stays bound (and alive) until the entry is queued.
void NuPluginParameters::OnHostParametersChanged(NuPluginHost* host) {
    if (NuPluginParameters* panel = PanelOf(host)) {
        NuOnItemParams<int32_t> params;
        params.sender = panel;
        // Minus one asks NotifyParameter for a refresh of the whole table.
        params.item = -1;
        if (panel->parameterNotify.Queue(NuGetEventProcessor(), params))
            NuSetEventsPending();
    }
}

// Like the whole-table callback, it only queues: the controls are touched later, when the event is
// processed, and not inside the host's call.
void NuPluginParameters::OnHostParameterChanged(NuPluginHost* host, int32_t index) {
    if (NuPluginParameters* panel = PanelOf(host)) {
        NuOnItemParams<int32_t> params;
        params.sender = panel;
        params.item = index;
        if (panel->parameterNotify.Queue(NuGetEventProcessor(), params))
            NuSetEventsPending();
    }
}

// --- User changes

void NuPluginParameters::QueueChange(void* source, int32_t index) {
    // Listeners are told through the event queue, so they run after the handler that made the
    // change and not in the midst of it.
    NuOnPluginParameterChangeParams params;
    params.sender = this;
    params.change = source;
    params.index = index;
    parameterChange.Queue(NuGetEventProcessor(), params);
    NuSetEventsPending();
}

// The record gives its value first, so the host and then OnParameterEdited hear of an edit already
// made. A null record skips that step, yet the host is still told of the index. In an advanced
// panel the last call passes the edit on to the main panel.
void NuPluginParameters::GiveEdit(NuPluginParameterRecord* record, int32_t index) {
    if (host_ == nullptr)
        return;
    if (record != nullptr)
        record->GiveValue();
    NuParameterGroupNotifyEdited(host_, index);
    OnParameterEdited(index);
}

void NuPluginParameters::OnParameterItemChanged(NuOnItemParams<NuCaptionButton*>* params) {
    if (params == nullptr || params->item == nullptr)
        return;
    int32_t index = 0;
    // A button without an attached parameter index is no parameter's and is ignored.
    if (!FindParameterIndex(params->item->GetAttachedData(), index))
        return;
    GiveEdit(RecordAt(index), index);
    ParameterChanged(index);
    QueueChange(params->sender, index);
}

void NuPluginParameters::OnParameterControlChanged(NuOnNotifyParams* params) {
    auto* control = params != nullptr ? static_cast<NuControl*>(params->sender) : nullptr;
    int32_t index = 0;
    if (control == nullptr || !FindParameterIndex(control->GetAttachedData(), index))
        return;
    NuPluginParameterRecord* record = RecordAt(index);
    // The edit owns the typed text, so it is copied into the record before GiveEdit passes the
    // record's value on.
    if (host_ != nullptr && record != nullptr && record->kind == NuPluginParameterRecord::kKindText)
        if (auto* edit = dynamic_cast<NuEdit*>(control))
            record->text = edit->GetText();
    GiveEdit(record, index);
    QueueChange(control, index);
    if (host_ != nullptr && record != nullptr) {
        const uint8_t both = NuPluginParameterRecord::kPlaceMain | NuPluginParameterRecord::kPlaceAdvanced;
        // Both bits must be set, as a record placed in a single panel has no twin to refresh. With
        // bits 1 and 2, say, placement 1 gives 1 and not 3, and is skipped.
        if ((record->placement & both) == both) {
            // The same record shown in the other panel.
            NuControl* other = advanced_ ? record->mainControl : record->advancedControl;
            if (other != nullptr) {
                other->Actualise();
                other->Relayout();
            }
        }
    }
    ParameterChanged(index);
}

void NuPluginParameters::OnGroupEnableClicked(NuOnItemParams<NuCaptionButton*>* params) {
    if (host_ == nullptr || params == nullptr || params->item == nullptr)
        return;
    // Declared outside the locked block, because the index found under the lock is still needed
    // after its release.
    int32_t index = 0;
    {
        WriteLock lock(*this);
        NuTaggedTable<8>& table = params->item->GetAttachedData();
        if (!FindParameterIndex(table, index))
            return;
        const NuTaggedSlot* groupSlot = table.Find(kGroupTag);
        auto* group = groupSlot != nullptr ? dynamic_cast<NuControl*>(groupSlot->object) : nullptr;
        if (group != nullptr) {
            // The group's switch, which the enable button is bound to.
            const NuPluginParameterRecord* record = RecordAt(index);
            // The record's group switch is preferred; the byte bound to the button serves when
            // there is no record or it names none.
            const uint8_t* switchByte = record != nullptr && record->groupSwitch != nullptr
                                            ? record->groupSwitch
                                            : params->item->GetSwitchValue();
            // Takes effect on the group at once, ahead of any update from the host.
            group->GetFlags().childrenEnabled = NuLoadRelaxed(*switchByte) != 0;
            group->Relayout();
        }
    }
    // The plug-in may take its own locks: not under the window's.
    GiveEdit(RecordAt(index), index);
    ParameterChanged(index);
    QueueChange(params->sender, index);
}

void NuPluginParameters::OnParameterButton(NuOnClickParams* params) {
    NuSyncLocker lock(GetLock(), NuERWLock::kRead, kNuWaitForever);
    auto* sender = params != nullptr ? static_cast<NuControl*>(params->sender) : nullptr;
    int32_t index = 0;
    if (host_ == nullptr || sender == nullptr || !FindParameterIndex(sender->GetAttachedData(), index))
        return;
    const NuPluginParameterRecord* record = RecordAt(index);
    // A record without a press function makes the button do nothing. No value is given and no
    // change is queued here.
    if (record != nullptr && record->pressFunction != nullptr)
        record->pressFunction(index);
}

// Replaces the advanced window and links its panel behind this one. Null for the window removes
// both, and a panel passed without a window is ignored.
void NuPluginParameters::SetAdvancedWindow(NuWindow* window, NuPluginParameters* panel) {
    // Unlinked before the old window is destroyed, so that no refresh can follow nextPanel_ into a
    // panel that is going. A link to some other panel is left alone.
    if (nextPanel_ == advancedPanel_)
        nextPanel_ = nullptr;
    advancedPanel_ = nullptr;
    advancedWindow_.reset(window);
    advancedPanel_ = window != nullptr ? panel : nullptr;
    // The link back lets edits made in the advanced panel reach this one through
    // OnParameterEdited.
    if (advancedPanel_ != nullptr)
        advancedPanel_->mainPanel_ = this;
    // Linked only into a free place: if another panel already follows, it keeps its position.
    if (advancedPanel_ != nullptr && nextPanel_ == nullptr)
        nextPanel_ = advancedPanel_;
}

void NuPluginParameters::OnAdvancedButtonClicked(NuOnClickParams* params) {
    (void)params;
    // Does nothing when no window was set. The window is kept between openings, not built for each
    // click.
    if (advancedWindow_ != nullptr)
        advancedWindow_->Open();
}

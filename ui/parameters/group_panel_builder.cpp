/*
 * Turns a plug-in's parameter records into controls laid out in a panel, under the panel's write
 * lock. A short-lived builder makes the areas, reorders the records and walks them once, creating
 * controls in the current parent and its grid. A group record replaces both, so the records after
 * it land inside that group. Parameter controls carry their record's original index and are wired
 * to the panel's handlers. If a record is placed on the advanced page, the main build ends by
 * making a second panel in its own window and a button for it.
 */
#include "ui/parameters/group_panel_builder.h"

#include <atomic>
#include <unordered_map>

#include "core/content_data.h"
#include "core/erw_lock.h"
#include "core/relaxed_access.h"
#include "plugin/plugin_parameter_record.h"
#include "plugin/product_protocol.h"
#include "ui/controls/button.h"
#include "ui/controls/container.h"
#include "ui/controls/knob.h"
#include "ui/controls/panel.h"
#include "ui/controls/static.h"
#include "ui/parameters/plugin_parameters.h"
#include "ui/parameters/value_control_factory.h"
#include "ui/values/enum_names.h"
#include "ui/window/caption_button.h"
#include "ui/window/layout.h"
#include "ui/window/std_metric.h"
#include "ui/window/style.h"
#include "ui/window/window.h"

namespace {

using Record = NuPluginParameterRecord;

// While this is null, groups are built without preset buttons. A change affects only groups built
// later.
std::atomic<NuGroupPresetButtonsAdder> presetButtonsAdder{nullptr};

constexpr int32_t kGroupMinimalWidth = 195;
constexpr uint32_t kEnableIcon = 31;
constexpr int32_t kCaptionKind = 1;
constexpr int32_t kAdvancedButtonFont = 6;
constexpr int32_t kShowAllHelp = 7;

NuString Joined(const NuString& text, const char* tail) {
    NuString joined = text;
    joined += tail;
    return joined;
}

// The number passed in is the record's place after reordering, counting records that are not
// shown. Names in one build stay distinct but can have gaps: with a hidden record first, a group
// right after it is Group1.
NuString Numbered(const char* head, int32_t number) {
    NuString text(head);
    text += NuString::FromInteger(number, 10);
    return text;
}

// A record with neither placement bit shows on both pages, as does one with both bits. With only
// kPlaceAdvanced, main is false and extra is true, so the main page skips it and the advanced page
// shows it. A hidden record shows on neither.
bool IsShown(const Record& record, bool advanced) {
    if (record.IsHidden())
        return false;
    const bool main = (record.placement & Record::kPlaceMain) != 0;
    const bool extra = (record.placement & Record::kPlaceAdvanced) != 0;
    return advanced ? (extra || !main) : (main || !extra);
}

// Moves records by their offsets for the mode, each at most once; an
// offset past either end puts the record first or last.
void Reorder(NuArray<Record*>& order, int32_t mode) {
    const int32_t n = order.GetCount();
    for (Record* record : order)
        record->moved = false;
    int32_t i = 0;
    while (i < n) {
        Record* record = order[i];
        const int32_t d = record->GetMoveOffset(mode);
        // The moved mark stops a record that was shifted ahead from being moved again when the
        // walk reaches it.
        if (record->moved || d == 0) {
            ++i;
            continue;
        }
        record->moved = true;
        // Widened to 64 bits so that a large offset cannot overflow before it is clamped to
        // 0..n-1.
        int64_t to = int64_t(i) + d;
        to = to < 0 ? 0 : (to > n - 1 ? n - 1 : to);
        // With A B C D and offset 2 on A, B and C slide down to give B C A D while i stays 0, so B
        // is looked at next. With offset -2 on D at i = 3, the result is A D B C; C, now at 3, was
        // visited before, so i can advance.
        if (to < i) {
            for (int32_t k = i; k > to; --k)
                order[k] = order[k - 1];
        } else {
            for (int32_t k = i; k < to; ++k)
                order[k] = order[k + 1];
        }
        order[int32_t(to)] = record;
        // After a move forwards the record that slid into i comes next.
        if (d < 0)
            ++i;
    }
}

class Builder {
public:
    Builder(NuPluginParameters& panel, NuContainer& target, bool advanced, const NuPluginParameterGroupRecord* topLevel)
        : panel_(panel), target_(target), advanced_(advanced), topLevel_(topLevel) {
        // Without a host or a table the defaults stay: mode 0, no flags and an empty name.
        const NuPluginParameterTable* table = panel.GetHost() != nullptr ? panel.GetHost()->GetParameterTable() : nullptr;
        if (table != nullptr) {
            mode_ = table->editorMode;
            flags_ = table->flags;
            name_ = table->name;
        }
    }

    // Entries must not be null, since they are dereferenced throughout. The areas come first
    // because the rest is placed in rows_, and they are made and reported to the panel even when
    // there are no records.
    void Build(const NuArray<Record*>& records) {
        BuildAreas();
        ApplyTopLevel();
        const int32_t n = records.GetCount();
        if (n == 0)
            return;
        // Reordering affects the layout only: the panel is still given each record's position in
        // the caller's list, so that is kept here by address. If a pointer appears twice, emplace
        // keeps the first position.
        std::unordered_map<const Record*, int32_t> indices;
        NuArray<Record*> order;
        for (int32_t i = 0; i < n; ++i) {
            indices.emplace(records[i], i);
            order.Append(records[i]);
        }
        Reorder(order, mode_);

        current_ = rows_;
        // Only the first shown group decides. If it shares a row, the controls before it need a
        // container of their own to stand beside it, and that becomes their parent. Otherwise they
        // go straight into rows_ and the group starts a new row.
        for (Record* record : order) {
            if (record->kind == Record::kKindGroup && IsShown(*record, advanced_)) {
                if (record->IsSameRow(mode_)) {
                    auto* leading = new NuContainer(rows_, NuString("MainContainer"));
                    top_ = new NuLayoutTop(rows_);
                    top_->AddControl(leading);
                    current_ = leading;
                }
                break;
            }
        }
        // A column is a pair of cells, name and control, so 3 columns make a grid 6 cells wide.
        // The first record after reordering sets this even when it is not shown, and groups
        // without a count of their own reuse it.
        int32_t columns = order[0]->GetColumns(mode_);
        if (columns <= 0)
            columns = 1;
        defaultColumns_ = 2 * columns;
        grid_ = new NuLayoutGrid(current_, defaultColumns_, 0);

        bool needsAdvanced = false;
        for (int32_t i = 0; i < n; ++i) {
            Record& record = *order[i];
            // Tested before the visibility check: the main page skips a record placed only on the
            // advanced page, yet that record must still cause the advanced window to be made.
            if ((record.placement & Record::kPlaceAdvanced) != 0)
                needsAdvanced = true;
            if (!IsShown(record, advanced_))
                continue;
            const int32_t index = indices[&record];
            // A later record with its own count starts a fresh grid in the same parent. The first
            // record's count was already used above.
            if (i > 0 && record.GetColumns(mode_) > 0)
                grid_ = new NuLayoutGrid(current_, 2 * record.GetColumns(mode_), 0);
            switch (record.kind) {
            case Record::kKindFloat:
            case Record::kKindInteger:
            case Record::kKindEnumeration:
            case Record::kKindText:
                AddValueControl(record, index);
                break;
            case Record::kKindBool:
                // A caption switch needs a framed group before it. Until there is one, the record
                // gets an ordinary control in the grid.
                if (record.inCaption != 0 && captionHost_ != nullptr)
                    AddCaptionSwitch(record, index);
                else
                    AddValueControl(record, index);
                break;
            case Record::kKindGroup:
                AddGroup(record, index, i);
                break;
            case Record::kKindButton: {
                auto* button =
                    new NuButton(current_, Numbered("Button", i), NuContentData::CreateFromString(record.name, 24));
                button->click.AddMethodHandler(&panel_, &NuPluginParameters::OnParameterButton);
                if (!record.help.IsEmpty())
                    button->SetHelp(record.help);
                Place(button);
                Finish(record, index, button);
                break;
            }
            default:
                // Kinds from kKindLabel up get a name with an empty cell and no parameter index.
                // Lower kinds not listed above add nothing.
                if (record.kind >= Record::kKindLabel)
                    AddLabel(record, nullptr);
                break;
            }
        }
        if (needsAdvanced && !advanced_)
            AddAdvancedWindow();
    }

private:
    // The plug-in's own group acts on the rows' area as a group record acts
    // on its panel: its help text, and its controls enabled or not.
    void ApplyTopLevel() {
        if (topLevel_ == nullptr)
            return;
        if (!topLevel_->help.IsEmpty())
            rows_->SetHelp(topLevel_->help);
        rows_->GetFlags().childrenEnabled = topLevel_->enabled != 0;
    }

    // Chooses the containers, with compact mode taking precedence over the table's flags. Compact
    // keeps the user and right areas the panel already has. Without kExtraAreas the target is both
    // the rows' and the user area, and there is no right area. Otherwise all three are made: as
    // siblings in the target, or, with kSideBySide, with standard and user nested in a left
    // container next to the right one. Every branch leaves rows_ set, which the later steps rely
    // on.
    void BuildAreas() {
        rows_ = &target_;
        NuContainer* user = panel_.GetUserArea();
        NuContainer* right = panel_.GetRightArea();
        if (panel_.IsCompact()) {
            auto* standard = new NuContainer(&target_, NuString("standard"));
            (new NuLayoutLeft(&target_))->AddControl(standard);
            rows_ = standard;
        } else if ((flags_ & NuPluginParameterTable::kExtraAreas) == 0) {
            user = &target_;
            right = nullptr;
        } else if ((flags_ & NuPluginParameterTable::kSideBySide) == 0) {
            auto* standard = new NuContainer(&target_, NuString("standard"));
            user = new NuContainer(&target_, NuString("user"));
            right = new NuContainer(&target_, NuString("right"));
            if ((flags_ & NuPluginParameterTable::kRightDocked) == 0) {
                auto* left = new NuLayoutLeft(&target_);
                left->AddControl(standard);
                left->AddControl(user);
                (new NuLayoutHorizontal(&target_))->AddControl(right);
            } else {
                (new NuLayoutRight(&target_))->AddControl(right);
                auto* stack = new NuLayoutVertical(&target_);
                stack->AddControl(standard);
                stack->AddControl(user);
            }
            // A vertical ratio of 0 gives the rows no share of spare height, which leaves it to
            // the user area.
            standard->SetLayoutRatio(standard->GetLayoutRatioX(), 0);
            rows_ = standard;
        } else {
            auto* left = new NuContainer(&target_, NuString("left"));
            right = new NuContainer(&target_, NuString("right"));
            auto* row = new NuLayoutHorizontal(&target_);
            row->AddControl(left);
            row->AddControl(right);
            if ((flags_ & NuPluginParameterTable::kRightDocked) != 0)
                right->SetLayoutRatio(0, right->GetLayoutRatioY());
            auto* standard = new NuContainer(left, NuString("standard"));
            user = new NuContainer(left, NuString("user"));
            auto* stack = new NuLayoutVertical(left);
            stack->AddControl(standard);
            stack->AddControl(user);
            standard->SetLayoutRatio(standard->GetLayoutRatioX(), 0);
            rows_ = standard;
        }
        panel_.SetAreas(rows_, user, right);
    }

    // The value of needsLabel after the factory call splits the cases. With a label, the name
    // takes one cell and the control, or a gap if none was made, takes the other. Without one, the
    // control spans both cells. No label and no control leaves the grid untouched.
    void AddValueControl(Record& record, int32_t index) {
        bool needsLabel = true;
        NuControl* control = NuCreateValueControl(record, current_, nullptr, needsLabel, mode_);
        if (control != nullptr)
            panel_.AddParameterControl(index, control);
        if (needsLabel) {
            AddLabel(record, control);
        } else if (control != nullptr) {
            // A knob shows its name and value beside its picture: stretched
            // over both cells they would be centred far from it.
            if (dynamic_cast<NuKnob*>(control) != nullptr) {
                control->SetLayoutRatio(0, control->GetLayoutRatioY());
                control->SetSize(0, control->GetHeight());
            }
            Place(control);
        }
        if (control != nullptr)
            Finish(record, index, control);
    }

    // The name in the grid's first cell, the control (or an empty cell)
    // in the second.
    void AddLabel(Record& record, NuControl* control) {
        auto* label = new NuStatic(current_, Joined(record.key, "Label"),
                                   NuContentData::CreateFromString(record.name, mode_ == 0 ? 24 : 25));
        label->SetControlType(NuStatic::kControlTypeStatic);
        // As wide as its text, not the style's default for statics, so
        // that a centred name does not drift away from its control.
        label->SetSize(0, label->GetHeight());
        label->SetLayoutRatio(0, label->GetLayoutRatioY());
        label->SetLayoutBorder(2, label->GetLayoutBorderY());
        if ((record.displayFlags & Record::kDisplayLabelFont) != 0)
            label->SetFont(1);
        // Knobs' labels take no extra width.
        if (mode_ == 1)
            label->SetLayoutPlacement(0);
        grid_->AddControl(label);
        if (control != nullptr) {
            control->SetLinkedControl(label);
            grid_->AddControl(control);
        } else {
            // Without this skip the next name would land in the cell meant for a control, and the
            // pairs after it would be shifted by one.
            grid_->SkipCells(1);
        }
    }

    // A control without a label covers both cells.
    void Place(NuControl* control) {
        grid_->AddControl(control);
        // Spanning two cells keeps the pairing intact: in a grid of 2 columns, 4 cells wide, such
        // a control uses up as much as one name and its control.
        grid_->SetColumnSpan(control, 2, true);
    }

    // Does the wiring shared by value controls and buttons; placing them in the grid is left to
    // the caller. The two pages write to separate fields of the record, so a record shown on both
    // keeps both controls.
    void Finish(Record& record, int32_t index, NuControl* control) {
        NuPluginParameters::SetParameterIndex(control->GetAttachedData(), index);
        control->notify.AddMethodHandler(&panel_, &NuPluginParameters::OnParameterControlChanged);
        control->SetEnabled(record.IsEnabled());
        (advanced_ ? record.advancedControl : record.mainControl) = control;
    }

    // The switch belongs to the group's caption and not to the grid, so it goes through neither
    // Place nor Finish. Its index is stored on the item, it is registered as a drawn parameter,
    // and the record's control field is not set. The caller makes sure that captionHost_ is not
    // null.
    void AddCaptionSwitch(Record& record, int32_t index) {
        NuContentDataRef content = NuCaptionButton::MakeCaptionText(record.name, 24, panel_);
        auto* item = new NuCaptionButton(record.key, content, true, &record.switchValue);
        item->SetButtonFlags(uint8_t(item->GetButtonFlags() | NuCaptionButton::kSwitching));
        item->SetText(record.help);
        NuPluginParameters::SetParameterIndex(item->GetAttachedData(), index);
        item->click.AddMethodHandler(&panel_, &NuPluginParameters::OnParameterItemChanged);
        captionHost_->AddStateObject(item);
        panel_.AddDrawnParameter(index, item);
    }

    // Makes the group the parent for the records that follow: current_ and grid_ point into it
    // until the next group record. Groups do not nest, as each panel is a child of rows_.
    void AddGroup(Record& record, int32_t index, int32_t position) {
        const bool sameRow = record.IsSameRow(mode_);
        NuControl* previous = current_;
        // Coming straight from rows_, a group needs a new row in any case. After another group or
        // the leading container, that one is arranged first, and top_ is kept only if this group
        // shares its row.
        if (current_ == rows_) {
            top_ = new NuLayoutTop(rows_);
        } else {
            current_->ArrangeTree();
            if (!sameRow) {
                current_->GetFlags().collapsable = false;
                top_ = new NuLayoutTop(rows_);
            }
        }
        if (top_ == nullptr)
            top_ = new NuLayoutTop(rows_);
        const bool framed = (record.stateFlags & Record::kStateFramed) != 0;
        auto* group = new NuPanel(rows_, Numbered("Group", position), framed);
        current_ = group;
        // An unframed group leaves this alone, so caption switches inside it go to the last framed
        // group before it.
        if (framed)
            captionHost_ = group;
        if (sameRow && previous != rows_) {
            previous->GetFlags().collapsable = false;
            group->SetCollapseLink(previous);
        }
        group->SetMinClientSize(kGroupMinimalWidth, group->GetMinClientHeight());
        (advanced_ ? record.advancedControl : record.mainControl) = group;
        group->SetCaption(record.name, kCaptionKind);
        group->GetFlags().collapsable =
            panel_.AreAllGroupsCollapsable() || (record.stateFlags & Record::kStateCollapsable) != 0;
        top_->AddControl(group);
        if (!framed && sameRow)
            new NuLayoutOccupyBorder(group, 8, 0, 0, 0);
        if (record.image != nullptr) {
            auto* icon = new NuStatic(group, NuString("icon"), NuContentData::CreateFromImage(record.image, 0));
            icon->SetControlType(NuStatic::kControlTypeStatic);
            icon->SetLayoutRatio(0, icon->GetLayoutRatioY());
            (new NuLayoutRight(group))->AddControl(icon);
        }
        const int32_t columns = record.GetColumns(mode_);
        // defaultColumns_ already counts cells, so only the group's own count is doubled.
        grid_ = new NuLayoutGrid(group, columns > 0 ? 2 * columns : defaultColumns_, 0);
        if (record.presetManager != nullptr)
            if (NuGroupPresetButtonsAdder adder = NuGetGroupPresetButtonsAdder())
                adder(panel_, *group, record.presetManager);
        if (record.groupSwitch != nullptr) {
            auto* enable =
                new NuCaptionButton(NuString("enable"), NuContentData::CreateFromIcon(kEnableIcon, 0), true,
                                    record.groupSwitch);
            enable->SetButtonFlags(uint8_t(enable->GetButtonFlags() | NuCaptionButton::kSwitching));
            NuPluginParameters::SetParameterIndex(enable->GetAttachedData(), index);
            // The button refers to its group without owning it.
            enable->GetAttachedData().SetBorrowed(NuPluginParameters::kGroupTag, group);
            enable->click.AddMethodHandler(&panel_, &NuPluginParameters::OnGroupEnableClicked);
            // Taken from the switch now, so that the group starts out matching it and does not
            // wait for the first click.
            group->GetFlags().childrenEnabled = NuLoadRelaxed(*record.groupSwitch) != 0;
            group->AddStateObject(enable);
            panel_.AddEnableSwitch(group, record.groupSwitch);
        }
        if (record.help.IsEmpty())
            group->SetShowHelp(kShowAllHelp);
        else
            group->SetHelp(record.help);
        // Repeats most of Finish by hand, because a group is not given the handler for changed
        // values.
        NuPluginParameters::SetParameterIndex(group->GetAttachedData(), index);
        group->SetEnabled(record.IsEnabled());
        panel_.AddParameterControl(index, group);
    }

    // Runs only in the main build, so the advanced panel cannot open a further window. The host
    // must be set, since it is dereferenced below.
    void AddAdvancedWindow() {
        auto* window = new NuWindow(nullptr, Joined(name_, "AdvancedWindow"));
        auto* extra = new NuPluginParameters(window, Joined(name_, "Advanced"), true, true);
        (new NuLayoutHorizontal(window))->AddControl(extra);
        NuWindow::Create(*window, panel_.GetWindow(), NuString("Advanced settings"), 0, 0, 0, 1, 1);
        // Handed over before it is filled, so the main panel already has both pointers while
        // SetParameters runs. The host's tag is attached only after that call, which makes the
        // main panel's pointer the last one stored here.
        panel_.SetAdvancedWindow(window, extra);
        NuPluginHost* host = panel_.GetHost();
        extra->SetParameters(host, true);
        // The host's callbacks keep reaching the main panel, which passes
        // them along its chain.
        NuPluginCallArgument entry;
        entry.SetPointer(&panel_);
        host->AttachTagged(NuPluginParameters::kContainerTag, entry);
        // Goes into rows_ and not current_, which may be the last group by now, and gets a row of
        // its own after the groups.
        auto* button = new NuButton(rows_, NuString("AdvancedButton"),
                                    NuContentData::CreateFromString(NuString("Advanced settings"), 24));
        button->SetFont(kAdvancedButtonFont);
        button->click.AddMethodHandler(&panel_, &NuPluginParameters::OnAdvancedButtonClicked);
        (new NuLayoutTop(rows_))->AddControl(button);
    }

    NuPluginParameters& panel_;
    NuContainer& target_;
    const bool advanced_;
    const NuPluginParameterGroupRecord* topLevel_;
    int32_t mode_ = 0;
    uint8_t flags_ = 0;
    NuString name_;
    NuContainer* rows_ = nullptr;
    // Parent of the next control: rows_, the leading container or the latest group.
    NuControl* current_ = nullptr;
    // The row that a group joins when it shares one with its predecessor.
    NuLayoutTop* top_ = nullptr;
    NuLayoutGrid* grid_ = nullptr;
    NuControl* captionHost_ = nullptr;
    // Counted in cells, so 2 stands for one column.
    int32_t defaultColumns_ = 2;
};

}  // namespace

void NuSetGroupPresetButtonsAdder(NuGroupPresetButtonsAdder adder) noexcept {
    // Pairs with the acquire load in the getter: a thread that sees the new adder also sees what
    // was written before it was set.
    presetButtonsAdder.store(adder, std::memory_order_release);
}

NuGroupPresetButtonsAdder NuGetGroupPresetButtonsAdder() noexcept {
    return presetButtonsAdder.load(std::memory_order_acquire);
}

void NuBuildGroupPanel(NuPluginParameters& panel, NuContainer& target, const NuArray<NuPluginParameterRecord*>& records,
                       const NuPluginParameterGroupRecord* topLevel, bool advanced) {
    // Held until the build ends, including the filling of the advanced panel, and waited for
    // without a time limit. The builder itself is a temporary, so what must last is stored in the
    // panel, the records and the controls.
    NuSyncLocker gui(panel.GetLock(), NuERWLock::kWrite, kNuWaitForever);
    Builder(panel, target, advanced, topLevel).Build(records);
}

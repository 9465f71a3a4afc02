/*
 * Lets the user pick a value's state from a modal menu. The presenter copies the contents and
 * their first words under the control's read lock, releases it, then chooses between a plain menu
 * and a window of button columns by how the words repeat. Both ways end in OnValueMenuResult with
 * the state's index, or in nothing when no state was chosen.
 */
#include "ui/composite/value_state_menu.h"

#include <vector>

#include "core/content_data.h"
#include "core/erw_lock.h"
#include "core/locale.h"
#include "ui/controls/button.h"
#include "ui/controls/container.h"
#include "ui/controls/control_value.h"
#include "ui/lists/menu.h"
#include "ui/lists/menu_item.h"
#include "ui/values/value.h"
#include "ui/window/layout.h"
#include "ui/window/window_system.h"

namespace {

constexpr int32_t kGroupedMinimum = 20;
constexpr int32_t kRunForGrouping = 4;
// Keeps the buttons' modal results apart from lower results, which count as no choice: state 3
// ends the window with 103, and 103 - 100 gives 3 again.
constexpr int32_t kCommandBase = 100;
constexpr int32_t kChosen = 1;

bool SameKey(const NuString& a, const NuString& b) {
    // An empty key matches nothing, not even another empty one, so states that begin with a digit
    // or sign never form a run.
    return !a.IsEmpty() && NuGlobalLocale.CompareNoCase(a, 0, b, 0, 2147483647) == 0;
}

bool IsGrouped(const std::vector<NuString>& keys) {
    if (int32_t(keys.size()) < kGroupedMinimum)
        return false;
    // Counts matching neighbours, not states: five equal keys in a row give 4 matches. A differing
    // key starts again at 0.
    int32_t run = 0;
    for (size_t i = 1; i < keys.size(); ++i) {
        run = SameKey(keys[i], keys[i - 1]) ? run + 1 : 0;
        if (run >= kRunForGrouping)
            return true;
    }
    return false;
}

void ShowPlain(NuControlValue& control, const std::vector<NuContentDataRef>& contents) {
    NuMenu menu(nullptr, NuString());
    for (size_t i = 0; i < contents.size(); ++i)
        menu.AddItem(new NuMenuItem(contents[i], int64_t(i)));
    if (menu.ShowModal(control.GetWindow()) == kChosen && menu.GetResult() >= 0)
        control.OnValueMenuResult(int32_t(menu.GetResult()));
}

// One column of buttons per run of states that share a first word; states
// outside such runs share a column.
void ShowGrouped(NuControlValue& control, const std::vector<NuContentDataRef>& contents,
                 const std::vector<NuString>& keys) {
    NuString identifier = control.GetID();
    identifier += "Menu";
    NuWindowMenu window(identifier);
    const auto newColumn = [&window]() {
        auto* column = new NuContainer(&window, NuString("column"));
        (new NuLayoutLeft(&window))->AddControl(column);
        new NuLayoutTop(column);
        return column;
    };
    NuContainer* column = newColumn();
    int32_t run = 1;
    const int32_t n = int32_t(contents.size());
    // Keys A A B C D D give three columns: B opens the second because run is above 0, C stays with
    // it because run is 0 and D differs, and the first D opens the third because its successor
    // matches.
    for (int32_t i = 0; i < n; ++i) {
        if (i > 0) {
            if (SameKey(keys[i], keys[i - 1])) {
                ++run;
            } else if (run > 0 || (i + 1 < n && SameKey(keys[i], keys[i + 1]))) {
                column = newColumn();
                run = 0;
            }
        } else {
            ++run;
        }
        auto* button = new NuButton(column, NuString::FromInteger(i, 10), contents[size_t(i)]);
        button->SetModalValue(i + kCommandBase);
        column->GetLayoutAt(0)->AddControl(button);
    }
    NuWindow::ComputeMinimalSizes(window);
    NuPoint pointer{0, 0};
    if (NuWindowSystem* system = NuWindowSystem::GetInstalled())
        system->GetCursorScreenPos(pointer);
    NuMenu::ShowAt(window, pointer);
    const int32_t result = window.ShowModal(&control);
    if (result - kCommandBase >= 0)
        control.OnValueMenuResult(result - kCommandBase);
}

}  // namespace

NuString NuStateMenuKey(const NuString& text) {
    const int32_t length = text.GetLength();
    if (length == 0)
        return NuString();
    const char16_t first = text.GetChar(0);
    // "Saw 2" gives "Saw", while "1/4" gives an empty key.
    if (!((first >= u'A' && first <= u'Z') || (first >= u'a' && first <= u'z')))
        return NuString();
    int32_t end = 0;
    while (end < length && text.GetChar(end) != u' ')
        ++end;
    return text.SubString(0, end);
}

void NuShowValueStateMenu(NuControlValue& control) {
    std::vector<NuContentDataRef> contents;
    std::vector<NuString> keys;
    {
        NuSyncLocker gui(control.GetGUILockOrNull(), NuERWLock::kRead, kNuWaitForever);
        NuValue* value = control.GetValue();
        if (value == nullptr || control.GetMaxValue() != nullptr)
            return;
        const int32_t count = value->GetStepCount();
        for (int32_t i = 0; i < count; ++i) {
            NuContentDataRef content = value->GetContentAtIndex(i);
            // A null content becomes an empty one, since its text is read next and the position in
            // the list must stay the state's index.
            if (content.IsNull())
                content = NuContentDataRef::Create();
            keys.push_back(NuStateMenuKey(content->GetText()));
            contents.push_back(content);
        }
    }
    if (contents.empty())
        return;
    if (IsGrouped(keys))
        ShowGrouped(control, contents, keys);
    else
        ShowPlain(control, contents);
}

void NuInstallValueStateMenu(bool install) noexcept {
    NuControlValue::SetStateMenuPresenter(install ? &NuShowValueStateMenu : nullptr);
}

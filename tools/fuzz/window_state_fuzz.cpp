// Window-state documents through LoadStateFile on a window that holds
// collapsable panels, nested controls and value controls; the window then writes its state
// again. A damaged document must apply nothing and throw nothing out.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/content_data.h"
#include "core/file.h"
#include "core/file_system.h"
#include "core/module.h"
#include "io/file_stream.h"
#include "tools/fuzz/headless_environment.h"
#include "ui/controls/button.h"
#include "ui/controls/check_box.h"
#include "ui/controls/edit.h"
#include "ui/controls/knob.h"
#include "ui/controls/scroll_bar.h"
#include "ui/controls/scroller.h"
#include "ui/controls/selector.h"
#include "ui/controls/splitter.h"
#include "ui/controls/switcher.h"
#include "ui/controls/tab_set.h"
#include "ui/controls/tracker.h"
#include "ui/controls/vector_editor.h"
#include "ui/values/enum_names.h"
#include "ui/values/value_enum.h"
#include "ui/values/value_number.h"
#include "ui/controls/zoomer.h"
#include "ui/window/control.h"
#include "ui/window/window.h"
#include "ui/window/window_system.h"
#include "ui/window/window_system_headless.h"
#include "ui/window/windows.h"

namespace {

struct Environment : NuFuzzHeadlessEnvironment {
    Environment() : NuFuzzHeadlessEnvironment("window-state") {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One environment serves every input of the process, so what an earlier run left has to be
    // cleared before the next window is created.
    static Environment environment;
    // The state file the window finds on creation is this input's alone.
    environment.Empty();
    // The values' variables outlive the window that shows them.
    double level = 5.0, low = 2.0, high = 8.0, parameterLevel = 3.0;
    // The starting values already lie inside the ranges checked below, so the checks hold as well
    // when the document is refused and nothing is applied.
    int count = 10;
    int mode = 0;
    int choice = 1;
    NuWindow window(nullptr, NuString("FuzzState"));
    NuWindow::Create(window, nullptr, NuString("FuzzState"), 0, 10, 10, 300, 200);
    auto* panel = new NuControl(&window, NuString("panel"));
    panel->GetFlags().collapsable = true;
    auto* inner = new NuControl(panel, NuString("inner"));
    inner->GetFlags().collapsable = true;
    new NuControl(inner, NuString("leaf"));
    auto* toggle = new NuButton(&window, NuString("toggle"), NuContentDataRef());
    toggle->SetSwitchable(true);
    // Starts at -1, and the only member joins with 3, so after the load the check accepts these
    // two values and no other.
    int32_t group = -1;
    auto* radio = new NuButton(panel, NuString("radio"), NuContentDataRef());
    radio->SetSwitchable(true);
    radio->JoinGroup(&group, 3);
    auto* twoState = new NuCheckBox(&window, NuString("two"), NuContentDataRef());
    auto* threeState = new NuCheckBox(inner, NuString("three"), NuContentDataRef());
    threeState->SetThreeState(true);
    new NuScrollBar(panel, NuString("bar"), NuScrollBar::kHorizontal, 0, 100, 5, 10, 1);
    new NuEdit(panel, NuString("edit"), NuString("abc"), true);
    new NuMultiLineEdit(&window, NuString("notes"), NuString("a\nb\n"), true);
    (new NuEdit(&window, NuString("secret"), NuString("pin"), false))->SetMaskCharacter(u'*');
    auto* splitter = new NuSplitter(&window, NuString("splitter"), false);
    splitter->SetSizes(2, 2);
    // Fills cells (0, 0), (1, 0) and (0, 1); the vector editor takes the remaining (1, 1).
    for (int32_t i = 0; i < 3; ++i)
        splitter->SetCellWindow(i % 2, i / 2, new NuControl(splitter, NuString("cell") + NuString::FromInteger(i)));
    // Starts at (0, 1), of length 1, so the length check after the load holds even if the file
    // brings no vector.
    auto* vector = new NuVector2DEditor(splitter, NuString("vector"), NuVector2DRef::Of(0, 1));
    splitter->SetCellWindow(1, 1, vector);
    new NuTracker(panel, NuString("level"), new NuValueDouble(NuValue::ValueRef<double>::Bind(level), 0.0, 10.0), true);
    new NuTracker(inner, NuString("count"), new NuValueInt(NuValue::ValueRef<int>::Bind(count), 1, 1000), true);
    new NuTracker(&window, NuString("mode"), new NuValueEnum<NuRangeMode>(NuValue::ValueRef<int>::Bind(mode)), true);
    // One tracker over two values. The file could give the ends in the wrong order, so the check
    // below also wants low no greater than high.
    new NuTracker(&window, NuString("range"), new NuValueDouble(NuValue::ValueRef<double>::Bind(low), 0.0, 10.0),
                  true, new NuValueDouble(NuValue::ValueRef<double>::Bind(high), 0.0, 10.0), true);
    // A host parameter's control never takes a value from the shared file.
    auto* parameter = new NuTracker(&window, NuString("parameter"),
                                    new NuValueDouble(NuValue::ValueRef<double>::Bind(parameterLevel), 0.0, 10.0), true);
    // Has to be set before the load. The check then wants parameterLevel at exactly 3.0, its
    // starting value, whatever the file holds.
    parameter->SetForHostParameter(false);
    double gain = 0.0;
    int bands = 4, steps = 1;
    new NuKnob(panel, NuString("knob"), new NuValueDouble(NuValueDouble::ValueRef<double>::Bind(gain), -24, 24), true);
    new NuRotator(&window, NuString("rotator"), new NuValueInt(NuValueInt::ValueRef<int>::Bind(bands), 1, 16), true);
    // Bound to no local variable, so the pointer is kept and the check reads the index from the
    // value itself.
    auto* switcherMode = new NuValueEnum<NuRangeMode>();
    new NuSwitcher(inner, NuString("switcher"), switcherMode, true);
    (new NuValueButton(&window, NuString("valuebutton"), new NuValueInt(NuValueInt::ValueRef<int>::Bind(steps), 0, 2),
                       true))
        ->SetStepOnClick(true);
    auto* zoomer = new NuZoomer(panel, NuString("zoomer"), NuZoomer::kHorizontal, 10.0, 20.0,
                                NuZoomer::kButtonZoomIn | NuZoomer::kButtonZoomOut | NuZoomer::kButtonDefault, 0.01);
    auto* scroller = new NuScroller(&window, NuString("scroller"), NuScroller::kHorizontalBar | NuScroller::kVerticalBar,
                                    3);
    new NuControl(scroller->GetContainer(), NuString("content"));
    // Tab sets and selectors keep a selection inside their tabs and choices.
    auto* tabs = new NuTabSet(&window, NuString("tabs"), false);
    auto* fitTabs = new NuTabSet(panel, NuString("fittabs"), true);
    auto* selector = new NuSelector(&window, NuString("selector"));
    // Three items each make 0 to 2 the valid selections. The first tab set gets real pages, the
    // second null ones, so a restored selection meets both.
    for (int32_t i = 0; i < 3; ++i) {
        tabs->AddItem(NuContentDataRef(), new NuControl(&window, NuString("page") + NuString::FromInteger(i)), 20);
        fitTabs->AddItem(NuContentDataRef(), nullptr, 10);
        selector->AddItem(NuContentDataRef());
    }
    // With no items, 0 is the one selection the check accepts, whatever index the file asks for.
    auto* emptySelector = new NuSelector(inner, NuString("none"));
    // A selector whose choices are the steps of a value it sets, and a
    // viewer with its text.
    auto* valueSelector = new NuSelector(panel, NuString("choices"),
                                         new NuValueEnum<NuRangeMode>(NuValue::ValueRef<int>::Bind(choice)), true);
    new NuViewer(&window, NuString("viewer"), NuContentData::CreateFromString(NuString("Viewed text"), 0), false);
    {
        // Written only now, after the tree is built, so the load meets all the controls. The
        // folder has to exist before the file is opened, and the file is closed before
        // LoadStateFile reads it.
        NuFile::CreatePath(NuFile::ExtractDirectory(window.GetStateFilePath()));
        NuStdFileStream file;
        file.Open(window.GetStateFilePath(), NuStdFileStream::kWrite | NuStdFileStream::kCreate);
        file.Write(data, static_cast<int32_t>(size));
        file.Close();
    }
    // The outcome is not looked at: accepted or refused, the document must leave a state that
    // passes the checks below.
    window.LoadStateFile();
    // The size is judged only when positionRestored is set; without it these bounds are not
    // applied.
    if (window.GetWidth() < 0 || window.GetHeight() < 0 || window.GetWidth() > 1920 || window.GetHeight() > 1080)
        if (window.GetFlags().positionRestored)
            std::abort();
    // Check states from the file are clamped to what each box can show.
    if (twoState->GetState() < 0 || twoState->GetState() > 1 || threeState->GetState() < 0 ||
        threeState->GetState() > 2 || (group != -1 && group != 3))
        std::abort();
    for (NuTabSet* set : {tabs, fitTabs})
        if (set->GetSelected() < 0 || set->GetSelected() > 2)
            std::abort();
    if (selector->GetSelected() < 0 || selector->GetSelected() > 2 || emptySelector->GetSelected() != 0)
        std::abort();
    // choice is bound to the selector's value, so variable and selection must agree after the
    // load, also when the file changed neither.
    if (choice < 0 || choice > 4 || valueSelector->GetSelected() != choice)
        std::abort();
    // A negated >= because every ordered comparison with NaN is false: a test for size < 0.0 would
    // let a NaN pass.
    for (int32_t i = 0; i < splitter->GetColumnCount(); ++i)
        if (!(splitter->GetColumn(i).size >= 0.0))
            std::abort();
    const NuVector2D value = vector->GetValue();
    // The vector is a direction and must keep length 1. The negated form also catches a NaN
    // component.
    if (!(std::fabs(std::hypot(value.x, value.y) - 1.0) < 1e-9))
        std::abort();
    // Values from the file stay inside their ranges, an interval in order.
    if (!(level >= 0.0 && level <= 10.0) || count < 1 || count > 1000 || mode < 0 || mode > 4 || low > high ||
        low < 0.0 || high > 10.0 || parameterLevel != 3.0 || !(gain >= -24.0 && gain <= 24.0) || bands < 1 ||
        bands > 16 || switcherMode->GetIndex() < 0 || switcherMode->GetIndex() >= NuValueEnum<NuRangeMode>::kCount ||
        steps < 0 || steps > 2)
        std::abort();
    // Before this a column may be as small as 0; once laid out in this area each must have at
    // least 1.
    splitter->SetSize(120, 80);
    splitter->Layout();
    for (int32_t i = 0; i < splitter->GetColumnCount(); ++i)
        if (!(splitter->GetColumn(i).size >= 1.0))
            std::abort();
    // A zoomer's window stays finite and inside its range.
    const double range = zoomer->GetMaximum() - zoomer->GetMinimum();
    // One finite range vouches for both ends: if either is infinite or NaN, so is the difference.
    if (!std::isfinite(range) || !std::isfinite(zoomer->GetPageSize()) ||
        !std::isfinite(zoomer->GetWindowPosition()) || zoomer->GetWindowPosition() < zoomer->GetMinimum())
        std::abort();
    // Summed in 64 bits, since a huge position plus a page size could wrap in 32 bits and look
    // valid. The end may reach kUnits + 1.
    const int64_t thumbEnd = int64_t(zoomer->GetScrollBar()->GetPosition()) + zoomer->GetScrollBar()->GetPageSize();
    if (zoomer->GetScrollBar()->GetPosition() < 0 || thumbEnd > int64_t(NuZoomer::kUnits) + 1)
        std::abort();
    scroller->SetSize(90, 60);
    scroller->Layout();
    // Saving runs on whatever the load and the two layouts left. Nothing is compared; a crash or a
    // sanitizer report is the failure.
    window.SaveStateFile();
    return 0;
}

/*
 * Builds a window that shows the second set of controls in fixed, repeatable states. One function
 * creates the window and sets its style, another stacks the rows, and a helper for each group
 * fills them from top to bottom. A control is tied in twice: its constructor takes the parent, and
 * a layout, a client slot or a splitter cell then gives it its place. The bound values carry their
 * own storage and pass to the control that shows them, so the gallery needs no variables that
 * outlive the build.
 */
#include "tests/ui/controls/controls2_gallery.h"

#include "core/content_data.h"
#include "ui/controls/color_box.h"
#include "ui/controls/knob.h"
#include "ui/controls/panel.h"
#include "ui/controls/scroll_bar.h"
#include "ui/controls/scroller.h"
#include "ui/controls/selector.h"
#include "ui/controls/splitter.h"
#include "ui/controls/static.h"
#include "ui/controls/switcher.h"
#include "ui/controls/tab_set.h"
#include "ui/controls/tracker.h"
#include "ui/controls/vector_editor.h"
#include "ui/controls/zoomer.h"
#include "ui/values/enum_names.h"
#include "ui/values/value_enum.h"
#include "ui/values/value_number.h"
#include "ui/window/layout.h"

namespace {

NuContentDataRef Text(const NuString& text, uint8_t flags = 24) { return NuContentData::CreateFromString(text, flags); }
NuContentDataRef Text(const char* text, uint8_t flags = 24) { return Text(NuString(text), flags); }

// The number is stored in the value itself, not in a caller's variable. The caller gets a raw
// pointer and must hand it to a control with the ownership flag set.
NuValue* Gain(double gain) {
    auto* value = new NuValueDouble(NuValueDouble::ValueRef<double>::Own(gain), -24, 24);
    value->SetFormat(NuString("{+0.1} dB"));
    return value;
}

NuValue* Mode(int32_t mode) { return new NuValueEnum<NuRangeMode>(NuValue::ValueRef<int>::Own(mode)); }

// Takes the layout added last, so a further layout added to a row would redirect every later Place
// call. The row must already have one, since an empty list would give index -1.
NuLayout& RowLayout(NuControl& row) { return *row.GetLayoutAt(row.GetLayoutCount() - 1); }

// The control must already have been constructed with the row as its parent; this only sets its
// width ratio and adds it to the layout. It returns the control with its own type, so the caller
// can go on configuring it.
template <typename T>
T* Place(NuControl& row, T* control, int32_t ratio = 0) {
    control->SetLayoutRatio(ratio, 0);
    RowLayout(row).AddControl(control);
    return control;
}

NuString Numbered(const char* stem, int32_t index) { return NuString(stem) + NuString::FromInteger(index, 10, 0, ' '); }

// Two label and tracker pairs a row: a gain, a count, a range mode and an
// interval of a quarter to three quarters.
void AddTrackers(NuControl& root, NuLayout& rows) {
    auto* panel = new NuPanel(&root, NuString("trackers"), false);
    panel->SetLayoutRatio(100, 0);
    rows.AddControl(panel);
    // Four columns hold two pairs of label and tracker, so the four entries below fill two lines.
    auto* grid = new NuLayoutGrid(panel, 4, 0);
    grid->SetSpace(2);
    struct Entry {
        const char* id;
        const char* label;
        NuValue* value;
        NuValue* maxValue;
    };
    // The values are created along with the table, and the loop below hands each of them to its
    // tracker.
    const Entry entries[] = {
        {"trackernumber", "Gain", Gain(6.0), nullptr},
        {"trackerinteger", "Bands", new NuValueInt(NuValueInt::ValueRef<int>::Own(4), 1, 16), nullptr},
        {"trackerenum", "Mode", Mode(kRangeUpOnly), nullptr},
        {"trackerinterval", "Band", new NuValueDouble(NuValueDouble::ValueRef<double>::Own(2.5), 0, 10),
         new NuValueDouble(NuValueDouble::ValueRef<double>::Own(7.5), 0, 10)},
    };
    // The last argument claims the maximum only where there is one, which is the interval entry
    // alone.
    for (const Entry& e : entries)
        panel->AddLabel(new NuTracker(panel, NuString(e.id), e.value, true, e.maxValue, e.maxValue != nullptr),
                        Text(e.label));
}

// The rotary controls, the switchers and the value buttons, each bound to
// a gain (a floating-point value) and a range mode (an enumeration).
void AddValueRows(NuControl& root, NuLayout& rows) {
    NuPanel* rotaries = NuAddGalleryRow(root, rows, "rotaries", 0);
    const char* const titles[] = {"Gain", "Range"};
    // Each control needs a value of its own: two controls owning the same one would delete it
    // twice.
    NuValue* knobValues[] = {Gain(-6.0), Mode(kRangeFullRange)};
    for (int32_t i = 0; i < 2; ++i) {
        auto* knob = Place(*rotaries, new NuKnob(rotaries, Numbered("knob", i), knobValues[i], true));
        knob->SetTitle(NuContentData::CreateFromString(NuString(titles[i]), 0));
    }
    NuValue* rotatorValues[] = {Gain(12.0), Mode(kRangeInterval)};
    for (int32_t i = 0; i < 2; ++i)
        Place(*rotaries, new NuRotator(rotaries, Numbered("rotator", i), rotatorValues[i], true));

    NuPanel* fields = NuAddGalleryRow(root, rows, "fields", 0);
    NuValue* switcherValues[] = {Gain(0.0), Mode(kRangeDownOnly)};
    for (int32_t i = 0; i < 2; ++i)
        Place(*fields, new NuSwitcher(fields, Numbered("switcher", i), switcherValues[i], true), 100);
    NuValue* buttonValues[] = {Gain(18.0), Mode(kRangeUpAndDown)};
    for (int32_t i = 0; i < 2; ++i) {
        auto* button = Place(*fields, new NuValueButton(fields, Numbered("valuebutton", i), buttonValues[i], true), 100);
        // Only the second button, the one with the range mode, steps on a click.
        button->SetStepOnClick(i == 1);
    }
}

// A horizontal scroll bar at 30 of 0..100 with a page of 20, and a zoomer
// over 0..100 zoomed in twice and moved to 40.
void AddBars(NuControl& root, NuLayout& rows) {
    NuPanel* bars = NuAddGalleryRow(root, rows, "bars", 0);
    auto* bar = Place(*bars, new NuScrollBar(bars, NuString("hbar"), NuScrollBar::kHorizontal, 0, 100, 0, 20, 3), 100);
    // The constructor started the bar at position 0; this call moves it to 30 and keeps the range
    // and page.
    bar->SetRange(0, 100, 30, 20, false);
    const int32_t all = NuZoomer::kButtonZoomIn | NuZoomer::kButtonZoomOut | NuZoomer::kButtonDefault;
    auto* zoomer = Place(*bars, new NuZoomer(bars, NuString("hzoom"), NuZoomer::kHorizontal, 0.0, 100.0, all, 1.0), 100);
    zoomer->SetMinClientSize(0, NuControls2GalleryStyle::kBarThickness);
    // Zooming comes before moving, because at full range the window spans all of 0..100 and has no
    // room to start at 40.
    zoomer->ZoomIn(false);
    zoomer->ZoomIn(false);
    zoomer->SetWindowPosition(40.0, false);
}

// A fit-all tab set over its three pages and a scrolling one of eight
// tabs, scrolled to its sixth.
void AddTabs(NuControl& root, NuLayout& rows) {
    // The tab set joins the rows before the panel of its pages, which puts the tabs above them.
    auto* fitAll = new NuTabSet(&root, NuString("fitall"), true);
    fitAll->SetLayoutRatio(100, 0);
    rows.AddControl(fitAll);
    NuPanel* pages = NuAddGalleryRow(root, rows, "pages", 0);
    const char* const names[] = {"Low", "Mid", "High"};
    for (int32_t i = 0; i < 3; ++i) {
        auto* page = new NuStatic(pages, Numbered("page", i),
                                  Text(NuString(names[i]) + NuString(" band settings")));
        page->SetLayoutRatio(100, 0);
        RowLayout(*pages).AddControl(page);
        // The page stays a child of the pages panel; the tab set is only given a pointer to it.
        fitAll->AddItem(Text(names[i], NuControlValue::kValueTextFlags), page, 0);
    }
    // Selecting waits until all tabs exist. Index 1 is "Mid".
    fitAll->Select(1, false);

    NuPanel* scrollingRow = NuAddGalleryRow(root, rows, "scrollingrow", 0);
    auto* scrolling = Place(*scrollingRow, new NuTabSet(scrollingRow, NuString("scrolling"), false));
    scrolling->SetMinClientSize(300, 0);
    // The width is fixed at 300 before the tabs are added, so there is a definite width for the
    // eight of them to scroll in. The height is left as it was.
    scrolling->SetSize(300, scrolling->GetHeight());
    for (int32_t i = 0; i < 8; ++i)
        scrolling->AddItem(Text(Numbered("Band ", i + 1), NuControlValue::kValueTextFlags), nullptr, 0);
    // The index counts from 0, so this is the tab labelled "Band 6".
    scrolling->Select(5, false);
    // The choices of a range mode, the selection raised.
    NuPanel* selectorRow = NuAddGalleryRow(root, rows, "selectorrow", 0);
    auto* selector = Place(*selectorRow, new NuSelector(selectorRow, NuString("selector"), Mode(kRangeUpOnly), true), 100);
    selector->SetRaisedSelection(true);
    selector->SetMinClientSize(0, 20);
}

// Beside a vertical scroll bar and zoomer, a splitter of two columns and
// two rows: a scroller over four colour boxes, a viewer of a text, the
// vector editor and a vertical selector.
void AddPanes(NuControl& root, NuLayout& rows) {
    auto* panes = new NuPanel(&root, NuString("panes"), false);
    // Unlike the trackers panel, this one also has a height ratio, so it can take up height the
    // rows above leave over.
    panes->SetLayoutRatio(100, 100);
    rows.AddControl(panes);
    auto* vbar = new NuScrollBar(panes, NuString("vbar"), NuScrollBar::kVertical, 0, 1000, 0, 100, 10);
    // Replaces the starting position and also the page, which goes from 100 to 250.
    vbar->SetRange(0, 1000, 600, 250, false);
    (new NuLayoutLeft(panes))->AddControl(vbar);
    auto* vzoom = new NuZoomer(panes, NuString("vzoom"), NuZoomer::kVertical, 0.0, 1.0,
                               NuZoomer::kButtonZoomIn | NuZoomer::kButtonDefault, 0.1);
    vzoom->SetMinClientSize(NuControls2GalleryStyle::kBarThickness, 0);
    (new NuLayoutLeft(panes))->AddControl(vzoom);

    auto* splitter = new NuSplitter(panes, NuString("splitter"), false);
    splitter->SetLayoutRatio(100, 100);
    panes->SetClientControl(splitter);
    // The grid gets its size first, because the cells, columns and rows used below are addressed
    // by index.
    splitter->SetSizes(2, 2);

    auto* scroller = new NuScroller(splitter, NuString("scroller"), NuScroller::kHorizontalBar | NuScroller::kVerticalBar,
                                    NuPanel::kControlTypePanel);
    // The boxes are made children of this inner container and not of the scroller, as the
    // container is what gets scrolled.
    NuContainer* container = scroller->GetContainer();
    auto* boxes = new NuLayoutHorizontal(container);
    const uint32_t colors[] = {0xFFC04030u, 0xFF40A040u, 0xFF3060C0u, 0xFFC0A030u};
    for (int32_t i = 0; i < 4; ++i) {
        auto* box = new NuColorBox(container, Numbered("scrolled", i), NuContentDataRef());
        box->SetColor(colors[i]);
        // Side by side, the four boxes ask for at least 440 by 110, which gives the scroller
        // something wide to scroll.
        box->SetMinClientSize(110, 110);
        boxes->AddControl(box);
    }
    splitter->SetCellWindow(0, 0, scroller);

    auto* viewer = new NuViewer(splitter, NuString("viewer"),
                                NuContentData::CreateFromString(
                                    NuString("A viewer shows a text in a scroller of its own. The text wraps at the "
                                             "viewer's width and scrolls vertically when it is longer than the "
                                             "viewer is high, as this one is."),
                                    0),
                                false);
    viewer->GetStatic()->SetMinClientSize(120, 0);
    splitter->SetCellWindow(1, 0, viewer);

    splitter->SetCellWindow(0, 1, new NuVector2DEditor(splitter, NuString("vector"), NuVector2DRef::Of(3, 4)));

    auto* vertical = new NuSelector(splitter, NuString("vselector"));
    vertical->SetVertical(true);
    vertical->SetTintedBackground(true);
    for (const char* choice : {"Left", "Centre", "Right"})
        vertical->AddItem(Text(choice));
    // Index 2 is "Right", so this has to follow the loop that adds the choices.
    vertical->Select(2, false);
    splitter->SetCellWindow(1, 1, vertical);
    // Three to two across, two to three down.
    splitter->GetColumn(0).size = 300.0;
    splitter->GetColumn(1).size = 200.0;
    splitter->GetRow(0).size = 200.0;
    splitter->GetRow(1).size = 300.0;
}

}  // namespace

// Fills a window supplied by the caller and leaves its style alone, so the caller chooses the
// style.
void NuBuildControls2Gallery(NuWindow& root) {
    // A picture and a test never depend on an earlier run's window state.
    root.GetFlags().autoSaveState = false;
    // Takes 8 from each edge before the rows are laid out in what remains.
    new NuLayoutOccupyBorder(&root, 8, 8, 8, 8);
    auto* rows = new NuLayoutVertical(&root);
    // The order of these calls is the order of the rows down the window.
    AddTrackers(root, *rows);
    AddValueRows(root, *rows);
    AddBars(root, *rows);
    AddTabs(root, *rows);
    AddPanes(root, *rows);
}

std::unique_ptr<NuWindow> NuMakeControls2Gallery() {
    std::unique_ptr<NuWindow> root = NuMakeGalleryRoot("controls II gallery");
    // Set before building, so the controls are created in a window that already has its final
    // style.
    root->SetStyle(&NuGetControls2GalleryStyle());
    NuBuildControls2Gallery(*root);
    return root;
}

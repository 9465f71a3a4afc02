// The value-control windows of the catalogue.
#include "tests/ui/controls/controls_gallery.h"
#include "tools/render_window/value_windows.h"
#include "tools/render_window/window_catalogue.h"
#include "ui/controls/static.h"
#include "ui/controls/tracker.h"
#include "ui/draw/drawer.h"
#include "ui/graphics/color_op.h"
#include "ui/values/value_enum.h"
#include "ui/values/value_number.h"
#include "ui/window/layout.h"
#include "ui/window/window.h"

namespace {

constexpr int32_t kTrackerWidth = 200;
constexpr int32_t kTrackerHeight = 18;


NuTracker* AddTracker(NuWindow& root, double scale, const char* id, const char* label, NuValue* value,
                      NuValue* maxValue = nullptr) {
    auto* tracker = new NuTracker(&root, NuString(id), value, true, maxValue, maxValue != nullptr);
    const int32_t w = static_cast<int32_t>(kTrackerWidth * scale), h = static_cast<int32_t>(kTrackerHeight * scale);
    tracker->SetSize(w, h);
    tracker->SetMinClientSize(w, h);
    root.AddLabel(tracker, NuContentData::CreateFromString(NuString(label), 24));
    return tracker;
}

void BuildValues(NuWindow& root) {
    static NuPlainTrackerStyle style;
    root.SetStyle(&style);
    NuAddValueControls(root, 1.0);
}

}  // namespace

// Trackers bound to a floating-point number, an integer, an enumeration
// and an interval, each behind its label.
void NuAddValueControls(NuWindow& root, double scale) {
    new NuLayoutOccupyBorder(&root, 8, 8, 8, 8);
    auto* grid = new NuLayoutGrid(&root, 2, 0);
    (void)grid;
    AddTracker(root, scale, "level", "Level", new NuValueDouble(NuValue::ValueRef<double>::Own(6.5), 0.0, 10.0));
    AddTracker(root, scale, "count", "Count", new NuValueInt(NuValue::ValueRef<int>::Own(250), 1, 1000));
    AddTracker(root, scale, "mode", "Range mode", new NuValueEnum<NuRangeMode>(NuValue::ValueRef<int>::Own(kRangeUpOnly)));
    // One decimal, so that the interval's text fits a text field.
    auto* bottom = new NuValueDouble(NuValue::ValueRef<double>::Own(2.5), 0.0, 10.0);
    auto* top = new NuValueDouble(NuValue::ValueRef<double>::Own(7.5), 0.0, 10.0);
    bottom->SetFormat(NuString("{0.1}"));
    top->SetFormat(NuString("{0.1}"));
    AddTracker(root, scale, "band", "Band", bottom, top);
}

void NuRegisterValueWindows(NuWindowCatalogue& c) {
    const NuColor fill = NuControlsGalleryStyle::kColors[9];
    const NuColor trough = NuControlsGalleryStyle::kColors[8];
    // Each track filled up to its value (0.65, 0.25, the middle one of five
    // choices) and the interval between a quarter and three quarters.
    c.Add("controls.values", 300, 112, NuWindowCatalogue::Rooted(BuildValues),
          {{2, 2, NuWindowCatalogue::kBackground},
           {110, 20, fill},
           {270, 20, trough},
           {100, 40, fill},
           {250, 40, trough},
           {100, 60, fill},
           {260, 60, trough},
           {100, 88, trough},
           {150, 88, fill},
           {280, 88, trough}}).onlyAtOne = NuWindowCatalogue::kFlatStyleOnly;
}

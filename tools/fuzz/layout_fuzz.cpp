// Byte strings drive random trees of controls and layouts (adding,
// removing, grid cells, column and row counts, spans, corner targets,
// destroyed controls, negative ratios), measuring and arranging them in
// between and at the end.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/exception.h"
#include "io/xml_item.h"
#include "ui/window/control.h"
#include "ui/window/layout.h"
#include "ui/window/style.h"
#include "ui/window/window_system_headless.h"
#include "ui/window/windows.h"

namespace {

// The metrics and frame sizes the layouts ask for, fixed so that only the input bytes vary a run.
// The default layout space is 4 and every other metric is 0.
class FuzzStyle : public NuStyle {
public:
    int32_t GetMetric(NuStdMetric metric) override { return metric == NuStdMetric::DefLayoutSpace ? 4 : 0; }
    // Adding and removing a frame are exact inverses of 2 units. Removing one from an extent below
    // 2 gives a negative value, so a frame of 0 leaves -2.
    int32_t AddFrameSize(NuControl*, bool, int32_t value) override { return value + 2; }
    int32_t RemoveFrameSize(NuControl*, bool, int32_t value) override { return value - 2; }
};

// Plastic with a bounded aspect, or without a rule (the base throws).
class FuzzControl : public NuControl {
public:
    explicit FuzzControl(NuControl* parent) : NuControl(parent) {}
    // The bits are added to what the base class reports and never take any away, so a stretch of 0
    // leaves the base's answer as it is.
    uint8_t GetStretchDirections() override { return static_cast<uint8_t>(stretch | NuControl::GetStretchDirections()); }
    int32_t ComputePlasticSize(bool vertical, int32_t extent) override {
        if (aspect == 0)
            return NuControl::ComputePlasticSize(vertical, extent);
        // The clamp bounds the product: with the largest aspect of 3 it stays within 12288, where
        // an unclamped extent could overflow int32_t. With aspect 2 an extent of 5000 becomes
        // 4096, which gives 8192 vertically and 2048 horizontally. The division is defined because
        // aspect 0 has already gone to the base class.
        const int32_t clamped = std::min(std::max(extent, -4096), 4096);
        return vertical ? clamped * aspect : clamped / aspect;
    }
    uint8_t stretch = 3;
    // 0 means no rule of its own. The root keeps this default, while added children get 0 to 3
    // from the input.
    int32_t aspect = 0;
};

// Hands out the input one byte at a time without owning it, so the data must outlive the reader.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool AtEnd() const { return at_ >= size_; }
    // Past the end it yields 0 instead of failing. A step that has begun can therefore always
    // finish, and the main loop needs to test for the end only between steps.
    uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    // Both bounds are included and one byte is used, so a span wider than 256 values would not be
    // fully reached. Range(0, 7) on byte 10 gives 10 % 8 = 2, and exhausted input gives the low
    // bound.
    int32_t Range(int32_t low, int32_t high) { return low + Byte() % (high - low + 1); }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// Appends a control before its descendants. The root is thus always entry 0, the list is never
// empty, and Pass gets its parents first.
void CollectControls(NuControl* control, std::vector<NuControl*>& controls) {
    controls.push_back(control);
    for (int32_t i = 0; i < control->GetChildCount(); ++i)
        CollectControls(control->GetChild(i), controls);
}

// Every layout with the control that owns it (the corner's edges with the
// corner's owner).
struct OwnedLayout {
    NuLayout* layout;
    NuControl* owner;
};

void CollectLayouts(const std::vector<NuControl*>& controls, std::vector<OwnedLayout>& layouts) {
    for (NuControl* control : controls) {
        for (int32_t i = 0; i < control->GetLayoutCount(); ++i) {
            NuLayout* layout = control->GetLayoutAt(i);
            layouts.push_back({layout, control});
            // The four edges are layouts held inside the corner object, so GetLayoutAt does not
            // return them. Listing their addresses lets a step pick an edge directly; they are
            // valid only as long as the corner is.
            if (auto* corner = dynamic_cast<NuLayoutCorner*>(layout)) {
                layouts.push_back({&corner->leftEdge, control});
                layouts.push_back({&corner->topEdge, control});
                layouts.push_back({&corner->rightEdge, control});
                layouts.push_back({&corner->bottomEdge, control});
            }
        }
    }
}

// One minimal and one current measure and the arrange of every control's
// layouts, parents first.
void Pass(const std::vector<NuControl*>& controls) {
    for (NuControl* control : controls) {
        // Both accumulators start afresh for each control and are shared by all of its layouts, so
        // each layout measures on top of the ones before it.
        NuLayout::Accumulators minimal;
        NuLayout::Accumulators current;
        // The rectangle's edges are inclusive, hence the minus one: 400 by 300 becomes 0..399 by
        // 0..299, and a width of 0 gives a right edge of -1.
        NuRect area{0, 0, control->GetWidth() - 1, control->GetHeight() - 1};
        for (int32_t i = 0; i < control->GetLayoutCount(); ++i) {
            NuLayout* layout = control->GetLayoutAt(i);
            try {
                layout->MeasureMinimal(control, minimal);
                layout->MeasureCurrent(control, current);
                // Each layout is given the area the previous one returned. If a measure or the
                // arrange throws, the assignment does not happen and the next layout continues
                // with the area from before.
                area = layout->Arrange(control, area);
            } catch (const NuException&) {
                // Invalid side directions and plastic controls without a rule
                // surface here, as at the passes' boundary.
            }
            (void)layout->GetStretchDirections();
        }
        (void)control->GetStretchDirections();
    }
}

NuString Number(Reader& in) {
    // Attribute texts for numbers: plain, negative, malformed, and one too large for 32 bits. The
    // index wraps over the eleven entries, so byte 12 picks "1".
    static const char* const kTexts[] = {"0", "1", "2", "3", "-1", "-5", "33", "40", "7x", "", "99999999999"};
    return NuString(kTexts[in.Byte() % (sizeof(kTexts) / sizeof(kTexts[0]))]);
}

NuStyle* InstallWindows() {
    // The static initialiser runs once per process, so every later input reuses the same window
    // holder and style.
    static NuWindows* windows = [] {
        auto* holder = new NuWindows(nullptr, new FuzzStyle(), new NuWindowSystemHeadless());
        NuSetWindows(holder);
        return holder;
    }();
    return windows->GetDefaultStyle();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InstallWindows();
    Reader in(data, size);
    auto* root = new FuzzControl(nullptr);
    root->SetSize(400, 300);
    int32_t passes = 0;
    std::vector<NuControl*> controls;
    std::vector<OwnedLayout> layouts;
    // Both lists are rebuilt at every step, because a step may delete controls or layouts and
    // leave the old pointers dangling. Nothing collected here may be kept for the next round.
    while (!in.AtEnd()) {
        controls.clear();
        layouts.clear();
        CollectControls(root, controls);
        CollectLayouts(controls, layouts);
        NuControl* control = controls[in.Byte() % controls.size()];
        NuLayout* layout = nullptr;
        // A layout places children of its owner, as the loader and the
        // program's code arrange it; a control placed by its own layout
        // would make the stretch query recurse without end.
        NuControl* child = nullptr;
        if (!layouts.empty()) {
            // The layout is picked independently of the control above, so the two often belong to
            // different owners. The child comes from the layout's owner and stays null when that
            // has no children.
            const OwnedLayout& picked = layouts[in.Byte() % layouts.size()];
            layout = picked.layout;
            if (picked.owner->GetChildCount() > 0)
                child = picked.owner->GetChild(in.Byte() % picked.owner->GetChildCount());
        }
        switch (in.Byte() % 12) {
        case 0: {
            // The caps on controls and layouts keep the rebuilding and the passes affordable. At a
            // cap the step ends early, and the bytes it would have used are read as the next step.
            if (controls.size() >= 64)
                break;
            auto* child = new FuzzControl(control);
            child->SetSize(in.Range(0, 255), in.Range(0, 255));
            child->SetMinimalSize(in.Range(0, 255), in.Range(0, 255));
            child->SetLayoutRatio(in.Range(-5, 250), in.Range(-5, 250));
            child->SetLayoutBorder(in.Range(0, 7), in.Range(0, 7));
            // One byte carries several settings: the low four bits are the placement, then come
            // hidden, collapsed, plastic and aspect from input. 210 is 128 + 64 + 16 + 2:
            // placement 2, hidden, not collapsed, plastic, with its aspect read next.
            const uint8_t flags = in.Byte();
            child->SetLayoutPlacement(static_cast<uint8_t>(flags & 15));
            child->SetVisible((flags & 16) == 0);
            child->SetCollapsedFlag((flags & 32) != 0);
            child->SetCollapsedSize(in.Range(0, 20), in.Range(0, 20));
            child->SetPlastic((flags & 64) != 0);
            // An aspect of 0 is possible only when the top bit is set; it sends the size
            // computation to the throwing base class.
            child->aspect = (flags & 128) != 0 ? in.Range(0, 3) : 1;
            child->stretch = static_cast<uint8_t>(in.Byte() & 3);
            break;
        }
        case 1: {
            // The count includes corner edges. A corner adds five entries, so from 47 the list can
            // still grow to 52.
            if (layouts.size() >= 48)
                break;
            switch (in.Byte() % 6) {
            case 0:
                // The pointer is not kept: the layout is attached to the control it is given, and
                // the next round finds it there.
                new NuLayoutSide(control, in.Range(0, 7));
                break;
            case 1:
                new NuLayoutClient(control, in.Range(0, 2));
                break;
            case 2:
                new NuLayoutGrid(control, in.Range(-2, 40), in.Range(0, 6));
                break;
            case 3:
                new NuLayoutCorner(control);
                break;
            case 4:
                new NuLayoutSwitch(control);
                break;
            default:
                new NuLayoutOccupyBorder(control, in.Range(0, 30), in.Range(0, 30), in.Range(0, 30), in.Range(0, 30));
                break;
            }
            break;
        }
        case 2:
            // A control stands in one layout at a time.
            if (layout != nullptr && child != nullptr && child->GetPlacingLayout() == nullptr) {
                try {
                    layout->AddControl(child);
                } catch (const NuException&) {
                }
            }
            break;
        case 3:
            if (layout != nullptr) {
                try {
                    // The fallback is the independently picked control, which may not stand in
                    // this layout at all, so removal of a stranger is tried too.
                    layout->RemoveControl((in.Byte() & 1) != 0 && child != nullptr ? child : control);
                } catch (const NuException&) {
                }
            }
            break;
        case 4:
            // A null layout also gives a null cast, so this covers an empty layout list as well as
            // the other kinds.
            if (auto* grid = dynamic_cast<NuLayoutGrid*>(layout)) {
                switch (in.Byte() % 5) {
                case 0:
                    grid->NextCell();
                    break;
                case 1:
                    grid->SetColumnCount(in.Range(-5, 40));
                    break;
                case 2:
                    grid->SetRowCount(in.Range(0, 12));
                    break;
                case 3:
                    if (child != nullptr)
                        grid->SetColumnSpan(child, in.Range(-3, 40), (in.Byte() & 1) != 0);
                    break;
                default:
                    grid->SetVerticalFill(in.Byte());
                    grid->SetColumnGroupCount(in.Range(-1, 6));
                    break;
                }
            }
            break;
        case 5:
            if (layout != nullptr && child != nullptr) {
                NuXMLItem element("control");
                static const char* const kTargets[] = {"corner0", "CORNER1", "corner2", "corner3", "left",
                                                       "top",     "Right",   "bottom",  "middle"};
                // One byte value in four leaves the target out. The names mix upper and lower case
                // and end with one that is neither a corner nor a side; the 9 must follow the
                // array's length.
                if ((in.Byte() & 3) != 0)
                    element.SetAttribute("target", kTargets[in.Byte() % 9]);
                element.SetAttribute("hspan", Number(in));
                element.SetAttribute("vspan", Number(in));
                element.SetAttribute("space", Number(in));
                try {
                    // As the loader does: a corner places a free control, the other
                    // kinds read the attributes of their own children.
                    const bool corner = dynamic_cast<NuLayoutCorner*>(layout) != nullptr;
                    if (corner ? child->GetPlacingLayout() == nullptr : child->GetPlacingLayout() == layout)
                        layout->LoadChildFromXml(*child, element);
                } catch (const NuException&) {
                }
            }
            break;
        case 6:
            if (layout != nullptr) {
                NuXMLItem element("layout");
                static const char* const kNames[] = {"layoutspace", "deflayoutborderx", "deflayoutbordery",
                                                     "columns",     "rows",             "verticalfill",
                                                     "columnspancount", "x1",           "y2"};
                element.SetAttribute(kNames[in.Byte() % 9], Number(in));
                layout->LoadFromXml(element);
            }
            break;
        case 7:
            // The root must survive, since every round collects from it and it is deleted after
            // the loop. The lists are stale after this delete, so nothing may use them before they
            // are rebuilt.
            if (control != root)
                delete control;
            break;
        case 8:
            control->SetLayoutRatio(in.Range(-5, 5), in.Range(-5, 5));
            control->SetSize(in.Range(0, 255), in.Range(0, 255));
            break;
        case 9:
            control->SetVisible(!control->IsVisible());
            control->SetCollapsedFlag((in.Byte() & 1) != 0);
            break;
        case 10:
            // With the final one, an input runs at most nine passes, however many steps ask for
            // more.
            if (passes < 8) {
                ++passes;
                Pass(controls);
            }
            break;
        default:
            // One byte value in four drops the layouts of the picked control; the others set a
            // corner's control, passing null when the child is missing or already placed.
            if (in.Byte() % 4 == 0)
                control->ClearLayouts();
            else if (auto* corner = dynamic_cast<NuLayoutCorner*>(layout))
                corner->SetCorner(static_cast<NuLayoutCorner::Corner>(in.Byte() % 4),
                                  child != nullptr && child->GetPlacingLayout() == nullptr ? child : nullptr);
            break;
        }
    }
    // The last step may have added or deleted controls, so the list is collected again before the
    // closing pass.
    controls.clear();
    CollectControls(root, controls);
    Pass(controls);
    delete root;
    return 0;
}

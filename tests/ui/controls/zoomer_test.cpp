// The zoomer's zoom steps, its mapping onto the scroll bar's units, its
// buttons, description and state.
#include <gtest/gtest.h>

#include <cmath>

#include "core/event.h"
#include "core/event_processor.h"
#include "io/xml_item.h"
#include "ui/controls/button.h"
#include "ui/controls/scroll_bar.h"
#include "ui/controls/zoomer.h"

namespace {

// A window start maps to (start - minimum) / (maximum - minimum) * kUnits on the bar, so this many
// units stand for the whole zoom range.
constexpr int32_t kUnits = NuZoomer::kUnits;

// Counts deliveries and ignores their parameters.
class NotifyCounter : public NuEventTarget {
public:
    void OnNotify(NuOnNotifyParams*) { ++count; }
    int count = 0;
};

// A zoomer under a root control with a counter attached to its notifications. The root has to be
// declared before the zoomer, because members are initialised in that order and the zoomer's
// constructor receives its address.
struct Zoom {
    NuControl root{nullptr, NuString("root")};
    NuZoomer* zoomer;
    NotifyCounter counter;
    Zoom(double minimum, double maximum, int32_t buttons, double minimalPage,
         int32_t orientation = NuZoomer::kHorizontal)
        : zoomer(new NuZoomer(&root, NuString("zoomer"), orientation, minimum, maximum, buttons, minimalPage)) {
        zoomer->notify.AddMethodHandler(&counter, &NotifyCounter::OnNotify);
    }
    // Notifications wait in the event queue, so the queue is run before the count is read. The
    // count is never reset: a test compares it with the total since the Zoom was built, not with
    // the number since the last call.
    int Notifications() {
        NuGetEventProcessor().ExecuteEvents();
        return counter.count;
    }
};

constexpr int32_t kAllButtons = NuZoomer::kButtonZoomIn | NuZoomer::kButtonZoomOut | NuZoomer::kButtonDefault;

// Values stay text so that a case can also pass something unreadable, such as "junk".
NuXMLItem Description(std::initializer_list<std::pair<const char*, const char*>> attributes) {
    NuXMLItem item(NuString("zoomer"));
    for (const auto& [name, value] : attributes)
        item.SetAttribute(NuString(name), NuString(value));
    return item;
}

}  // namespace

TEST(Zoomer, ZoomingInAndOutKeepsTheCentre) {
    Zoom z(0.0, 1.0, kAllButtons, 0.1);
    // One step multiplies the page by 0.8. From the window 0..1 the centre 0.5 stays, so the page
    // becomes 0.8 and the start 0.5 - 0.4 = 0.1. Zooming out divides by 0.8 and restores the
    // window.
    z.zoomer->ZoomIn(true);
    EXPECT_NEAR(z.zoomer->GetWindowPosition(), 0.1, 1e-12);
    EXPECT_NEAR(z.zoomer->GetPageSize(), 0.8, 1e-12);
    z.zoomer->ZoomOut(true);
    EXPECT_NEAR(z.zoomer->GetWindowPosition(), 0.0, 1e-12);
    EXPECT_NEAR(z.zoomer->GetPageSize(), 1.0, 1e-12);
    EXPECT_EQ(z.Notifications(), 2);

    // About a point: the point keeps its place in the window.
    z.zoomer->SetRange(0.0, 1.0, 0.2, 0.5, false);
    // The point 0.3 lies 0.1 behind the start 0.2. That distance shrinks with the page to 0.08, so
    // the start moves to 0.22 while the page goes from 0.5 to 0.4.
    z.zoomer->ZoomInAt(0.3, false);
    EXPECT_NEAR(z.zoomer->GetWindowPosition(), 0.3 - 0.1 * 0.8, 1e-12);
    EXPECT_NEAR(z.zoomer->GetPageSize(), 0.4, 1e-12);
    z.zoomer->ZoomOutAt(0.3, false);
    EXPECT_NEAR(z.zoomer->GetWindowPosition(), 0.2, 1e-12);
    EXPECT_NEAR(z.zoomer->GetPageSize(), 0.5, 1e-12);
    // SetZoom takes the new page size itself, not a factor. The window 0.2..0.7 has its centre at
    // 0.45, which is the start plus half the new page of 0.2.
    z.zoomer->SetZoom(0.2, false);
    EXPECT_NEAR(z.zoomer->GetPageSize(), 0.2, 1e-12);
    EXPECT_NEAR(z.zoomer->GetWindowPosition() + 0.1, 0.45, 1e-12) << "the centre stays";
    EXPECT_EQ(z.Notifications(), 2) << "nothing notified without the flag";
}

TEST(Zoomer, ZoomInStopsAtTheMinimalPageAndTheButtonsFollowThePage) {
    Zoom z(0.0, 1.0, kAllButtons, 0.1);
    NuScrollBar* bar = z.zoomer->GetScrollBar();
    // Fully zoomed out: the thumb covers the whole range yet the bar stays
    // enabled.
    EXPECT_EQ(bar->GetMinimum(), 0);
    EXPECT_EQ(bar->GetMaximum(), kUnits);
    EXPECT_EQ(bar->GetPageSize(), kUnits);
    EXPECT_TRUE(bar->IsEnabledFlag());
    EXPECT_TRUE(z.zoomer->GetZoomInButton()->IsEnabledFlag());
    EXPECT_FALSE(z.zoomer->GetZoomOutButton()->IsEnabledFlag());
    EXPECT_FALSE(z.zoomer->GetDefaultButton()->IsEnabledFlag());

    // Ten steps leave 0.8^10, about 0.107. The eleventh would reach about 0.086 and is held at the
    // minimal page, which is why the next check can ask for exactly 0.1.
    for (int i = 0; i < 11; ++i)
        z.zoomer->ZoomIn(false);
    EXPECT_DOUBLE_EQ(z.zoomer->GetPageSize(), 0.1);
    EXPECT_FALSE(z.zoomer->GetZoomInButton()->IsEnabledFlag());
    EXPECT_TRUE(z.zoomer->GetZoomOutButton()->IsEnabledFlag());
    EXPECT_TRUE(z.zoomer->GetDefaultButton()->IsEnabledFlag());
    // The page is rounded to the nearest unit, whereas the step, 15 percent of the page, is
    // truncated.
    EXPECT_EQ(bar->GetPageSize(), static_cast<int32_t>(std::floor(0.1 * kUnits + 0.5)));
    EXPECT_EQ(bar->GetStep(), static_cast<int32_t>(0.15 * 0.1 * kUnits));

    z.zoomer->ZoomToDefault();
    EXPECT_DOUBLE_EQ(z.zoomer->GetPageSize(), 1.0);
    EXPECT_DOUBLE_EQ(z.zoomer->GetWindowPosition(), 0.0);
    EXPECT_FALSE(z.zoomer->GetZoomOutButton()->IsEnabledFlag());
    EXPECT_TRUE(bar->IsEnabledFlag());
    EXPECT_EQ(bar->GetPageSize(), kUnits);
    // The eleven steps above passed false, so the single notification comes from ZoomToDefault,
    // which takes no flag.
    EXPECT_EQ(z.Notifications(), 1) << "the default always notifies";
}

TEST(Zoomer, MapsTheWindowOntoScrollBarUnitsAndBack) {
    Zoom z(10.0, 20.0, kAllButtons, 0.1);
    double start = 0.0, end = 0.0;
    // The zoomer writes the window's start and end through these pointers: 15 and 15 + 2 = 17
    // after the SetRange below.
    z.zoomer->SetOutputs(&start, &end);
    z.zoomer->SetRange(10.0, 20.0, 15.0, 2.0, false);
    NuScrollBar* bar = z.zoomer->GetScrollBar();
    // The start lies halfway through 10..20, so this is half of kUnits, truncated like the bar's
    // position.
    const int32_t expected = static_cast<int32_t>((15.0 - 10.0) / 10.0 * kUnits);
    EXPECT_EQ(bar->GetPosition(), expected);
    EXPECT_EQ(bar->GetPageSize(), static_cast<int32_t>(std::floor(0.2 * kUnits + 0.5)));
    EXPECT_DOUBLE_EQ(start, 15.0);
    EXPECT_DOUBLE_EQ(end, 17.0);

    // The bar's change comes back as the window's position.
    bar->SetPosition(0, true);
    // Notifications() also runs the queued events, so it stands before the window's position is
    // read.
    EXPECT_EQ(z.Notifications(), 1);
    EXPECT_NEAR(z.zoomer->GetWindowPosition(), 10.0, 1e-9);
    bar->SetPosition(expected, true);
    EXPECT_EQ(z.Notifications(), 2);
    // The position has passed through whole bar units, so it comes back with a small rounding
    // error and gets a wider tolerance than a value set directly.
    EXPECT_NEAR(z.zoomer->GetWindowPosition(), 15.0, 1e-7);
    EXPECT_NEAR(start, 15.0, 1e-7);

    // Dragging the thumb through the top of the unit range moves the window
    // steadily, right up to the end.
    double previous = z.zoomer->GetWindowPosition();
    // The bar's range 0..kUnits includes both ends and so holds kUnits + 1 units; the thumb's
    // first unit can go no further than this.
    const int32_t last = kUnits + 1 - bar->GetPageSize();
    // Six positions, from 15000000 units before the end up to the end itself. The strict
    // comparison with the previous position catches a mapping that stalls or jumps back at large
    // unit values.
    for (int32_t position = last - 5 * 3000000; position <= last; position += 3000000) {
        bar->SetPosition(position, true);
        NuGetEventProcessor().ExecuteEvents();
        const double now = z.zoomer->GetWindowPosition();
        EXPECT_GT(now, previous) << position;
        // 10.0 * position is computed in double, so the expected value cannot overflow an int32_t.
        EXPECT_NEAR(now, 10.0 + 10.0 * position / kUnits, 1e-6) << position;
        previous = now;
    }
    EXPECT_NEAR(end, 20.0, 1e-6);
    // The window read back from the bar may truncate one unit short of it.
    EXPECT_NEAR(bar->GetPosition(), last, 1);
    // Stepping forward at the end stays inside; a step back moves one step.
    z.zoomer->ScrollForward(true);
    NuGetEventProcessor().ExecuteEvents();
    EXPECT_NEAR(bar->GetPosition(), last, 1);
    const int32_t before = bar->GetPosition();
    z.zoomer->ScrollBack(true);
    NuGetEventProcessor().ExecuteEvents();
    EXPECT_NEAR(bar->GetPosition(), before - bar->GetStep(), 1);
    // With a page of 2 the last start is 18, and one step back must leave it.
    EXPECT_LT(z.zoomer->GetWindowPosition(), 18.0);
}

TEST(Zoomer, DegenerateRangesStayConsistent) {
    Zoom z(5.0, 5.0, kAllButtons, 0.1);
    // The requested page 3 is cut to the range's width of 0 and then raised to the minimal page
    // 0.1. The start 100 is pulled to 5, and the bar position must be 0 even though the range to
    // divide by is empty.
    z.zoomer->SetRange(5.0, 5.0, 100.0, 3.0, false);
    EXPECT_DOUBLE_EQ(z.zoomer->GetPageSize(), 0.1) << "the minimal page wins";
    EXPECT_DOUBLE_EQ(z.zoomer->GetWindowPosition(), 5.0);
    EXPECT_EQ(z.zoomer->GetScrollBar()->GetPosition(), 0);

    Zoom wild(0.0, 1.0, kAllButtons, 0.1);
    wild.zoomer->SetRange(0.0, 1.0, -4.0, 0.5, false);
    EXPECT_DOUBLE_EQ(wild.zoomer->GetWindowPosition(), 0.0) << "pulled back inside";
    // Each of the four arguments is not finite, so the window from the call before stays as it
    // was, page 0.5 included.
    wild.zoomer->SetRange(NAN, INFINITY, NAN, -INFINITY, false);
    EXPECT_DOUBLE_EQ(wild.zoomer->GetMinimum(), 0.0) << "non-finite values are ignored";
    EXPECT_DOUBLE_EQ(wild.zoomer->GetMaximum(), 1.0);
    EXPECT_DOUBLE_EQ(wild.zoomer->GetPageSize(), 0.5);
    // Both limits are finite, but their difference of 2e308 exceeds the largest double and becomes
    // infinite. The thumb must still cover at least one unit.
    wild.zoomer->SetRange(-1e308, 1e308, 0.0, 1.0, false);
    EXPECT_GE(wild.zoomer->GetScrollBar()->GetPageSize(), 1);
}

TEST(Zoomer, ButtonsLeaveOutWhatTheBitsDoNotAskForAndStackOutsideIn) {
    Zoom z(0.0, 1.0, NuZoomer::kButtonZoomIn | NuZoomer::kButtonDefault, 0.1);
    // A button that was not asked for is never created, so its getter returns null and callers
    // have to test for it.
    EXPECT_EQ(z.zoomer->GetZoomOutButton(), nullptr);
    ASSERT_NE(z.zoomer->GetZoomInButton(), nullptr);
    ASSERT_NE(z.zoomer->GetDefaultButton(), nullptr);
    // The scroll bar is the client control and fills what the side layouts leave over.
    EXPECT_EQ(z.zoomer->GetClientControl(), z.zoomer->GetScrollBar());
    // The first side layout holds the outermost button.
    ASSERT_EQ(z.zoomer->GetLayoutCount(), 2);
    EXPECT_EQ(z.zoomer->GetDefaultButton()->GetPlacingLayout(), z.zoomer->GetLayoutAt(0));
    EXPECT_EQ(z.zoomer->GetZoomInButton()->GetPlacingLayout(), z.zoomer->GetLayoutAt(1));
    EXPECT_EQ(z.zoomer->GetDefaultButton()->GetIdentifier(), NuString("ZoomDefault"));
    EXPECT_EQ(z.zoomer->GetZoomInButton()->GetIdentifier(), NuString("ZoomIn"));
    EXPECT_FALSE(z.zoomer->GetZoomInButton()->IsTabStop());

    Zoom vertical(0.0, 1.0, kAllButtons, 0.1, NuZoomer::kVertical);
    EXPECT_FALSE(vertical.zoomer->GetScrollBar()->IsHorizontal());
    EXPECT_TRUE(z.zoomer->GetScrollBar()->IsHorizontal());
}

TEST(Zoomer, DescriptionBuildsTheChildrenAndClampsTheWindow) {
    struct Case {
        // An initializer_list only refers to its elements. They live as long as the table because
        // each Case is initialised in place; a list copied out of a function would dangle.
        std::initializer_list<std::pair<const char*, const char*>> attributes;
        bool horizontal;
        double position, page, minimalPage;
    };
    // Without attributes the bar is vertical, the range 0..1 and the minimal page 0.1. A page of 5
    // is cut to the range's width 1, and one of 0.01 is raised to the minimal 0.25. In the third
    // case 3.5 plus the page 1 passes the maximum 4, so the start becomes 3. "256" counts as not
    // vertical, just like "0".
    const Case cases[] = {
        {{}, false, 0.0, 1.0, 0.1},
        {{{"vertical", "0"}, {"pagesize", "5"}}, true, 0.0, 1.0, 0.1},
        {{{"vertical", "256"}, {"mmin", "2"}, {"mmax", "4"}, {"position", "3.5"}, {"pagesize", "1"}}, true, 3.0,
         1.0, 0.1},
        {{{"minpagesize", "0.25"}, {"pagesize", "0.01"}, {"position", "junk"}}, false, 0.0, 0.25, 0.25},
    };
    for (const Case& c : cases) {
        NuControl root(nullptr, NuString("root"));
        auto* zoomer = new NuZoomer(&root, NuString("z"));
        // This constructor leaves the zoomer without children; reading the description creates
        // them.
        EXPECT_EQ(zoomer->GetScrollBar(), nullptr);
        zoomer->LoadFromXml(Description(c.attributes));
        ASSERT_NE(zoomer->GetScrollBar(), nullptr);
        EXPECT_EQ(zoomer->GetScrollBar()->IsHorizontal(), c.horizontal);
        EXPECT_NE(zoomer->GetZoomInButton(), nullptr);
        EXPECT_NE(zoomer->GetZoomOutButton(), nullptr);
        EXPECT_NE(zoomer->GetDefaultButton(), nullptr);
        EXPECT_DOUBLE_EQ(zoomer->GetWindowPosition(), c.position);
        EXPECT_DOUBLE_EQ(zoomer->GetPageSize(), c.page);
        EXPECT_DOUBLE_EQ(zoomer->GetMinimalPage(), c.minimalPage);
        zoomer->LoadFromXml(Description(c.attributes));
        // The four children are the scroll bar and three buttons.
        EXPECT_EQ(zoomer->GetChildCount(), 4) << "a second read builds nothing new";
    }
}

TEST(Zoomer, StateKeepsTwelveDigitsAndReadsMissingValuesAtSix) {
    Zoom z(0.0, 10.0, kAllButtons, 0.01);
    z.zoomer->SetRange(0.0, 10.0, 1.23456789012345, 2.0, false);
    NuXMLItem saved(NuString("zoomer"));
    ASSERT_TRUE(z.zoomer->SaveState(saved));
    EXPECT_EQ(saved.GetAttribute(NuString("pos"), NuString()), NuString::FromDouble(1.23456789012345, 12));
    EXPECT_EQ(saved.GetAttribute(NuString("mmax"), NuString()), NuString("10"));

    Zoom other(0.0, 1.0, kAllButtons, 0.01);
    other.zoomer->LoadState(saved);
    EXPECT_DOUBLE_EQ(other.zoomer->GetMaximum(), 10.0);
    // Twelve digits of 1.23456789012345 survive the text, hence the shortened expected value.
    EXPECT_NEAR(other.zoomer->GetWindowPosition(), 1.23456789012, 1e-12);
    EXPECT_DOUBLE_EQ(other.zoomer->GetPageSize(), 2.0);
    EXPECT_EQ(other.Notifications(), 0);

    // A missing position reads back through six digits.
    NuXMLItem partial(NuString("zoomer"));
    // A page of 100 is cut to the range's width 10, which leaves 0 as the only possible start.
    partial.SetAttribute(NuString("pagesize"), NuString("100"));
    other.zoomer->LoadState(partial);
    EXPECT_DOUBLE_EQ(other.zoomer->GetWindowPosition(), 0.0) << "a whole-range page pulls the start back";
    other.zoomer->SetRange(0.0, 10.0, 1.23456789012345, 2.0, false);
    NuXMLItem noPosition(NuString("zoomer"));
    other.zoomer->LoadState(noPosition);
    // The current position serves as the default for the missing attribute and goes through
    // six-digit text on the way, so loading a state without a position still rounds it.
    EXPECT_DOUBLE_EQ(other.zoomer->GetWindowPosition(), NuString::FromDouble(1.23456789012345, 6).ToDouble());
}

TEST(Zoomer, HelpNamesTheButtons) {
    Zoom z(0.0, 1.0, kAllButtons, 0.1);
    EXPECT_TRUE(z.zoomer->HasTypeHelp());
    NuXMLItem help(NuString("help"));
    z.zoomer->GetHelpText(help);
    EXPECT_EQ(help.GetAttribute(NuString("controlname"), NuString()), NuString("Zoomer"));
    EXPECT_EQ(help.GetAttribute(NuString("control"), NuString()),
              NuString("Zoomer provides a simple way to zoom and move in an enlargeable view. "));
    EXPECT_EQ(help.GetSubItemCount(), 3);
}

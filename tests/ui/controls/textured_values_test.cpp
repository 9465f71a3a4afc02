// The default style's value controls and scroll bars: the tracker's
// selector and text field, the rotary indicators, the scroll-bar thumb and
// the scroll bar's mouse handling and cursor.
#include <gtest/gtest.h>

#include <memory>

#include <cstdint>
#include <string>
#include <vector>

#include "core/event.h"
#include "core/event_processor.h"
#include "tests/ui/controls/textured_fixture.h"
#include "ui/controls/knob.h"
#include "ui/controls/scroll_bar.h"
#include "ui/controls/switcher.h"
#include "ui/controls/tracker.h"
#include "ui/controls/zoomer.h"
#include "ui/input/system_event.h"
#include "ui/values/enum_names.h"
#include "ui/values/value_number.h"

namespace {

using namespace textured_test;

// Holds nothing of its own; it gives these tests their own suite name while the style, root and
// paint helpers come from the fixture.
class TexturedValues : public Textured {};

// The range 0 to 1 makes the number equal to its place along the track, so tests can read 0.25 as
// a quarter of the way.
NuValue* Value(double v) { return new NuValueDouble(NuValue::ValueRef<double>::Own(v), 0.0, 1.0); }

// A state image set painted alone over the key colour.
std::vector<uint32_t> PaintSet(NuStateImageSet& set, int32_t w, int32_t h, uint8_t state) {
    // The drawer keeps a pointer to this bitmap, so the bitmap is declared first and outlives it.
    NuBitmap target(NuSize{w, h}, false);
    // A known start colour makes pixels that the set leaves untouched come out the same in two
    // calls.
    target.Fill(NuColor{255, 0, 255, 0});
    NuDrawerToNuBitmap drawer(&target);
    // Rectangles here include their right and bottom edges, so a width of 104 is passed as columns
    // 0 to 103.
    NuTexturedStyle::DrawStateImageSet(set, drawer, NuRect{0, 0, w - 1, h - 1}, state);
    std::vector<uint32_t> pixels;
    // Rows are copied one after another without gaps, so pixel (x, y) is found at y * w + x, which
    // ColumnEquals relies on.
    for (int32_t y = 0; y < h; ++y)
        pixels.insert(pixels.end(), target.GetRow(y), target.GetRow(y) + w);
    return pixels;
}

// Both vectors must hold w * h pixels packed by rows and x must lie in 0 to w - 1, as nothing is
// checked here. With w = 104, column 26 of row 2 is element 234.
bool ColumnEquals(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int32_t w, int32_t h, int32_t x) {
    for (int32_t y = 0; y < h; ++y)
        if (a[y * w + x] != b[y * w + x])
            return false;
    return true;
}

// The bounding box of the pixels that differ.
NuRect Difference(const Painted& a, const Painted& b, int32_t w) {
    // The box starts inside out, so the first differing pixel sets all four edges. If the paints
    // are identical it stays that way, and a caller can recognise this by left being greater than
    // right.
    NuRect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (size_t i = 0; i < a.pixels.size(); ++i)
        if (a.pixels[i] != b.pixels[i]) {
            // Turns the packed index back into a position: with w = 104, index 234 is x = 26, y =
            // 2. Both paints must have the same size, because b is read with the indexes of a.
            const int32_t x = static_cast<int32_t>(i) % w, y = static_cast<int32_t>(i) / w;
            box = NuRect{std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
        }
    return box;
}

// Compares the painted tracker column by column with two reference images of the full size. The
// selector must look like a slice cut from its full-width image, not like an image squeezed
// between the two values.
TEST_F(TexturedValues, ARangeTrackerShowsItsSelectorBetweenItsValuesOnly) {
    // With a border of 2 the usable columns run from 2 to 101, a span of 99 steps. The value 0.25
    // falls at 24.75 and 0.75 at 74.25; the fractions are dropped before the border is added.
    constexpr int32_t w = 104, h = 18;
    style->Tracker.BorderSize = 2;
    NuTracker tracker(&root, NuString("range"), Value(0.25), true, Value(0.75), true);
    // Without the text field the track takes the full width, which the span of 99 depends on.
    tracker.SetValueFlag(NuTracker::kTextField, false);
    tracker.SetSize(w, h);
    // The reference images must be drawn in the tracker's own state, or a hover or disabled look
    // would count as a difference.
    const uint8_t state = tracker.GetVisualState();
    const Painted painted = Paint(*style, tracker, w, h);
    const std::vector<uint32_t> background = PaintSet(style->Tracker.Image, w, h, state);
    const std::vector<uint32_t> selector = PaintSet(style->Tracker.Selector, w, h, state);
    // span 99: x1 = 24 + 2, x2 = 74 + 2
    for (int32_t x = 0; x < w; ++x) {
        // Both end columns belong to the selector, so it is 51 columns wide.
        const bool inside = x >= 26 && x <= 76;
        EXPECT_TRUE(ColumnEquals(painted.pixels, inside ? selector : background, w, h, x)) << x;
    }
    // Keeps the loop above meaningful: if both images agreed in the columns on either side of an
    // edge, a selector one pixel off would go unnoticed.
    for (int32_t x : {25, 26, 76, 77})
        EXPECT_FALSE(ColumnEquals(selector, background, w, h, x)) << "the images differ in column " << x;

    // A border wider than the track (a damaged definition) paints and has
    // no positions.
    style->Tracker.BorderSize = 1000;
    EXPECT_TRUE(Paint(*style, tracker, w, h).changed);
    // Two borders of 1000 leave a negative span in a track of 104, so the style must answer 0
    // instead of dividing by it.
    EXPECT_EQ(style->GetTrackerPosition(&tracker, 50), 0.0);
}

// The field appears when its flag is set and the tracker is wide enough for it. Each row checks
// the positions on the track, the rectangles the style reports and the pixels painted, since these
// must agree on where the track ends.
TEST_F(TexturedValues, TheTrackerTextFieldNeedsItsFlagAndRoom) {
    const int32_t h = 18;
    struct Row {
        int32_t width;
        bool flag;
        bool shown;
    };
    // A tracker with ample room is used to measure the field of the loaded style, so the rows
    // below do not depend on a fixed width.
    NuTracker probe(&root, NuString("probe"), Value(0.5), true);
    probe.SetSize(400, h);
    const NuRect wide = style->GetTrackerValueButtonRect(&probe);
    // Both edges are inclusive, hence the one added.
    const int32_t vb = wide.right - wide.left + 1;
    // Rules out the empty rectangle of a hidden field, and keeps the sampled column width - vb / 2
    // inside the image.
    ASSERT_GT(vb, 1);
    const int32_t border = style->Tracker.BorderSize;
    // The last two rows sit on either side of the limit of 1.3 field widths. For a field of 64, 64
    // * 13 / 10 is 83 in whole numbers, so a tracker of 84 shows it and one of 82 does not.
    const Row rows[] = {
        {200, true, true},
        {200, false, false},
        {vb * 13 / 10 + 1, true, true},
        {vb * 13 / 10 - 1, true, false},
    };
    for (const Row& row : rows) {
        NuTracker tracker(&root, NuString("t"), Value(0.5), true);
        tracker.SetValueFlag(NuTracker::kTextField, row.flag);
        tracker.SetSize(row.width, h);
        const std::string where = std::to_string(row.width) + (row.flag ? " flagged" : "");
        const NuRect field = style->GetTrackerValueButtonRect(&tracker);
        // The track ends before the field; positions are not clamped.
        const int32_t length = row.shown ? row.width - vb - 1 : row.width;
        // The first column after the border is position 0. For a width of 200, a field of 64 and a
        // border of 2, the track length is 135 and the span is 131.
        EXPECT_DOUBLE_EQ(style->GetTrackerPosition(&tracker, border), 0.0) << where;
        EXPECT_DOUBLE_EQ(style->GetTrackerPosition(&tracker, length - border), 1.0) << where;
        // One more span past the end must give 2, which proves the mapping stays linear outside
        // the track. In the same example 133 maps to 1 and 133 + 131 = 264 maps to 2.
        EXPECT_DOUBLE_EQ(style->GetTrackerPosition(&tracker, length - border + (length - 2 * border)), 2.0) << where;
        NuRect outer, inner;
        style->GetContentRects(&tracker, outer, inner);
        if (!row.shown) {
            // A hidden field is reported as an empty rectangle, with its right edge before its
            // left one.
            EXPECT_LT(field.right, field.left) << where;
            continue;
        }
        // The field is flush with the right end: with a width of 200 and a field of 64 it covers
        // columns 136 to 199.
        EXPECT_EQ(field.left, row.width - vb) << where;
        EXPECT_EQ(field.right, row.width - 1) << where;
        EXPECT_EQ(field.bottom, h - 1) << where;
        const NuTexturedStyle::ContentBorder& b = style->GetContentBorder(kControlTypeTracker);
        // Left and right are shifted by the same offset, so the content rectangle is moved
        // sideways and keeps the width of the field.
        EXPECT_EQ(inner.left, field.left + b.ContentOffsetX) << where;
        EXPECT_EQ(inner.right, field.right + b.ContentOffsetX) << where;
        EXPECT_EQ(outer.top, field.top + b.ContentOffsetY) << where;
        // The field is painted: the tracker differs there from its unflagged self.
        const Painted with = Paint(*style, tracker, row.width, h);
        // Toggling the flag on the same tracker leaves value and size alone, so the differences
        // come from the field and the track length that depends on it.
        tracker.SetValueFlag(NuTracker::kTextField, false);
        const Painted without = Paint(*style, tracker, row.width, h);
        EXPECT_GE(Difference(with, without, row.width).left, 0) << where;
        // The button is painted inside the rectangle the style gives for it.
        tracker.SetValueFlag(NuTracker::kTextField, true);
        // The style is shared by the remaining rows, so its button images are copied here and put
        // back before any check runs.
        const NuStateImageSet saved = style->Tracker.ValueButton;
        for (NuStateImage& image : style->Tracker.ValueButton.States)
            image.Alpha = 0;
        const Painted noButton = Paint(*style, tracker, row.width, h);
        style->Tracker.ValueButton = saved;
        // The first differing column may not lie before the field, otherwise the button would
        // spill onto the track.
        EXPECT_GE(Difference(with, noButton, row.width).left, field.left) << where;
        // Samples the middle of the field: column 168 for a width of 200 and a field of 64.
        EXPECT_FALSE(ColumnEquals(with.pixels, without.pixels, row.width, h, row.width - vb / 2)) << where;
    }
}

// The texts a paint draws, in the style's fonts.
class TextRecorder : public NuDrawer {
public:
    // Stands in for a real drawer: it paints nothing and collects the strings. It keeps a
    // reference, so the style must outlive it.
    explicit TextRecorder(NuStyle& style) : style_(style) {}
    // A negative index is mapped to font 0, so text is measured with a real font of the style
    // under test.
    NuFont* GetStdFont(int32_t index) override { return style_.GetStdFont(index < 0 ? 0 : index, nullptr, 1); }
    // Returns whatever was set last, so painting code that narrows the clip and restores it
    // afterwards sees consistent values.
    NuRect GetClipRect() override { return clip_; }
    void SetClipRect(const NuRect& rect) override { clip_ = rect; }
    // Font, rectangle, alignment and colour are ignored; the order of the strings is the order of
    // drawing.
    void AlignedTextOut(NuFont*, const NuRect&, const NuString& text, uint8_t, const NuColor&, int32_t) override {
        texts.push_back(NuToStdString(text));
    }
    std::vector<std::string> texts;

private:
    NuStyle& style_;
    // Large enough that none of the controls in these tests is clipped away before its text is
    // drawn.
    NuRect clip_{0, 0, 10000, 10000};
};

// Paints the content of an interval tracker whose text is too wide and checks the three things a
// shortened text must satisfy: it ends in an ellipsis, it starts like the full text, and it fits
// the inner rectangle.
TEST_F(TexturedValues, AValueThatDoesNotFitItsFieldIsShortenedAtItsEnd) {
    const int32_t h = 18;
    NuTracker probe(&root, NuString("probe"), Value(0.5), true);
    probe.SetSize(400, h);
    const NuRect wide = style->GetTrackerValueButtonRect(&probe);
    const int32_t vb = wide.right - wide.left + 1;
    NuTracker interval(&root, NuString("interval"), Value(0.125), true, Value(0.75), true);
    interval.SetSize(vb * 2, h);
    NuRect outer, inner;
    style->GetContentRects(&interval, outer, inner);
    NuFont* font = style->GetStdFont(0, nullptr, 1);
    ASSERT_NE(font, nullptr);
    NuContentDataRef content;
    interval.GetContent(content);
    const NuString full = content->GetShownText(content);
    // The rest proves nothing unless the full text really is too wide, so the test stops here if a
    // font or look change makes it fit.
    ASSERT_GT(font->GetTextWidth(full), inner.right - inner.left + 1) << "the interval needs more room";
    TextRecorder drawn(*style);
    interval.PaintContent(drawn);
    // The text is read by index below, so exactly one must have been drawn.
    ASSERT_EQ(drawn.texts.size(), 1u);
    const std::string text = drawn.texts[0];
    // The UTF-8 bytes of U+2026, because the recorder stores narrow strings; the wide literal
    // further down is the same character.
    const std::string ellipsis = "\xe2\x80\xa6";
    // At least one character of the value has to remain, and the subtractions below must not go
    // below zero.
    ASSERT_GT(text.size(), ellipsis.size());
    EXPECT_EQ(text.substr(text.size() - ellipsis.size()), ellipsis) << text;
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the full text begins with the shortened one.
    EXPECT_EQ(NuToStdString(full).rfind(text.substr(0, text.size() - ellipsis.size()), 0), 0u)
        << "the start of \"" << NuToStdString(full) << "\" shows: " << text;
    // The recorded text is rebuilt as a NuString because the font measures that type.
    const NuString shown = NuString::Concat(NuString::FromNarrow(text.substr(0, text.size() - ellipsis.size()).c_str()),
                                            NuString(u"\u2026"));
    EXPECT_LE(font->GetTextWidth(shown), inner.right - inner.left + 1);

    // A value that fits is drawn as it is.
    NuTracker single(&root, NuString("single"), Value(0.5), true);
    single.SetSize(400, h);
    TextRecorder plain(*style);
    single.PaintContent(plain);
    NuContentDataRef own;
    single.GetContent(own);
    // Comparing the whole vector also checks that the text was drawn once.
    EXPECT_EQ(plain.texts, std::vector<std::string>{NuToStdString(own->GetShownText(own))});
}

// Where the indicator lands, found as the pixels the selector set adds.
TEST_F(TexturedValues, RotaryIndicatorsRunClockwiseOverTheTop) {
    struct Row {
        int32_t type;
        double position;
        int32_t expectX;  // -1 left of the centre, 0 on it, 1 right of it
        int32_t expectY;  // -1 above the centre, 1 below
    };
    const Row rows[] = {
        {kControlTypeRotator, 0.5, 0, -1}, {kControlTypeRotator, 0.0, -1, 1}, {kControlTypeRotator, 1.0, 1, 1},
        {kControlTypeKnob, 0.5, 0, -1},    {kControlTypeKnob, 0.0, -1, 1},    {kControlTypeKnob, 1.0, 1, 1},
    };
    for (const Row& row : rows) {
        const bool knob = row.type == kControlTypeKnob;
        // The knob is wider than high because its caption stands to the right of the graphic,
        // while the rotator is square with its text below.
        const int32_t w = knob ? 120 : 60, h = knob ? 32 : 60;
        NuControlValue* control = knob ? static_cast<NuControlValue*>(new NuKnob(&root, NuString("k"), Value(row.position), true))
                                       : new NuRotator(&root, NuString("r"), Value(row.position), true);
        control->SetSize(w, h);
        NuRotaryLook& look = knob ? style->Knob : style->Rotator;
        const Painted with = Paint(*style, *control, w, h);
        const NuStateImageSet saved = look.Selector;
        // An empty set draws no indicator and leaves everything else alone, so the second paint
        // differs in the indicator alone.
        look.Selector = NuStateImageSet();
        const Painted without = Paint(*style, *control, w, h);
        look.Selector = saved;
        // A rotator's disc keeps above the strip its value text takes.
        const NuRect disc = knob ? NuRect{} : style->RotatorImageRect(control);
        // Everything that needs the control has been taken by now. Deleting it before the
        // assertions means that an early return cannot leave it behind.
        delete control;
        const std::string where = std::string(knob ? "knob " : "rotator ") + std::to_string(row.position);
        const NuRect box = Difference(with, without, w);
        // Identical paints give an inside-out box, and adding up its extreme edges below would
        // overflow.
        ASSERT_LE(box.left, box.right) << where;
        const NuTextureLayer* first = look.Image.States[kTextureStateNormal].GetLayer(0);
        ASSERT_NE(first, nullptr);
        // The knob's graphic starts at the left edge, so its centre is half the image width and
        // not half the control width.
        const int32_t cx = knob ? first->Bitmap.GetWidth() / 2 : (disc.left + disc.right) / 2;
        const int32_t cy = knob ? h / 2 : (disc.top + disc.bottom) / 2;
        // Working with doubled coordinates avoids rounding: a box from 28 to 31 has its centre at
        // 29.5, kept here as 59.
        const int32_t mx2 = box.left + box.right, my2 = box.top + box.bottom;  // twice the box centre
        if (row.expectX == 0)
            EXPECT_LE(std::abs(mx2 - 2 * cx), 1) << where;
        else
            EXPECT_EQ(mx2 > 2 * cx ? 1 : -1, row.expectX) << where;
        // Y grows downwards, so a smaller sum means above the centre.
        EXPECT_EQ(my2 > 2 * cy ? 1 : -1, row.expectY) << where;
        // Straight above: the selector ratio of the half height.
        if (row.position == 0.5) {
            const NuSize sel{saved.States[kTextureStateNormal].GetLayer(0)->Bitmap.GetWidth(),
                             saved.States[kTextureStateNormal].GetLayer(0)->Bitmap.GetHeight()};
            const int32_t hh = knob ? h / 2 : (disc.bottom - disc.top) / 2;
            // With a centre and half height of 16, a ratio of 0.5 and an indicator 6 high, the top
            // is 16 - 8 - 3 = 5 and the indicator fills rows 5 to 10. The checks are bounds
            // because indicator pixels equal to the background do not show up in the box.
            const int32_t top = cy + static_cast<int32_t>(-hh * look.SelectorRatio) - sel.height / 2;
            EXPECT_GE(box.top, top) << where;
            EXPECT_LE(box.bottom, top + sel.height - 1) << where;
        }
    }
}

// One scroll bar set-up with the expected first and last pixel of its thumb, measured from the
// start of the bar including the arrow.
struct ThumbRow {
    const char* name;
    int32_t minimum, maximum, page, position, length, arrow, minimal;
    int32_t start, end;  // INT32_MIN: only inside the track
};

// The thumb maps position and page onto the track between the arrows. For the first row the track
// is 228 - 28 = 200 pixels for 100 units, so 45 starts at 90 + 14 = 104 and 55 ends at 110 + 14 =
// 124.
TEST_F(TexturedValues, TheThumbSpansThePageAndStaysInsideTheTrack) {
    constexpr int32_t kInside = INT32_MIN;
    // In the row with position 495 the unadjusted thumb is 113 to 115; grown to 20 pixels about
    // its middle it becomes 105 to 124. Near an end it cannot grow both ways, so position 990
    // gives 195 to 214.
    const ThumbRow rows[] = {
        {"page of ten at 45", 0, 99, 10, 45, 228, 14, 0, 104, 124},
        {"page larger than the range", 0, 9, 20, 0, 228, 14, 0, 14, 214},
        {"empty range", 10, 0, 5, 10, 228, 14, 0, 14, 214},
        {"short thumb grows about its middle", 0, 999, 10, 495, 228, 14, 20, 105, 124},
        {"grown at the start", 0, 999, 10, 0, 228, 14, 20, 14, 33},
        {"grown at the end", 0, 999, 10, 990, 228, 14, 20, 195, 214},
        {"minimal thumb longer than the track", 0, 999, 10, 500, 60, 14, 100, 14, 46},
        {"a zoomer's units", 0, NuZoomer::kUnits, 1, NuZoomer::kUnits - 1, 228, 14, 0, kInside, kInside},
        {"a zoomer's units, whole range", 0, NuZoomer::kUnits, NuZoomer::kUnits, 0, 228, 14, 12, 14, 214},
        {"bar no longer than its arrows", 0, 99, 10, 45, 20, 14, 12, kInside, kInside},
        {"extreme numbers", INT32_MIN, INT32_MAX, INT32_MAX, INT32_MAX, 228, 14, 0, kInside, kInside},
    };
    for (const ThumbRow& row : rows) {
        // The constructor takes the position before the page, while the rows list the page first.
        NuScrollBar bar(&root, NuString("bar"), NuScrollBar::kHorizontal, row.minimum, row.maximum, row.position,
                        row.page, 1);
        bar.SetSize(row.length, 14);
        // Arrow and minimal length are passed in directly, which keeps the expected numbers
        // independent of the style.
        bar.ComputeThumb(row.arrow, row.minimal);
        const int32_t a = std::min(row.arrow, row.length);
        EXPECT_LE(a, bar.GetThumbStart()) << row.name;
        EXPECT_LE(bar.GetThumbStart(), bar.GetThumbEnd()) << row.name;
        // When the arrows leave no track, both limits collapse to one point: a length of 20 with
        // arrows of 14 gives max(14, 6) = 14, so start and end must both be 14.
        EXPECT_LE(bar.GetThumbEnd(), std::max(a, row.length - a)) << row.name;
        // Rows marked kInside are held to the bounds above alone.
        if (row.start != kInside) {
            EXPECT_EQ(bar.GetThumbStart(), row.start) << row.name;
            EXPECT_EQ(bar.GetThumbEnd(), row.end) << row.name;
        }
    }
}

// Finds the locator's pixels by painting with and without its images, for both orientations, and
// requires them to stay within the thumb the bar reports.
TEST_F(TexturedValues, TheLocatorIsPaintedOverTheThumb) {
    for (int32_t orientation : {NuScrollBar::kHorizontal, NuScrollBar::kVertical}) {
        NuScrollBar bar(&root, NuString("bar"), orientation, 0, 99, 45, 10, 1);
        const bool horizontal = orientation == NuScrollBar::kHorizontal;
        // 228 is 200 pixels of track plus two arrows of 14, so one unit of the range takes two
        // pixels.
        const int32_t w = horizontal ? 228 : 14, h = horizontal ? 14 : 228;
        bar.SetSize(w, h);
        NuScrollBarLook& look = horizontal ? style->HScrollBar : style->VScrollBar;
        const Painted with = Paint(*style, bar, w, h);
        const NuStateImageSet saved = look.Locator;
        look.Locator = NuStateImageSet();
        const Painted without = Paint(*style, bar, w, h);
        look.Locator = saved;
        const NuRect box = Difference(with, without, w);
        // Only the axis along the bar matters for the comparison with the thumb.
        const int32_t from = horizontal ? box.left : box.top, to = horizontal ? box.right : box.bottom;
        ASSERT_LE(from, to) << orientation;
        const int32_t a = look.ArrowSize;
        // 90..110 of the 200-pixel track.
        EXPECT_EQ(bar.GetThumbStart(), 90 + a) << orientation;
        EXPECT_EQ(bar.GetThumbEnd(), 110 + a) << orientation;
        EXPECT_GE(from, bar.GetThumbStart()) << orientation;
        EXPECT_LE(to, bar.GetThumbEnd()) << orientation;
    }
}

// Y is fixed at 5, which lies within the 14-pixel height of the bars; x runs along the bar.
NuSystemEvent Mouse(int32_t kind, int32_t x) {
    NuSystemEvent e;
    e.kind = kind;
    e.x = x;
    e.y = 5;
    return e;
}

// Gives each test a bar at position 45 with a page of 10 and a track of exactly 200 pixels,
// whatever the style's arrow size. The thumb therefore covers a + 90 to a + 110.
class ScrollBarMouse : public TexturedValues {
protected:
    ScrollBarMouse() {
        // The bar member is already built when this body runs, so it can be sized from the arrow.
        a = style->HScrollBar.ArrowSize;
        bar.SetSize(200 + 2 * a, 14);
    }
    // A press and release through the bar's own event handling.
    void Click(int32_t x) {
        bar.ProcessEvent(Mouse(NuSystemEvent::LeftDown, x));
        bar.ProcessEvent(Mouse(NuSystemEvent::LeftUp, x));
    }
    NuScrollBar bar{&root, NuString("bar"), NuScrollBar::kHorizontal, 0, 99, 45, 10, 1};
    int32_t a = 0;
};

// A press on an arrow moves by the step of 1, a press on the track by the page of 10, and a press
// on the thumb by nothing. The release must add no second move.
TEST_F(ScrollBarMouse, APressStepsOrPagesOnce) {
    // An arrow of zero width would turn the presses near the ends into presses on the track.
    ASSERT_GT(a, 0);
    struct Row {
        const char* name;
        int32_t x;  // along the bar
        int32_t position;
    };
    const Row rows[] = {
        {"back arrow", 2, 44},        {"forward arrow", 200 + 2 * a - 2, 46}, {"track before the thumb", a + 40, 35},
        {"track after the thumb", a + 160, 55}, {"the thumb", a + 100, 45},
    };
    struct Counter : NuEventTarget {
        void OnNotify(NuOnNotifyParams*) { ++count; }
        int32_t count = 0;
    } counter;
    bar.notify.AddMethodHandler(&counter, &Counter::OnNotify);
    for (const Row& row : rows) {
        bar.SetPosition(45, false);
        // Runs events still queued from the previous row or from the reset, so they are not
        // counted for this one.
        NuGetEventProcessor().ExecuteEvents();
        counter.count = 0;
        Click(row.x);
        // Notifications arrive through the event queue, so the counter is right only after it has
        // been run.
        NuGetEventProcessor().ExecuteEvents();
        EXPECT_EQ(bar.GetPosition(), row.position) << row.name;
        // A press that leaves the position at 45 must not notify.
        EXPECT_EQ(counter.count, row.position != 45 ? 1 : 0) << row.name;
        EXPECT_FALSE(bar.IsThumbDragging()) << row.name;
    }
}

// Follows one drag from press to release, with the cursor checked before, during and after it. The
// offset grabbed within the thumb is kept throughout, so the thumb does not jump under the
// pointer.
TEST_F(ScrollBarMouse, TheThumbFollowsADragWithTheMoveCursor) {
    const int32_t L = 200 + 2 * a;
    EXPECT_EQ(bar.GetCursor(2, 5), kStdCursorLink);
    EXPECT_EQ(bar.GetCursor(L - 2, 5), kStdCursorLink);
    EXPECT_EQ(bar.GetCursor(a + 40, 5), kStdCursorArrow);
    EXPECT_EQ(bar.GetCursor(a + 100, 5), kStdCursorMove);

    // Grabbed 6 pixels into the thumb (which starts at a + 90).
    bar.ProcessEvent(Mouse(NuSystemEvent::LeftDown, a + 96));
    ASSERT_TRUE(bar.IsThumbDragging());
    EXPECT_EQ(bar.GetGrabOffset(), 6);
    // During a drag the move cursor applies even over the arrows and the bare track.
    for (int32_t x : {0, a + 40, L - 1})
        EXPECT_EQ(bar.GetCursor(x, 5), kStdCursorMove) << x;
    // The thumb start becomes a + 106 - 6 = a + 100, which is 100 of 200 pixels and so 50 of 100
    // units.
    style->ProcessScrollBarMouse(&bar, Mouse(NuSystemEvent::MouseMove, a + 106));
    EXPECT_EQ(bar.GetPosition(), 50);
    style->ProcessScrollBarMouse(&bar, Mouse(NuSystemEvent::MouseMove, -500));
    EXPECT_EQ(bar.GetPosition(), 0);
    // The highest position is 90 and not 99, because a page of 10 must still fit before the end.
    style->ProcessScrollBarMouse(&bar, Mouse(NuSystemEvent::MouseMove, 5000));
    EXPECT_EQ(bar.GetPosition(), 90);
    // The release lies far outside the bar and must still end the drag without moving the thumb.
    bar.ProcessEvent(Mouse(NuSystemEvent::LeftUp, 5000));
    EXPECT_FALSE(bar.IsThumbDragging());
    // A grab offset of -1 stands for no grabbed thumb.
    EXPECT_EQ(bar.GetGrabOffset(), -1);
    EXPECT_EQ(bar.GetPosition(), 90);
    EXPECT_EQ(bar.GetCursor(a + 40, 5), kStdCursorArrow);
}

// Drags through a range so fine that one pixel covers a great many units, and checks that the
// position keeps growing and ends on the exact value.
TEST_F(ScrollBarMouse, AZoomersUnitsDragWithoutOverflow) {
    // The one is added after widening to 64 bits, since the count includes both ends of the range.
    const int64_t units = int64_t(NuZoomer::kUnits) + 1;
    bar.SetRange(0, NuZoomer::kUnits, 0, 1 << 24, false);
    // The range has just changed, so the thumb is computed again before its start is read.
    bar.ComputeThumb(a, style->HScrollBar.LocatorSize);
    const int32_t grab = bar.GetThumbStart() + 1;
    bar.ProcessEvent(Mouse(NuSystemEvent::LeftDown, grab));
    ASSERT_TRUE(bar.IsThumbDragging());
    int32_t previous = bar.GetPosition();
    for (int32_t d : {1, 2, 3, 50, 150}) {
        style->ProcessScrollBarMouse(&bar, Mouse(NuSystemEvent::MouseMove, grab + d));
        EXPECT_GT(bar.GetPosition(), previous) << d;
        previous = bar.GetPosition();
    }
    // Exactly the 64-bit product at the last step (grabbed one pixel in).
    EXPECT_EQ(bar.GetPosition(), static_cast<int32_t>(units * (grab + 150 - 1 - a) / 200));
    bar.ProcessEvent(Mouse(NuSystemEvent::LeftUp, grab));
}

// Through the window's coordinates: the bar sits inside a zoomer that
// sits inside the window.
TEST_F(TexturedValues, AZoomersBarScrollsItsWindowThroughTheStyle) {
    auto* zoomer = new NuZoomer(&root, NuString("z"), NuZoomer::kHorizontal, 0.0, 100.0, 0, 1.0);
    zoomer->SetPosition(20, 30);
    zoomer->SetSize(240, 14);
    // Zooming in makes the visible part smaller than the whole, so there is somewhere to scroll
    // to.
    zoomer->ZoomIn(false);
    zoomer->ZoomIn(false);
    zoomer->UpdateWindowOffset();
    zoomer->Layout();
    NuScrollBar* bar = zoomer->GetScrollBar();
    // The layout has just placed the bar, so its offset has to be brought up to date before it is
    // read.
    bar->UpdateWindowOffset();
    const NuPoint origin = bar->GetWindowOffset();
    ASSERT_GE(origin.x, 20);
    const int32_t length = bar->GetEffectiveWidth();
    // Guarantees that the presses near both ends fall on separate arrows.
    ASSERT_GT(length, 2 * style->HScrollBar.ArrowSize);
    const double start = zoomer->GetWindowPosition();
    NuSystemEvent e;
    e.y = origin.y + 5;
    for (int32_t kind : {NuSystemEvent::LeftDown, NuSystemEvent::LeftUp}) {
        e.kind = kind;
        e.x = origin.x + length - 2;
        bar->ProcessEvent(e);
    }
    // The zoomer learns of the bar's change through the event queue, so its position is compared
    // after the queue has run.
    NuGetEventProcessor().ExecuteEvents();
    const double forward = zoomer->GetWindowPosition();
    EXPECT_GT(forward, start);
    for (int32_t kind : {NuSystemEvent::LeftDown, NuSystemEvent::LeftUp}) {
        e.kind = kind;
        e.x = origin.x + 1;
        bar->ProcessEvent(e);
    }
    NuGetEventProcessor().ExecuteEvents();
    EXPECT_LT(zoomer->GetWindowPosition(), forward);
}

// A bar of exactly two arrows has a track of 0 pixels, so a move has no scale to convert by. It
// must be refused with 0 and leave the position alone.
TEST_F(TexturedValues, ABarNoLongerThanItsArrowsIgnoresMoves) {
    const int32_t a = style->HScrollBar.ArrowSize;
    NuScrollBar bar(&root, NuString("short"), NuScrollBar::kHorizontal, 0, 99, 45, 10, 1);
    bar.SetSize(2 * a, 14);
    bar.ComputeThumb(a, 0);
    // The drag is set up by hand because such a bar has no thumb to press.
    bar.SetThumbDragging(true);
    bar.SetGrabOffset(0);
    EXPECT_EQ(style->ProcessScrollBarMouse(&bar, Mouse(NuSystemEvent::MouseMove, a)), 0);
    EXPECT_EQ(bar.GetPosition(), 45);
}

TEST_F(TexturedValues, FieldsMakeRoomForTheWidestTextOverTheValuesRange) {
    // The value sits at its narrowest text; the field must still hold the
    // widest one the range shows.
    NuFont* font = style->GetStdFont(0, nullptr, 1);
    ASSERT_NE(font, nullptr);
    // A lambda, because the measurement and each control need a value object of their own.
    const auto wide = [] { return new NuValueDouble(NuValue::ValueRef<double>::Own(0.0), 0.0, 123456789.0); };
    // Position 1.0 is the top of the range, whose nine digits give the longest text; the temporary
    // value is freed at the end of the statement.
    const NuString widest = std::unique_ptr<NuValueDouble>(wide())->GetContentAt(1.0)->GetText();
    NuTracker tracker(&root, NuString("tracker"), wide(), true);
    NuSwitcher switcher(&root, NuString("switcher"), wide(), true);
    NuValueButton button(&root, NuString("button"), wide(), true);
    const struct {
        NuControlValue* control;
        bool field;  // a tracker's text field
    } cases[] = {{&tracker, true}, {&switcher, false}, {&button, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(NuToStdString(c.control->GetIdentifier()));
        int32_t w = 0, h = 0;
        c.control->GetMinimalSize(w, h);
        EXPECT_GE(c.control->GetWidestTextWidth(), font->GetTextWidth(widest));
        EXPECT_GE(w, c.control->GetWidestTextWidth());
        if (!c.field)
            continue;
        // Wide enough for the field to be shown however long its text is here.
        c.control->SetSize(1000, 18);
        const NuRect field = style->GetTrackerValueButtonRect(c.control);
        EXPECT_GE(field.right - field.left + 1, c.control->GetWidestTextWidth()) << "the field holds the widest text";
        NuTracker narrow(&root, NuString("narrow"), Value(0.5), true);
        narrow.SetSize(1000, 18);
        int32_t nw = 0, nh = 0;
        narrow.GetMinimalSize(nw, nh);
        const NuRect look = style->GetTrackerValueButtonRect(&narrow);
        // The field grows when its widest text needs it and otherwise keeps 64 scaled pixels, so
        // short values do not shrink it.
        EXPECT_EQ(look.right - look.left + 1, style->ScaleX(64)) << "a short text keeps the look's width";
    }
}

}  // namespace

/*
 * Checks how points and envelopes are written to and read from XML elements. One method serves
 * both directions, chosen by the first argument of NuStoreContext: true writes into the element,
 * false reads from it. Most tests store into an item and inspect its attributes, or parse a short
 * text and inspect the loaded object. A single point is converted on its own, while an envelope
 * restores its settings and points and then validates them, so range clamping and sorting show up
 * only in the envelope tests.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

#include "audio/envelope/envelope.h"
#include "envelope_test_support.h"
#include "io/xml_item.h"

namespace {

void StorePoint(NuEnvelopePoint& point, NuXMLItem& item) { point.Store(NuStoreContext(true, &item)); }

NuEnvelopePoint LoadPoint(NuXMLItem& item) {
    NuEnvelopePoint point;
    point.Store(NuStoreContext(false, &item));
    return point;
}

// Wraps the attributes in a single element, so each table row below needs only the part that
// varies.
NuEnvelopePoint LoadPoint(const std::string& attributes) {
    NuXMLItem root;
    EXPECT_TRUE(LoadXml(root, "<Point " + attributes + "/>"));
    return LoadPoint(root);
}

TEST(EnvelopePointStorage, DefaultPointStoresOnlyFlags) {
    NuEnvelopePoint point;
    NuXMLItem item(NuString("Point"));
    StorePoint(point, item);
    // Values at their default are left out, but Flags is written even at its default of 12.
    ASSERT_EQ(item.GetAttributeCount(), 1);
    EXPECT_EQ(Attr(item, "Flags"), "12");
}

TEST(EnvelopePointStorage, EveryFieldRoundTrips) {
    NuEnvelopePoint point;
    point.x = 0.25;
    point.y = -0.75;
    point.c = 0.5;
    point.cx = -0.125;
    point.Type = NuEnvelopePoint::kTypeSines;
    // The bits add up to 0x91, or 145. The meaningless bit has to survive the round trip, and as
    // 0x04 is not set, SmoothX2 is stored separately from SmoothX1.
    point.Flags = 0x10 | 0x01 | 0x80;  // selected, fixed in x and a bit without meaning
    point.SmoothingType = 1;
    point.SmoothX1 = 0.3;
    point.SmoothX2 = 0.6;
    NuXMLItem item(NuString("Point"));
    StorePoint(point, item);
    EXPECT_EQ(Attr(item, "x"), "0.25");
    EXPECT_EQ(Attr(item, "y"), "-0.75");
    EXPECT_EQ(Attr(item, "c"), "0.5");
    EXPECT_EQ(Attr(item, "cx"), "-0.125");
    EXPECT_EQ(Attr(item, "Type"), "Sines");
    EXPECT_EQ(Attr(item, "Flags"), "145");
    EXPECT_EQ(Attr(item, "SmoothingType"), "Mode 2");
    EXPECT_EQ(Attr(item, "SmoothX1"), "0.3");
    EXPECT_EQ(Attr(item, "SmoothX2"), "0.6");

    const NuEnvelopePoint back = LoadPoint(item);
    EXPECT_EQ(back.x, point.x);
    EXPECT_EQ(back.y, point.y);
    EXPECT_EQ(back.c, point.c);
    EXPECT_EQ(back.cx, point.cx);
    EXPECT_EQ(back.Type, point.Type);
    EXPECT_EQ(back.Flags, point.Flags);
    EXPECT_EQ(back.SmoothingType, 1);
    EXPECT_EQ(back.SmoothX1, 0.3);
    EXPECT_EQ(back.SmoothX2, 0.6);
}

TEST(EnvelopePointStorage, NumbersUseTwelveSignificantDigits) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {{0.5, "0.5"}, {1.0, "1"}, {1.0 / 3.0, "0.333333333333"}, {1e-13, "1e-13"},
                 {123456789012.0, "123456789012"}, {1234567890123.0, "1.23456789012e+12"}, {-2.5e-5, "-2.5e-05"}};
    for (const Case& k : cases) {
        NuEnvelopePoint point;
        point.x = k.value;
        NuXMLItem item;
        StorePoint(point, item);
        EXPECT_EQ(Attr(item, "x"), k.text) << k.value;
        // Twelve digits lose the end of longer numbers: 1234567890123 comes back as 1234567890120,
        // so the tolerance is relative to the value. A lone point is not clamped to any range.
        EXPECT_NEAR(LoadPoint(item).x, k.value, std::fabs(k.value) * 1e-11);
    }
}

// The limit is a magnitude of 1e-50, itself still written, while anything smaller is treated as 0
// and left out, whatever its sign.
TEST(EnvelopePointStorage, SmallMagnitudesCountAsZero) {
    struct Case {
        double value;
        bool written;
    } cases[] = {{1e-51, false}, {-9.9e-51, false}, {0.0, false}, {1e-50, true}, {-1e-49, true}, {1e-300, false}};
    for (const Case& k : cases) {
        NuEnvelopePoint point;
        point.y = k.value;
        point.SmoothX1 = k.value;
        point.Flags = 0;  // sides not locked: SmoothX2 follows the rule too
        point.SmoothX2 = k.value;
        NuXMLItem item;
        // The old values make the check stricter: a value that counts as zero has to remove the
        // attribute, not merely skip writing it.
        item.SetAttribute(NuString("y"), NuString("5"));
        item.SetAttribute(NuString("SmoothX2"), NuString("5"));
        StorePoint(point, item);
        EXPECT_EQ(Attr(item, "y") != "<absent>", k.written) << k.value;
        EXPECT_EQ(Attr(item, "SmoothX1") != "<absent>", k.written) << k.value;
        EXPECT_EQ(Attr(item, "SmoothX2") != "<absent>", k.written) << k.value;
    }
}

TEST(EnvelopePointStorage, StoringZeroRemovesAnExistingAttribute) {
    NuXMLItem item;
    // If the old 0.4 stayed, the next load would bring back a value the point no longer has.
    item.SetAttribute(NuString("y"), NuString("0.4"));
    item.SetAttribute(NuString("cx"), NuString("0.4"));
    NuEnvelopePoint point;
    StorePoint(point, item);
    EXPECT_EQ(Attr(item, "y"), "<absent>");
    EXPECT_EQ(Attr(item, "cx"), "<absent>");
}

// The default type depends on the curvature: 1 when c is 0, otherwise 2. So type 2 is left out at
// c = 0.5 but written as "Mode 3" at c = 0. Loading applies the same rule to an absent "Type",
// which is why each case comes back unchanged.
TEST(EnvelopePointStorage, TypeIsOmittedAtItsCurvatureDefault) {
    struct Case {
        int32_t type;
        double c;
        const char* stored;
    } cases[] = {{1, 0.0, "<absent>"}, {2, 0.5, "<absent>"}, {2, 0.0, "Mode 3"}, {1, 0.5, "Mode 2"},
                 {0, 0.0, "Mode 1"},   {7, 0.3, "Stairs"}};
    for (const Case& k : cases) {
        NuEnvelopePoint point;
        point.Type = k.type;
        point.c = k.c;
        NuXMLItem item;
        StorePoint(point, item);
        EXPECT_EQ(Attr(item, "Type"), k.stored) << k.type << " " << k.c;
        EXPECT_EQ(LoadPoint(item).Type, k.type);
    }
    // At its default "Type" is not written, and an old one stays.
    NuXMLItem item;
    // This differs from the numbers, where a default removes the old attribute. An item that is
    // written to again can therefore keep a type the point does not have.
    item.SetAttribute(NuString("Type"), NuString("Saw"));
    NuEnvelopePoint point;
    StorePoint(point, item);
    EXPECT_EQ(Attr(item, "Type"), "Saw");
    item.SetAttribute(NuString("SmoothingType"), NuString("Mode 2"));
    StorePoint(point, item);
    EXPECT_EQ(Attr(item, "SmoothingType"), "Mode 2");
}

// Without "Flags" the older "fixed" attribute is merged into the default: 0x0C with 1 gives 0x0D.
// If "Flags" is present it wins, as the row with fixed = 3 and Flags = 0 shows. Only the low 8
// bits are kept, so 999 becomes 231 and -1 becomes 255, and reading stops at the first character
// that is not part of the number. Types are matched by name, so "11" is unknown and gives 0.
TEST(EnvelopePointStorage, LoadingDefaultsAndLegacyFlags) {
    struct Case {
        const char* attributes;
        uint8_t flags;
        int32_t type;
    } cases[] = {
        {"", 0x0C, 1},
        {"fixed=\"1\"", 0x0D, 1},
        {"fixed=\"3\" Flags=\"0\"", 0x00, 1},
        {"c=\"0.5\"", 0x0C, 2},
        {"c=\"0.25\"", 0x0C, 2},
        {"c=\"1e-51\"", 0x0C, 1},
        {"Type=\"sines\"", 0x0C, 11},
        {"Type=\"Bogus\"", 0x0C, 0},
        {"Type=\"\"", 0x0C, 0},
        {"Type=\"11\"", 0x0C, 0},
        {"flags=\"999\"", 999 & 0xFF, 1},
        {"Flags=\"-1\"", 0xFF, 1},
        {"Flags=\"16abc\"", 0x10, 1},
        {"Flags=\"abc\"", 0x00, 1},
    };
    for (const Case& k : cases) {
        const NuEnvelopePoint p = LoadPoint(k.attributes);
        EXPECT_EQ(p.Flags, k.flags) << k.attributes;
        EXPECT_EQ(p.Type, k.type) << k.attributes;
    }
}

// The longest valid start of a text is used, so "-0.25x" gives -0.25 and "0,5" gives 0. Infinite
// or not-a-number results become 0 before any clamping: c = -1e999 loads as 0, not as -1. c and cx
// are limited to -1 to 1, whereas SmoothX1 keeps 1.5. Attribute names match in any case.
TEST(EnvelopePointStorage, LoadingNumbers) {
    struct Case {
        const char* attributes;
        double x, c, cx, smooth1;
    } cases[] = {
        {"x=\"0.5\" c=\"3\" cx=\"-7\" SmoothX1=\"1.5\"", 0.5, 1.0, -1.0, 1.5},
        {"x=\"abc\" c=\"-0.25x\" cx=\" 0.5\"", 0.0, -0.25, 0.5, 0.0},
        {"x=\"1e999\" c=\"-1e999\" SmoothX1=\"nan\"", 0.0, 0.0, 0.0, 0.0},
        {"x=\"-2.5e-3\" c=\"0,5\"", -0.0025, 0.0, 0.0, 0.0},
        {"X=\"7\" SMOOTHX1=\"0.125\"", 7.0, 0.0, 0.0, 0.125},
    };
    for (const Case& k : cases) {
        const NuEnvelopePoint p = LoadPoint(k.attributes);
        EXPECT_EQ(p.x, k.x) << k.attributes;
        EXPECT_EQ(p.c, k.c) << k.attributes;
        EXPECT_EQ(p.cx, k.cx) << k.attributes;
        EXPECT_EQ(p.SmoothX1, k.smooth1) << k.attributes;
    }
}

TEST(EnvelopePointStorage, LockedSidesShareTheLeftAmount) {
    // Flags = 4 locks the sides, so the stored SmoothX2 of 0.3 is ignored and 0.2 is used for
    // both.
    NuEnvelopePoint locked = LoadPoint("Flags=\"4\" SmoothX1=\"0.2\" SmoothX2=\"0.3\"");
    EXPECT_EQ(locked.SmoothX1, 0.2);
    EXPECT_EQ(locked.SmoothX2, 0.2);
    NuEnvelopePoint free = LoadPoint("Flags=\"0\" SmoothX1=\"0.2\" SmoothX2=\"0.3\"");
    EXPECT_EQ(free.SmoothX2, 0.3);

    // Storing with locked sides leaves an existing "SmoothX2" alone.
    NuXMLItem item;
    item.SetAttribute(NuString("SmoothX2"), NuString("0.9"));
    // A zero would remove the attribute if it were written, so the surviving 0.9 proves that it
    // was not touched. Loading then ignores it again in favour of SmoothX1.
    locked.SmoothX2 = 0.0;
    StorePoint(locked, item);
    EXPECT_EQ(Attr(item, "SmoothX2"), "0.9");
    EXPECT_EQ(LoadPoint(item).SmoothX2, 0.2);
}

TEST(EnvelopePointStorage, NumbersIgnoreTheCRuntimeLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite the string that the returned pointer
    // refers to.
    const std::string saved = previous != nullptr ? previous : "C";
    const char* candidates[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "German_Germany.1252", "German"};
    bool switched = false;
    // Locale names differ between platforms, and setlocale returns null for one that is not
    // installed, leaving the current locale in place. The first that works is enough.
    for (const char* name : candidates)
        if (std::setlocale(LC_NUMERIC, name) != nullptr) {
            switched = true;
            break;
        }
    NuEnvelopePoint point;
    point.x = 0.5;
    point.y = 1.0 / 3.0;
    NuXMLItem item;
    StorePoint(point, item);
    const NuEnvelopePoint back = LoadPoint(item);
    // Put back before the checks, since the locale belongs to the whole process and would
    // otherwise affect the code that follows.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(Attr(item, "x"), "0.5");
    EXPECT_EQ(Attr(item, "y"), "0.333333333333");
    EXPECT_EQ(back.x, 0.5);
    if (!switched)
        GTEST_LOG_(INFO) << "no comma-decimal locale installed; checked under the current one";
}

// --- Whole envelopes ------------------------------------------------------------

NuEnvelope SampleEnvelope() {
    // The positions rise strictly and all values lie within the default ranges, so the validation
    // on loading changes nothing and exact comparison is possible. The points mix fixed, free and
    // locked sides, and one is selected.
    NuEnvelope e;
    AddPoints(e, {{0.0, 0.2, 0, 0.5, 0.0, 0.0, 0.0, NuEnvelopePoint::kFixedX},
                  {0.3, 0.9, 3, 0.25, -0.5, 0.4, 0.1, 0},
                  {0.6, 0.1, 9, -0.75, 0.0, 0.2, 0.0, NuEnvelopePoint::kLockSides | NuEnvelopePoint::kSelected, 1},
                  {1.0, 0.5, 1, 0.0, 0.0, 0.0, 0.0, NuEnvelopePoint::kFixedX}});
    e.DrawingMode = 1;
    e.SnapToGridY = 1;
    e.OverrideUnitsX = 12;
    return e;
}

void ExpectSamePoints(const NuEnvelope& a, const NuEnvelope& b) {
    // A fatal check in a helper returns only from the helper, so the caller carries on; here it
    // prevents indexing past the shorter list.
    ASSERT_EQ(a.Points.GetCount(), b.Points.GetCount());
    for (int32_t i = 0; i < a.Points.GetCount(); ++i) {
        const NuEnvelopePoint& p = *a.Points[i];
        const NuEnvelopePoint& q = *b.Points[i];
        EXPECT_EQ(p.x, q.x) << i;
        EXPECT_EQ(p.y, q.y) << i;
        EXPECT_EQ(p.c, q.c) << i;
        EXPECT_EQ(p.cx, q.cx) << i;
        EXPECT_EQ(p.Flags, q.Flags) << i;
        EXPECT_EQ(p.Type, q.Type) << i;
        EXPECT_EQ(p.SmoothingType, q.SmoothingType) << i;
        EXPECT_EQ(p.SmoothX1, q.SmoothX1) << i;
        // The effective right amount is compared, not SmoothX2 itself: with locked sides that
        // field is not stored and comes back as a copy of SmoothX1.
        EXPECT_EQ(p.GetRightSmoothing(), q.GetRightSmoothing()) << i;
    }
}

TEST(EnvelopeStorage, RoundTripThroughADocument) {
    NuEnvelope e = SampleEnvelope();
    NuXMLItem saved(NuString("Envelope"));
    e.Serialize(NuStoreContext(true, &saved));
    EXPECT_EQ(Attr(saved, "DrawingMode"), "1");
    EXPECT_EQ(Attr(saved, "SnapToGridX"), "<absent>");
    EXPECT_EQ(Attr(saved, "SnapToGridY"), "1");
    EXPECT_EQ(Attr(saved, "OverrideUnitsX"), "12");
    EXPECT_EQ(Attr(saved, "OverrideUnitsY"), "<absent>");
    // The sample does not set StoreRanges, so no range is written.
    EXPECT_EQ(Attr(saved, "MinX"), "<absent>");
    EXPECT_EQ(saved.GetSubItemCount(), 4);
    EXPECT_EQ(NuToStdString(saved.GetSubItemAt(2)->GetName()), "Point");

    NuMemoryStream stream;
    saved.Save(stream, true);
    // Saving leaves the position at the end of the stream, so it has to go back to the start
    // before parsing.
    stream.Seek(0, NuStream::kSeekBegin);
    NuXMLItem parsed;
    ASSERT_TRUE(parsed.Load(stream));

    NuEnvelope back;
    back.Serialize(NuStoreContext(false, &parsed));
    ExpectSamePoints(e, back);
    EXPECT_EQ(back.DrawingMode, 1);
    EXPECT_EQ(back.SnapToGridX, 0);
    EXPECT_EQ(back.SnapToGridY, 1);
    EXPECT_EQ(back.OverrideUnitsX, 12);
    EXPECT_EQ(back.Points.CountSelected(), 1);
}

TEST(EnvelopeStorage, EmptyElementRestoresAnEmptyEnvelopeAndKeepsRanges) {
    NuEnvelope e = SampleEnvelope();
    e.MinX = -3.0;
    e.MaxY = 7.0;
    NuXMLItem empty;
    // Absent settings fall back to their defaults and the old points are dropped, but without
    // StoreRanges the ranges are not read at all and keep -3 and 7.
    e.Serialize(NuStoreContext(false, &empty));
    EXPECT_EQ(e.Points.GetCount(), 0);
    EXPECT_EQ(e.DrawingMode, 0);
    EXPECT_EQ(e.SnapToGridY, 0);
    EXPECT_EQ(e.OverrideUnitsX, 0);
    EXPECT_EQ(e.MinX, -3.0);
    EXPECT_EQ(e.MaxY, 7.0);
}

TEST(EnvelopeStorage, RangesOnlyWithStoreRanges) {
    NuEnvelope e;
    e.MinX = 1.3010299956639813;
    e.MaxX = 4.301029995663981;
    e.MinY = -90.0;
    e.MaxY = 0.0;
    AddPoints(e, {{1.5, -10.0}, {4.0, -20.0}});

    NuXMLItem without;
    without.SetAttribute(NuString("minx"), NuString("5"));
    e.Serialize(NuStoreContext(true, &without));
    EXPECT_EQ(Attr(without, "minx"), "5");  // untouched while the ranges are not stored
    EXPECT_EQ(Attr(without, "MaxY"), "<absent>");

    e.StoreRanges = 1;
    NuXMLItem with;
    // Written first under lower-case names, as the envelope graph's preset
    // body does: the names keep their case, the values are replaced or removed.
    with.SetAttribute(NuString("minx"), NuString("1"));
    with.SetAttribute(NuString("maxx"), NuString("1"));
    with.SetAttribute(NuString("miny"), NuString("0"));
    with.SetAttribute(NuString("maxy"), NuString("1"));
    e.Serialize(NuStoreContext(true, &with));
    EXPECT_EQ(Attr(with, "MinX"), "1.30102999566");
    EXPECT_EQ(Attr(with, "MaxX"), "4.30102999566");
    EXPECT_EQ(Attr(with, "MinY"), "-90");
    // The default of MaxY is 1, so 0 has to be written here: what counts is the distance from the
    // default, not from zero.
    EXPECT_EQ(Attr(with, "MaxY"), "0");
    // Names match in any case, so the lower-case attributes are reused; a count above 4 would mean
    // that duplicates had been added.
    EXPECT_EQ(with.GetAttributeCount(), 4);

    NuEnvelope back;
    back.StoreRanges = 1;
    back.Serialize(NuStoreContext(false, &with));
    EXPECT_NEAR(back.MinX, e.MinX, 1e-11);
    EXPECT_NEAR(back.MaxX, e.MaxX, 1e-11);
    EXPECT_EQ(back.MinY, -90.0);
    EXPECT_EQ(back.MaxY, 0.0);
    ASSERT_EQ(back.Points.GetCount(), 2);
    // The new envelope starts with a y range of 0 to 1. The -20 survives only because the stored
    // ranges are read before the points are validated; in the other order it would be clamped to
    // 0.
    EXPECT_EQ(back.Points[1]->y, -20.0);
}

TEST(EnvelopeStorage, RangeDefaultsAreOmittedAndRemoved) {
    NuEnvelope e;
    e.StoreRanges = 1;
    NuXMLItem item;
    item.SetAttribute(NuString("minx"), NuString("0.5"));
    item.SetAttribute(NuString("maxx"), NuString("0.5"));
    item.SetAttribute(NuString("miny"), NuString("0.5"));
    item.SetAttribute(NuString("maxy"), NuString("0.5"));
    e.Serialize(NuStoreContext(true, &item));
    // All four ranges are at their defaults, so every old 0.5 has to go; if one stayed, the next
    // load would take it for a real range.
    EXPECT_EQ(item.GetAttributeCount(), 0);

    e.MaxX = 1.0 + 1e-49;  // is 1 in double precision
    e.MinY = 2e-50;
    e.Serialize(NuStoreContext(true, &item));
    EXPECT_EQ(Attr(item, "MaxX"), "<absent>");
    // MinY has 0 as its default, and 2e-50 lies just above the 1e-50 limit, so it is written.
    EXPECT_EQ(Attr(item, "MinY"), "2e-50");
}

TEST(EnvelopeStorage, RestoringRangesReadsDefaultsForAbsentOrDamagedValues) {
    NuXMLItem item;
    ASSERT_TRUE(LoadXml(item, "<E MinX=\"-1\" maxx=\"1e999\" MinY=\"abc\" DrawingMode=\"257\" "
                              "SnapToGridX=\"-1\" OverrideUnitsX=\"99999999999\" OverrideUnitsY=\"-5z\"/>"));
    NuEnvelope e;
    e.StoreRanges = 1;
    e.MaxY = 5.0;
    e.Serialize(NuStoreContext(false, &item));
    EXPECT_EQ(e.MinX, -1.0);
    // An overflowing number counts as damaged and gives the default of 1. An absent MaxY does the
    // same and replaces the 5 set above, since StoreRanges is on.
    EXPECT_EQ(e.MaxX, 1.0);
    EXPECT_EQ(e.MinY, 0.0);
    EXPECT_EQ(e.MaxY, 1.0);
    // 257 is 0x101, of which the low byte is 1; in the same way -1 becomes 255. The unit overrides
    // are 32-bit and stop at the largest value instead of wrapping.
    EXPECT_EQ(e.DrawingMode, 1);  // kept in 8 bits
    EXPECT_EQ(e.SnapToGridX, 0xFF);
    EXPECT_EQ(e.OverrideUnitsX, INT32_MAX);
    EXPECT_EQ(e.OverrideUnitsY, -5);
    EXPECT_EQ(e.StoreRanges, 1);
}

TEST(EnvelopeStorage, RestoreReadsPointChildrenOnlyAndValidates) {
    NuXMLItem item;
    ASSERT_TRUE(LoadXml(item,
                        "<E><Other x=\"0.9\"/>"
                        "<point x=\"0.4\" y=\"3\" Flags=\"0\"/>"
                        "<POINT x=\"0.4\" y=\"0.1\" Flags=\"0\"><Point x=\"0.05\"/></POINT>"
                        "<Point x=\"0.7\" y=\"0.5\" Flags=\"0\"/>"
                        "<Point x=\"5\" y=\"-2\" Flags=\"0\"/>"
                        "</E>"));
    NuEnvelope e;
    AddPoints(e, {{0.1, 0.1}});
    e.Serialize(NuStoreContext(false, &item));
    // Four direct children match "Point" in any case. The "Other" element, the point nested at x =
    // 0.05 and the earlier point at 0.1 are all absent from the result.
    ASSERT_EQ(e.Points.GetCount(), 4);
    // Clamped, and the first of two free points with the same x moves 1e-10 left.
    EXPECT_EQ(e.Points[0]->x, 0.4 - 1e-10);
    EXPECT_EQ(e.Points[0]->y, 1.0);
    EXPECT_EQ(e.Points[1]->x, 0.4);
    EXPECT_EQ(e.Points[2]->x, 0.7);
    EXPECT_EQ(e.Points[3]->x, 1.0);
    EXPECT_EQ(e.Points[3]->y, 0.0);

    // Out of document order: separated as the list stands, then sorted.
    NuXMLItem unordered;
    ASSERT_TRUE(LoadXml(unordered, "<E><Point x=\"0.7\" y=\"0.5\" Flags=\"0\"/><Point x=\"0.2\" Flags=\"1\"/>"
                                   "<Point x=\"0.9\" Flags=\"0\"/></E>"));
    e.Serialize(NuStoreContext(false, &unordered));
    ASSERT_EQ(e.Points.GetCount(), 3);
    // The free point at 0.7 is followed in the document by a fixed one at 0.2, so it is pulled
    // just left of it. Sorting first would have left it at 0.7; the y of 0.5 shows that it is the
    // same point.
    EXPECT_EQ(e.Points[0]->x, 0.2 - 1e-10);
    EXPECT_EQ(e.Points[0]->y, 0.5);
    EXPECT_EQ(e.Points[1]->x, 0.2);
    EXPECT_EQ(e.Points[2]->x, 0.9);
}

TEST(EnvelopeStorage, StoringAppendsAfterExistingChildren) {
    NuEnvelope e;
    AddPoints(e, {{0.0, 0.0}, {1.0, 1.0}});
    NuXMLItem item;
    item.AddSubItem(NuString("Keep"));
    e.Serialize(NuStoreContext(true, &item));
    // The existing child stays in front and the two points follow in list order at indexes 1 and
    // 2.
    ASSERT_EQ(item.GetSubItemCount(), 3);
    EXPECT_EQ(NuToStdString(item.GetSubItemAt(0)->GetName()), "Keep");
    EXPECT_EQ(Attr(*item.GetSubItemAt(2), "x"), "1");
    EXPECT_EQ(Attr(*item.GetSubItemAt(2), "y"), "1");
}

TEST(EnvelopeStorage, DamagedDocumentLoadsSaneValues) {
    NuXMLItem item;
    ASSERT_TRUE(LoadXml(item,
                        "<E DrawingMode=\"x\" OverrideUnitsX=\"\">"
                        "<Point x=\"NaN\" y=\"-1e308\" c=\"inf\" cx=\"1e400\" Type=\"\xc3\xa9\" Flags=\"\" "
                        "SmoothingType=\"Mode 9\" SmoothX1=\"--1\" SmoothX2=\"0x10\"/>"
                        "<Point x=\"2e-320\" y=\"1e-400\"/>"
                        "</E>"));
    NuEnvelope e;
    e.Serialize(NuStoreContext(false, &item));
    EXPECT_EQ(e.DrawingMode, 0);
    EXPECT_EQ(e.OverrideUnitsX, 0);
    ASSERT_EQ(e.Points.GetCount(), 2);
    for (const NuEnvelopePoint* p : e.Points) {
        // Whatever the text held, a loaded point has to be usable without further checks: finite,
        // within the ranges and with a known type. The -1e308 is a valid number and is clamped to
        // 0, while NaN has no position and also ends at the lower end.
        EXPECT_TRUE(std::isfinite(p->x) && p->x >= 0.0 && p->x <= 1.0);
        EXPECT_TRUE(std::isfinite(p->y) && p->y >= 0.0 && p->y <= 1.0);
        EXPECT_TRUE(p->c >= -1.0 && p->c <= 1.0);
        EXPECT_TRUE(p->cx >= -1.0 && p->cx <= 1.0);
        EXPECT_TRUE(p->Type >= 0 && p->Type < 12);
        EXPECT_TRUE(p->SmoothingType == 0 || p->SmoothingType == 1);
        EXPECT_TRUE(std::isfinite(p->SmoothX1) && std::isfinite(p->SmoothX2));
    }
    EXPECT_EQ(e.Points[0]->Type, 0);
    EXPECT_EQ(e.Points[0]->Flags, 0);
    // Hexadecimal is not understood: reading "0x10" stops at the x and yields 0.
    EXPECT_EQ(e.Points[0]->SmoothX2, 0.0);
}

TEST(EnvelopeStorage, PointListLoadWithoutClearAppends) {
    NuXMLItem item;
    ASSERT_TRUE(LoadXml(item, "<E><Knot x=\"0.5\"/><Point x=\"0.9\"/><knot x=\"0.25\"/></E>"));
    NuEnvelopePointList list;
    list.AddPoint(0.75, 0.0);
    // The element name is a parameter, so "Point" is skipped here and "knot" matches in spite of
    // its case. The last argument decides whether the list is emptied first: with false the two
    // loaded points follow the existing one, making 3.
    NuEnvelope::StorePointList(NuStoreContext(false, &item), list, NuString("Knot"), false);
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list[0]->x, 0.75);
    EXPECT_EQ(list[1]->x, 0.5);  // not sorted here
    EXPECT_EQ(list[2]->x, 0.25);
    NuEnvelope::StorePointList(NuStoreContext(false, &item), list, NuString("Knot"), true);
    // With true the three earlier points are dropped, and only the two from the document remain.
    EXPECT_EQ(list.GetCount(), 2);
}

}  // namespace

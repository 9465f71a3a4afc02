/*
 * Tests the small preset pictures that the envelope graph draws for its presets. The first test
 * stores a flat envelope, asks for its preview and reads the pixels back, with fixed style and
 * control colours so that curve, background and frame can be told apart. The second varies the
 * range attributes of a preset against the range of the edited envelope and checks when a picture
 * is made and that text, envelope and lock are left as they were.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "audio/envelope/envelope.h"
#include "core/content_data.h"
#include "core/lock.h"
#include "io/xml_item.h"
#include "ui/graphics/bitmap.h"
#include "ui/graphs/envelope_preset.h"
#include "ui/graphs/envelope_graph.h"
#include "ui/window/control.h"
#include "ui/window/style.h"

namespace {

class Graph : public NuEnvelopePresetBase {
public:
    NuEnvelope& GetPresetEnvelope() override { return envelope; }
    NuSynchronizer* GetPresetLock() override { return &lock; }
    void OnPresetLoaded() override {}
    NuEnvelope envelope;
    NuLock lock;
};

// The style's colour 1, the curve's, red.
class TestStyle : public NuStyle {
public:
    // Other indexes give a fully transparent black, so a curve drawn with the wrong colour index
    // would not come out red.
    NuColor& GetColor(NuColor& color, int32_t index, NuControl*, uint8_t) override {
        color = index == 1 ? NuColor{0, 0, 255, 255} : NuColor{0, 0, 0, 0};
        return color;
    }
};

// The control's colour 7, the background, light grey.
class ListControl : public NuControl {
public:
    ListControl() { SetStyle(&style); }
    void GetStdColor(NuColor& color, int32_t index) override {
        color = index == 7 ? NuColor{200, 200, 200, 255} : NuColor{0, 0, 0, 0};
    }
    TestStyle style;
};

// Copies the four colour bytes into one integer, so that a pixel is compared in one step, alpha
// included. The copy avoids reading the colour through a pointer of another type.
uint32_t Packed(const NuColor& c) {
    uint32_t v;
    std::memcpy(&v, &c, 4);
    return v;
}

// The rows of column x that differ from the background and the frame.
std::vector<int32_t> CurveRows(const NuBitmap& b, int32_t x) {
    // Background and frame share their colour and differ only in alpha, 255 against 32, so the
    // comparison has to cover the whole pixel.
    const uint32_t background = Packed(NuColor{200, 200, 200, 255});
    const uint32_t frame = Packed(NuColor{200, 200, 200, 32});
    std::vector<int32_t> rows;
    for (int32_t y = 0; y < b.GetHeight(); ++y) {
        const uint32_t p = b.GetRow(y)[x];
        // Anything else counts as curve, blended shades too, so a line smeared over two rows would
        // return two entries.
        if (p != background && p != frame)
            rows.push_back(y);
    }
    return rows;
}

}  // namespace

TEST(EnvelopePreviewTest, FlatEnvelopesLieOnTheTopAndBottomRows) {
    for (const double level : {1.0, 0.0}) {
        SCOPED_TRACE(level);
        Graph graph;
        graph.envelope.Points.AddPoint(0.0, level);
        graph.envelope.Points.AddPoint(1.0, level);
        NuXMLItem preset(NuString("preset"));
        graph.StoreToPreset(preset);
        ListControl control;
        NuContentDataRef content = NuContentDataRef::Create();
        ASSERT_TRUE(NuEnvelopeGraph::MakePresetPreview(graph, preset, content, &control));
        ASSERT_NE(content->GetFlags() & NuContentData::kHasImage, 0);
        EXPECT_EQ(content->GetImageKind(), NuContentData::kImageBitmap);
        // The content carries the image as an integer handle, which for this kind holds the
        // bitmap's address. The attached object checked below is that same bitmap.
        const NuBitmap* picture = reinterpret_cast<const NuBitmap*>(static_cast<uintptr_t>(content->GetImage()));
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(content->GetAttachedObject(), static_cast<const NuObject*>(picture));
        ASSERT_EQ(picture->GetWidth(), 48);
        ASSERT_EQ(picture->GetHeight(), 48);
        // Frame at alpha 32, inside at 255 where no curve is.
        EXPECT_EQ(picture->GetRow(20)[0], Packed(NuColor{200, 200, 200, 32}));
        EXPECT_EQ(picture->GetRow(47)[20], Packed(NuColor{200, 200, 200, 32}));
        // The top byte of the packed value is the alpha, the fourth byte of the colour in
        // little-endian order.
        EXPECT_EQ(picture->GetRow(20)[20] >> 24, 255u);
        // Row 47 belongs to the frame, so the lowest row for the curve is 46: level 1.0 lies on
        // row 0 and level 0.0 on row 46.
        const int32_t row = level == 1.0 ? 0 : 46;
        EXPECT_TRUE(CurveRows(*picture, 0).empty());
        EXPECT_TRUE(CurveRows(*picture, 47).empty());
        // Columns 0 and 47 hold no curve, and column 1 is left unchecked. From 2 to 46 exactly one
        // row per column must be hit.
        for (int32_t x = 2; x <= 46; ++x)
            EXPECT_EQ(CurveRows(*picture, x), std::vector<int32_t>{row}) << x;
    }
}

TEST(EnvelopePreviewTest, OnlyPresetsOfTheSameRangeGetAPicture) {
    Graph graph;
    graph.envelope.MinX = 2.0;
    graph.envelope.MaxX = 20000.0;
    // A third has no finite decimal form, so the 12-decimal text 0.333333333333 is off by about
    // 3e-13 and must still match, while a minx that is 1e-9 away must not.
    graph.envelope.MinY = 1.0 / 3.0;
    graph.envelope.MaxY = 24.0;
    graph.envelope.Points.AddPoint(100.0, 2.0);
    struct Case {
        const char* name;
        // In the order of the names array below: minx, maxx, miny, maxy. A null leaves the
        // attribute out, and a missing bound does not prevent the picture.
        const char* attributes[4];
        bool picture;
    };
    const Case cases[] = {
        {"no range attributes", {nullptr, nullptr, nullptr, nullptr}, true},
        {"written with 12 decimals", {"2.000000000000", "20000.000000000000", "0.333333333333", "24.0"}, true},
        {"minx 1e-9 away", {"2.000000001", nullptr, nullptr, nullptr}, false},
        {"another maximum", {nullptr, nullptr, nullptr, "12"}, false},
        {"damaged number", {nullptr, "many", nullptr, nullptr}, false},
    };
    const char* names[4] = {"minx", "maxx", "miny", "maxy"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NuXMLItem preset(NuString("preset"));
        for (int i = 0; i < 4; ++i)
            if (c.attributes[i] != nullptr)
                preset.SetAttribute(NuString(names[i]), NuString(c.attributes[i]));
        NuContentDataRef content = NuContentDataRef::Create();
        // Set before the call to show that the text survives both outcomes, with a picture added
        // and without.
        content.MakeUnique().SetText(NuString("Swell"));
        // No control is passed here, and the matching cases still get their picture.
        EXPECT_EQ(NuEnvelopeGraph::MakePresetPreview(graph, preset, content, nullptr), c.picture);
        EXPECT_EQ((content->GetFlags() & NuContentData::kHasImage) != 0, c.picture);
        EXPECT_EQ(NuToStdString(content->GetText()), "Swell");
        // The edited envelope is untouched and unlocked.
        EXPECT_EQ(graph.envelope.Points.GetCount(), 1);
        EXPECT_EQ(graph.lock.Lock(0), 0);
        graph.lock.Unlock();
    }
    // An empty y range gives no picture.
    graph.envelope.MinY = graph.envelope.MaxY = 5.0;
    // Without range attributes this preset would pass the range comparison, as in the first case,
    // so the refusal comes from the envelope's y range of 5 to 5.
    NuXMLItem preset(NuString("preset"));
    NuContentDataRef content = NuContentDataRef::Create();
    EXPECT_FALSE(NuEnvelopeGraph::MakePresetPreview(graph, preset, content, nullptr));
}

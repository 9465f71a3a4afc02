/*
 * Tests a style that is read from an XML tree built in memory, and the drawing of the state images
 * it holds. The reading tests take the fixture's complete definition, change single attributes or
 * items, load the tree into a style, call Initialize and compare the style's public fields and
 * size queries. Most of the drawing tests skip the XML: they fill images by hand, pass them to the
 * style's static functions and compare the calls a recording drawer has collected. One drawing
 * test goes the whole way from XML to the pixels of a bitmap.
 */
#include <gtest/gtest.h>

#include "core/exception.h"
#include "tests/ui/style/recording_drawer.h"
#include "tests/ui/style/style_fixture.h"
#include "ui/draw/bitmap_drawer.h"
#include "ui/style/textured_style.h"
#include "ui/values/enum_names.h"
#include "ui/window/control.h"

namespace {

using NuStyleFixture::Builder;
using NuStyleFixture::Message;
using NuStyleFixture::Tga;

// LoadInto has to come before Initialize, which reads the tree loaded there. Tests that expect a
// failure make the two calls themselves, so that only Initialize stands inside their try block.
void Initialized(NuTexturedStyle& style, Builder& builder) {
    builder.LoadInto(style);
    style.Initialize(nullptr);
}

// Returns the state item itself, so that a test can append more layers to it with Builder::Item.
NuXMLItem* Normal(Builder& b, const char* set) { return b.Find((std::string(set) + "/normal").c_str()); }
// Returns the layer the complete definition already has in the normal state. Layers appended by a
// test come after it and get the indexes from 1 upwards.
NuXMLItem* Layer(Builder& b, const char* set) { return b.Find((std::string(set) + "/normal/image").c_str()); }

// The frame of one image set can serve several control types: the switcher reports the edit's 3
// and 2, the list box and the tree control report the 1 and 0 of the plain control set.
TEST(TexturedStyleTest, ACompleteDefinitionGivesFramesPerType) {
    Builder b;
    b.Complete();
    Builder::Set(b.Find("edit/image"), "borderx", "3");
    Builder::Set(b.Find("edit/image"), "bordery", "2");
    Builder::Set(b.Find("control/image"), "borderx", "1");
    Builder::Set(b.Find("control/image"), "contentoffsety", "7");
    NuTexturedStyle style;
    Initialized(style, b);
    NuStyleInfo info;
    style.GetInfo(info);
    EXPECT_EQ(NuToStdString(info.className), "NuTexturedStyle");
    EXPECT_EQ(NuToStdString(info.description), "Universal textured style using XML definition");
    const struct {
        int32_t type;
        int32_t x;
        int32_t y;
    } cases[] = {{kControlTypeStatic, 0, 0},   {kControlTypeSwitcher, 3, 2},   {kControlTypeEdit, 3, 2},
                 {kControlTypeListBox, 1, 0},  {kControlTypeTreeControl, 1, 0}, {kControlTypeEmpty, 0, 0},
                 {99, 0, 0}};
    // Both outputs start at -1, so the rows that expect 0 also prove that GetFrameSize writes its
    // results for types without a frame and for the unknown type 99.
    for (const auto& c : cases) {
        int32_t x = -1, y = -1;
        style.GetFrameSize(c.type, true, x, y);
        EXPECT_EQ(x, c.x) << c.type;
        EXPECT_EQ(y, c.y) << c.type;
    }
    EXPECT_EQ(style.GetContentBorder(kControlTypeTreeControl).ContentOffsetY, 7);
    // This test sets none of the next three values, so a change to Builder::Complete or to the
    // style's defaults can show up here.
    EXPECT_EQ(style.TreeLineColor.alpha, 0xA0);
    EXPECT_EQ(style.TreeFillColor.red, 0xC0);
    EXPECT_EQ(style.ParentCrossOffset, 3);
    EXPECT_NEAR(style.Knob.BaseAngle, 0.0, 1e-12);  // no knob element: untouched
}

// The caption height is scaled by ResizeY first, and the image height that follows from it is
// scaled once more: 20 x 1.5 = 30, then 30 x 1.5 = 45. An explicit captionimageheight goes through
// one scaling only, 10 x 1.5 = 15.
TEST(TexturedStyleTest, CaptionHeightsAreScaledOnceAndTwice) {
    Builder b;
    b.Complete();
    Builder::Set(&b.root, "ResizeY", "1.5");
    Builder::Set(b.Find("window/normalcaption"), "captionheight", "20");
    Builder::Set(b.Find("window/largecaption"), "captionimageheight", "10");
    NuTexturedStyle style;
    Initialized(style, b);
    EXPECT_EQ(style.Window.Captions[1].CaptionHeight, 30);
    EXPECT_EQ(style.Window.Captions[1].CaptionImageHeight, 45);
    EXPECT_EQ(style.Window.Captions[2].CaptionImageHeight, 15);
    EXPECT_EQ(style.Window.Captions[1].CaptionTextColor.alpha, 255);
    EXPECT_EQ(style.Window.Captions[1].CenterText, 1);

    // The same builder is changed and loaded into a second style, so the missing attribute is the
    // one difference from the reading that succeeded above.
    b.Find("window/smallcaption")->RemoveAttribute(NuString("captionheight"));
    NuTexturedStyle broken;
    b.LoadInto(broken);
    try {
        broken.Initialize(nullptr);
        // Reached only if Initialize returns normally, which would mean that the missing attribute
        // went unnoticed.
        ADD_FAILURE();
    } catch (const NuException& e) {
        EXPECT_EQ(Message(e), "Could not find required attribute (captionheight).");
    }
}

// The images of a set raise the default and minimal size of their control type, each axis on its
// own. The wide image is 60 x 20 and the tall one 40 x 24, so the tab set ends at 60 x 24, a size
// that neither image has.
TEST(TexturedStyleTest, StateImagesRaiseTheSizeTables) {
    Builder b;
    b.Complete();
    b.AddResource("wide", Tga(60, 20, NuColor{0, 0, 0, 255}));
    b.AddResource("tall", Tga(40, 24, NuColor{0, 0, 0, 255}));
    b.AddResource("button", Tga(30, 16, NuColor{0, 0, 0, 255}));
    Builder::Set(Layer(b, "tabset/image"), "id", "wide");
    Builder::Set(Layer(b, "tabset/item"), "id", "tall");
    NuXMLItem* knob = b.Item(&b.root, "knob");
    b.AddSet(knob, "valuebutton", "button");
    // The factor reaches the knob but not the tab set: the button's height of 16 becomes 32, while
    // the tab set's height stays at 24.
    Builder::Set(&b.root, "ResizeY", "2");
    // With the configured sizes at zero, the sizes checked below can come from the images alone.
    Builder::Set(b.Find("defaultcontrolsizes"), "y", "0");
    Builder::Set(b.Find("minimalcontrolsizes"), "y", "0");
    Builder::Set(b.Find("defaultcontrolsizes"), "x", "0");
    Builder::Set(b.Find("minimalcontrolsizes"), "x", "0");
    NuTexturedStyle style;
    Initialized(style, b);
    EXPECT_EQ(style.DefaultSize(kControlTypeTabSet).width, 60);
    EXPECT_EQ(style.DefaultSize(kControlTypeTabSet).height, 24);
    EXPECT_EQ(style.MinimalSize(kControlTypeTabSet).width, 60);
    EXPECT_EQ(style.MinimalSize(kControlTypeTabSet).height, 24);
    EXPECT_EQ(style.DefaultSize(kControlTypeKnob).width, 30);
    EXPECT_EQ(style.DefaultSize(kControlTypeKnob).height, 32);
    EXPECT_EQ(style.MinimalSize(kControlTypeKnob).height, 32);

    // Raising never lowers.
    style.DefaultSize(kControlTypePanel) = {30, 10};
    // Width and height are compared separately: the panel keeps its own 30 against 20, and takes
    // the image's 24 over its 10.
    NuStateImage image;
    image.Width = 20;
    image.Height = 24;
    style.RaiseControlSizes(image, kControlTypePanel);
    EXPECT_EQ(style.DefaultSize(kControlTypePanel).width, 30);
    EXPECT_EQ(style.DefaultSize(kControlTypePanel).height, 24);
}

// A layer's minimum width is at least twice its horizontal corner plus one, which leaves one pixel
// between the two corners. The larger of this floor and the minw attribute counts.
TEST(TexturedStyleTest, LayersAreChosenByTheirMinimumsAndCornersRaiseThem) {
    Builder b;
    b.Complete();
    NuXMLItem* normal = Normal(b, "panel/image");
    Builder::Set(Layer(b, "panel/image"), "minw", "100");
    Builder::Set(b.Item(normal, "image"), "id", "grey");
    NuXMLItem* cornered = b.Item(normal, "image");
    Builder::Set(cornered, "id", "grey");
    Builder::Set(cornered, "hcorner", "10");
    NuXMLItem* small = b.Item(normal, "image");
    Builder::Set(small, "id", "grey");
    Builder::Set(small, "hcorner", "5");
    Builder::Set(small, "minw", "12");
    NuTexturedStyle style;
    Initialized(style, b);
    NuStateImage& state = style.Panel.Image.States[kTextureStateNormal];
    ASSERT_EQ(state.GetLayerCount(), 4);
    // The capacity equals the count, so the layer array is allocated for exactly the layers that
    // were read.
    EXPECT_EQ(state.GetLayerCapacity(), 4);
    // The first layer in document order whose minimum fits is taken. At width 80 layer 0 drops
    // out, as it needs 100, and layer 1 wins although layers 2 and 3 would fit too. At width 120
    // all four fit and layer 0 wins. The order of the layers in the XML therefore matters.
    EXPECT_EQ(NuTexturedStyle::ChooseLayer(state, 80, 10), state.GetLayer(1));
    EXPECT_EQ(NuTexturedStyle::ChooseLayer(state, 120, 10), state.GetLayer(0));
    // Corner 10 gives 2 x 10 + 1 = 21. In the next line corner 5 gives only 11, so the explicit 12
    // stands. Without a vertical corner the floor for the height is 2 x 0 + 1 = 1.
    EXPECT_EQ(state.GetLayer(2)->Params.MinW, 21);
    EXPECT_EQ(state.GetLayer(3)->Params.MinW, 12);
    EXPECT_EQ(state.GetLayer(1)->Params.MinH, 1);
}

// A value set on the image set is the default for its states, and a state's value the default for
// its layers. An attribute that is present but empty behaves differently by kind: an empty fill
// name keeps the inherited value, an empty number is read as 0.
TEST(TexturedStyleTest, ValuesCascadeFromSetToStateToLayer) {
    Builder b;
    b.Complete();
    NuXMLItem* set = b.Find("panel/image");
    Builder::Set(set, "hfill", "Pattern");
    Builder::Set(set, "colorizewithsaturation", "0");
    Builder::Set(set, "minw", "9");
    // 300 does not fit into the eight bits of the alpha, where 300 - 256 = 44 remains. The value
    // wraps and is not limited to 255.
    Builder::Set(set, "alpha", "300");
    // Eight digits are read as red, green, blue and alpha, so the trailing 80 is the alpha of 128.
    // The six digits of the next value leave the alpha out and give an opaque colour.
    Builder::Set(set, "color", "FF000080");
    Builder::Set(set, "rectanglecolor", "FF0000");
    NuXMLItem* hl = b.Item(set, "hl");
    Builder::Set(hl, "minw", "");
    Builder::Set(hl, "hfill", "");
    Builder::Set(b.Item(hl, "image"), "id", "grey");
    // The empty name on the layer must not hide the Pattern that was set two levels higher.
    Builder::Set(Layer(b, "panel/image"), "hfill", "");
    NuTexturedStyle style;
    Initialized(style, b);
    NuStateImage& normal = style.Panel.Image.States[kTextureStateNormal];
    NuStateImage& high = style.Panel.Image.States[kTextureStateHighlighted];
    EXPECT_EQ(normal.GetLayer(0)->Params.HFill, kNuBitmapFillPattern);
    EXPECT_EQ(normal.GetLayer(0)->Params.ColorizeWithSaturation, 0);
    EXPECT_EQ(normal.GetLayer(0)->Params.MinW, 9);
    EXPECT_EQ(high.GetLayer(0)->Params.MinW, 1);  // present but empty: 0, then the corner floor
    EXPECT_EQ(high.GetLayer(0)->Params.HFill, kNuBitmapFillPattern);
    EXPECT_EQ(normal.Alpha, 44);
    EXPECT_EQ(normal.Color.red, 255);
    EXPECT_EQ(normal.Color.green, 0);
    EXPECT_EQ(normal.Color.alpha, 128);
    EXPECT_EQ(normal.RectangleColor.red, 255);
    EXPECT_EQ(normal.RectangleColor.alpha, 255);
    EXPECT_EQ(normal.Width, 4);  // the first layer's image
    // The definition has no clicked item for this set, so the state is marked as not present.
    EXPECT_EQ(style.Panel.Image.States[kTextureStateClicked].Present, 0);
}

// An unknown enumeration name ends the reading with an exception. The message names the
// enumeration type and the text as it was written, not the XML attribute. Loading accepts such a
// text, since LoadInto stands outside the try block and the names are parsed in Initialize.
TEST(TexturedStyleTest, BadIdentifiersStopTheReading) {
    const struct {
        const char* attribute;
        const char* value;
        const char* message;
    } cases[] = {
        {"fill", "Tile", "Invalid NuBitmapFill identifier to parse (Tile)."},
        {"op", "Blend", "Invalid NuColorOp identifier to parse (Blend)."},
    };
    for (const auto& c : cases) {
        Builder b;
        b.Complete();
        Builder::Set(b.Find("button/image"), c.attribute, c.value);
        NuTexturedStyle style;
        b.LoadInto(style);
        try {
            style.Initialize(nullptr);
            ADD_FAILURE() << c.value;
        } catch (const NuException& e) {
            EXPECT_EQ(Message(e), c.message);
        }
    }
}

// The move towards a main colour is weighted by that colour's own alpha as well as by the
// attribute.
TEST(TexturedStyleTest, ColourMovesUseTheMainColoursAlpha) {
    Builder b;
    b.Complete();
    // Alpha 0 makes the full move of 255 weightless, so white does not turn green. The channels
    // still pass through the fixed-point blend and lose a step: (255 x 255) >> 8 = 254.
    Builder::Set(&b.root, "maincolor1", "00FF0000");  // green, alpha 0
    Builder::Set(&b.root, "maincolor2", "00FF00");    // green, opaque
    NuXMLItem* set = b.Find("panel/image");
    Builder::Set(set, "color", "FFFFFF");
    Builder::Set(set, "changecolortomain1", "255");
    NuXMLItem* other = b.Find("button/image");
    Builder::Set(other, "color", "FF0000");
    Builder::Set(other, "changecolortomain2", "255");
    NuTexturedStyle style;
    Initialized(style, b);
    const NuColor& weightless = style.Panel.Image.States[kTextureStateNormal].Color;
    EXPECT_EQ(weightless.red, 254);
    EXPECT_EQ(weightless.green, 254);
    EXPECT_EQ(weightless.blue, 254);
    const NuColor& moved = style.Button.Image.States[kTextureStateNormal].Color;
    // Here the main colour is opaque and the move complete: nothing of the old red is left, and
    // the green arrives as 254 after the same shift.
    EXPECT_EQ(moved.red, 0);
    EXPECT_EQ(moved.green, 254);  // (255 x 255) >> 8
    EXPECT_EQ(moved.blue, 0);
    EXPECT_EQ(moved.alpha, 255);
}

// The panel and the button use the same resource, but only the panel's layer asks for a brightness
// change. The button's pixel must keep its 100 (0x64), which shows that the change works on the
// layer's own bitmap and not on the shared resource.
TEST(TexturedStyleTest, LayerImagesChangeOnceWhenRead) {
    Builder b;
    b.Complete();
    b.AddResource("dim", Tga(2, 2, NuColor{100, 100, 100, 200}));
    Builder::Set(Layer(b, "panel/image"), "id", "dim");
    Builder::Set(Layer(b, "panel/image"), "changebrightness", "0.5");
    Builder::Set(Layer(b, "button/image"), "id", "dim");
    NuTexturedStyle style;
    Initialized(style, b);
    const uint32_t changed = style.Panel.Image.States[0].GetLayer(0)->Bitmap.GetPixels()[0];
    // The colour channels go from 0x64 to 0xE3, while the alpha in the top byte stays at 200
    // (0xC8).
    EXPECT_EQ(changed, 0xC8E3E3E3u);
    const uint32_t plain = style.Button.Image.States[0].GetLayer(0)->Bitmap.GetPixels()[0];
    EXPECT_EQ(plain, 0xC8646464u);
}

// A definition without a radio button gives it the look of the check box. The copy has to own its
// layers and pixels, as either image can be cleared or read anew without the other.
TEST(TexturedStyleTest, WithoutRadioButtonTheRadioLookIsADeepCopy) {
    Builder b;
    b.Complete();
    NuTexturedStyle style;
    Initialized(style, b);
    NuStateImage& check = style.CheckBox.On.States[kTextureStateNormal];
    NuStateImage& radio = style.RadioButton.On.States[kTextureStateNormal];
    ASSERT_EQ(radio.GetLayerCount(), 1);
    // Different layer addresses alone would still allow a shared pixel buffer, so the buffers are
    // compared as well.
    EXPECT_NE(radio.GetLayer(0), check.GetLayer(0));
    EXPECT_NE(radio.GetLayer(0)->Bitmap.GetPixels(), check.GetLayer(0)->Bitmap.GetPixels());
    // If anything were shared, clearing the source would show in the copy, whose layer and grey
    // pixel are read afterwards.
    check.Clear();
    EXPECT_EQ(radio.GetLayerCount(), 1);
    EXPECT_EQ(radio.Present, 1);
    EXPECT_EQ(radio.GetLayer(0)->Bitmap.GetPixels()[0], 0xFF808080u);
}

// Initialize does not roll back. Whatever it read before the failure stays in the style, and
// whatever it had not reached keeps the values of the earlier reading, so the style can hold a
// mixture of both definitions.
TEST(TexturedStyleTest, AFailedInitializeKeepsWhatItReadBefore) {
    Builder first;
    first.Complete();
    Builder::Set(first.Find("edit/image"), "borderx", "3");
    NuXMLItem* knob = first.Item(&first.root, "knob");
    Builder::Set(knob, "baseangle", "1.5");
    NuTexturedStyle style;
    Initialized(style, first);

    Builder second;
    second.Complete();
    Builder::Set(second.Find("edit/image"), "borderx", "5");
    // The edit set is read before the missing splitter is noticed, which is why its new border of
    // 5 is found below.
    second.Find("splitter")->Delete();
    second.LoadInto(style);
    try {
        style.Initialize(nullptr);
        ADD_FAILURE();
    } catch (const NuException& e) {
        EXPECT_EQ(Message(e), "Could not find required subitem (splitter).");
    }
    EXPECT_EQ(style.Edit.Image.BorderX, 5);
    int32_t x = 0, y = 0;
    // The frame table still answers with 3 from the first definition: it is filled in a step that
    // the failed call did not reach.
    style.GetFrameSize(kControlTypeEdit, false, x, y);
    EXPECT_EQ(x, 3);
    EXPECT_DOUBLE_EQ(style.Knob.BaseAngle, 1.5);  // the new definition has no knob
}

// Unlike the knob's values, image states are reset by each reading. The clicked state that only
// the first definition has must disappear, and the normal state must have one layer, not two, as
// layers are replaced and not appended.
TEST(TexturedStyleTest, ASecondReadingReplacesEveryLayer) {
    Builder first;
    first.Complete();
    NuXMLItem* clicked = first.Item(first.Find("button/image"), "clicked");
    Builder::Set(first.Item(clicked, "image"), "id", "grey");
    NuTexturedStyle style;
    Initialized(style, first);
    EXPECT_EQ(style.Button.Image.States[kTextureStateClicked].Present, 1);
    Builder second;
    second.Complete();
    second.LoadInto(style);
    style.Initialize(nullptr);
    EXPECT_EQ(style.Button.Image.States[kTextureStateClicked].Present, 0);
    EXPECT_EQ(style.Button.Image.States[kTextureStateClicked].GetLayerCount(), 0);
    EXPECT_EQ(style.Button.Image.States[kTextureStateNormal].GetLayerCount(), 1);
}

// --- Drawing.

NuStateImage OneLayer(NuBitmap& source, int32_t hcorner, int32_t vcorner) {
    // Builds a state with a single layer by hand, without the XML reading and therefore without
    // its corner floor for the minimum size.
    NuStateImage image;
    NuTextureLayer* layer = image.AddLayer();
    layer->Bitmap.Assign(source);
    layer->Params.HCorner = hcorner;
    layer->Params.VCorner = vcorner;
    // Reading a definition marks the states it finds as present, so an image made by hand has to
    // do this itself.
    image.Present = 1;
    return image;
}

// Rectangles include their right and bottom edge, so 0 to 11 is 12 pixels wide. A target of the
// bitmap's own size needs no slicing and becomes one plain copy even with corners set. Otherwise
// the corner pair decides: no corners give one stretched piece, corners on one axis three pieces,
// corners on both axes nine, of which the four corners are copied unstretched.
TEST(StateImageDrawingTest, NineSliceCallsFollowTheCorners) {
    NuBitmap source(NuSize{12, 12}, false);
    const struct {
        int32_t hc;
        int32_t vc;
        NuRect rect;
        std::vector<std::string> calls;
    } cases[] = {
        {4, 4, {0, 0, 11, 11}, {"BitBlt"}},
        {0, 4, {0, 0, 39, 29}, {"StretchBlt", "StretchBlt", "StretchBlt"}},
        {4, 0, {0, 0, 39, 29}, {"StretchBlt", "StretchBlt", "StretchBlt"}},
        {4, 4, {0, 0, 39, 29},
         {"StretchBlt", "StretchBlt", "BitBlt", "BitBlt", "BitBlt", "BitBlt", "StretchBlt", "StretchBlt",
          "StretchBlt"}},
        {0, 0, {0, 0, 39, 29}, {"StretchBlt"}},
    };
    for (const auto& c : cases) {
        NuStateImage image = OneLayer(source, c.hc, c.vc);
        NuRecordingDrawer drawer;
        NuRect rect = c.rect;
        NuTexturedStyle::DrawStateImage(image, drawer, rect, 255);
        EXPECT_EQ(drawer.Names(), c.calls) << c.hc << " " << c.vc;
        if (c.hc == 0 && c.vc == 4) {
            // Top and bottom rows span the whole width.
            EXPECT_EQ(drawer.calls[0].rect.left, 0);
            EXPECT_EQ(drawer.calls[0].rect.right, 39);
            EXPECT_EQ(drawer.calls[0].rect.bottom, 3);
            EXPECT_EQ(drawer.calls[2].rect.top, 4);
            EXPECT_EQ(drawer.calls[2].rect.bottom, 25);
        }
        if (c.hc == 4 && c.vc == 0) {
            // With horizontal corners only, the pieces are columns of full height, the left one 4
            // pixels wide.
            EXPECT_EQ(drawer.calls[0].rect.top, 0);
            EXPECT_EQ(drawer.calls[0].rect.bottom, 29);
            EXPECT_EQ(drawer.calls[0].rect.right, 3);
        }
    }
}

// The names cross over: HPattern goes to StretchBltV and VPattern to StretchBltH, as the pattern
// on one axis is paired with a stretch on the other.
TEST(StateImageDrawingTest, FillModesPickTheirBlitAndNoneIsRefused) {
    NuBitmap source(NuSize{4, 4}, false);
    const struct {
        uint8_t fill;
        const char* call;
    } cases[] = {{kNuBitmapFillStretch, "StretchBlt"},
                 {kNuBitmapFillHPattern, "StretchBltV"},
                 {kNuBitmapFillVPattern, "StretchBltH"},
                 {kNuBitmapFillPattern, "PatBlt"}};
    for (const auto& c : cases) {
        NuRecordingDrawer drawer;
        NuTexturedStyle::DrawBitmapPiece(drawer, NuRect{0, 0, 9, 9}, &source, NuRect{0, 0, 3, 3}, c.fill, 200, 1);
        ASSERT_EQ(drawer.calls.size(), 1u);
        EXPECT_EQ(drawer.calls[0].name, c.call);
        EXPECT_EQ(drawer.calls[0].alpha, 200);
    }
    NuRecordingDrawer drawer;
    try {
        NuTexturedStyle::DrawBitmapPiece(drawer, NuRect{0, 0, 9, 9}, &source, NuRect{0, 0, 3, 3}, kNuBitmapFillNone,
                                         255, 1);
        ADD_FAILURE();
    } catch (const NuException& e) {
        EXPECT_EQ(Message(e), "Invalid bitmap layout flags specified for processing.");
    }
    NuBitmap empty;
    // The empty bitmap is noticed before the fill mode is looked at, so the mode that was refused
    // above passes here without an exception.
    NuTexturedStyle::DrawBitmapPiece(drawer, NuRect{0, 0, 9, 9}, &empty, NuRect{0, 0, 3, 3}, kNuBitmapFillNone, 255,
                                     1);
    // The drawer is the one used for the refused call, so this also shows that nothing was drawn
    // before the exception.
    EXPECT_TRUE(drawer.calls.empty());
}

// The middle colour is found through the brightest channel. Black cannot get darker, so each
// channel rises by the gradient to 16. For 50, 100, 200 the brightest goes down from 200 to 184,
// and the others shrink in the same ratio to 46 and 92, which keeps the hue. Alpha is left alone.
// A gradient of 0 gives a plain fill, and a corner size gives a round rectangle in the unchanged
// colour.
TEST(StateImageDrawingTest, TheGradientMeetsALighterOrDarkerMiddle) {
    const struct {
        NuColor color;
        int32_t gradient;
        int32_t cornerSize;
        std::vector<std::string> calls;
        NuColor middle;
    } cases[] = {
        {{0, 0, 0, 200}, 16, 0, {"FillRectangleGradient", "FillRectangleGradient"}, {16, 16, 16, 200}},
        {{50, 100, 200, 255}, 16, 0, {"FillRectangleGradient", "FillRectangleGradient"},
         {50 * 184 / 200, 100 * 184 / 200, 184, 255}},
        {{10, 20, 30, 255}, 0, 0, {"FillRectangle"}, {10, 20, 30, 255}},
        {{10, 20, 30, 255}, 16, 3, {"FillRoundRectangle"}, {10, 20, 30, 255}},
    };
    for (const auto& c : cases) {
        NuStateImage image;
        image.Color = c.color;
        image.Gradient = c.gradient;
        image.CornerSize = c.cornerSize;
        image.RectangleBorderX = 2;
        NuRecordingDrawer drawer;
        // The rectangle is not const because drawing changes it: a border of 2 turns 0 to 19 into
        // 2 to 17. Its ten rows are split into 10 to 14 and 15 to 19.
        NuRect rect{0, 10, 19, 19};
        NuTexturedStyle::DrawStateImage(image, drawer, rect, 255);
        ASSERT_EQ(drawer.Names(), c.calls);
        const NuRecordingDrawer::Call& first = drawer.calls[0];
        EXPECT_EQ(first.rect.left, 2);
        EXPECT_EQ(first.rect.right, 17);
        EXPECT_EQ(rect.left, 2);  // the caller's rectangle is deflated
        const NuColor& middle = first.second;
        EXPECT_EQ(middle.red, c.middle.red);
        EXPECT_EQ(middle.green, c.middle.green);
        EXPECT_EQ(middle.blue, c.middle.blue);
        EXPECT_EQ(middle.alpha, c.color.alpha);
        if (c.calls.size() == 2) {
            EXPECT_EQ(first.rect.bottom, 14);
            EXPECT_EQ(drawer.calls[1].rect.top, 15);
            // The second half starts with the colour the first half ended on, so that no seam
            // shows in the middle.
            EXPECT_EQ(drawer.calls[1].first.red, c.middle.red);
        }
    }
}

// Image and alpha are chosen separately. The image falls back to a state that is present, while
// the alpha stays that of the state asked for. For 1 | 8 | 4 the clicked image is drawn with the
// alpha of the clicked and highlighted state. Without bit 1 the state counts as disabled whatever
// else is set, as the row with 8 alone shows.
TEST(StateImageDrawingTest, StateAndAlphaFollowTheVisualState) {
    NuBitmap normalImage(NuSize{4, 4}, false);
    NuBitmap clickedImage(NuSize{4, 4}, false);
    NuStateImageSet set;
    set.States[kTextureStateNormal] = OneLayer(normalImage, 0, 0);
    set.States[kTextureStateClicked] = OneLayer(clickedImage, 0, 0);
    for (int32_t s = 0; s < kTextureStateCount; ++s)
        set.StateAlpha[s] = static_cast<uint8_t>(10 + s);
    const struct {
        uint8_t visual;
        int32_t state;
        uint8_t alpha;
    } cases[] = {
        {1 | 8 | 4, kTextureStateClicked, 10 + kTextureStateClickedHighlighted},
        {1 | 8, kTextureStateClicked, 10 + kTextureStateClicked},
        {1 | 4, kTextureStateNormal, 10 + kTextureStateHighlighted},
        {1 | 2 | 4, kTextureStateNormal, 10 + kTextureStateFocusedHighlighted},
        {0, kTextureStateNormal, 10 + kTextureStateDisabled},
        {8, kTextureStateNormal, 10 + kTextureStateDisabled},
        {1, kTextureStateNormal, 10},
    };
    for (const auto& c : cases) {
        uint8_t alpha = 0;
        NuStateImage& chosen = NuTexturedStyle::ChooseState(set, c.visual, alpha);
        EXPECT_EQ(&chosen, &set.States[c.state]) << int(c.visual);
        EXPECT_EQ(alpha, c.alpha) << int(c.visual);
        NuRecordingDrawer drawer;
        // The target has the size of the 4 x 4 bitmap, so the drawing comes down to a single call
        // whose bitmap and alpha can be compared.
        NuTexturedStyle::DrawStateImageSet(set, drawer, NuRect{0, 0, 3, 3}, c.visual);
        ASSERT_EQ(drawer.calls.size(), 1u);
        EXPECT_EQ(drawer.calls[0].bitmap, &chosen.GetLayer(0)->Bitmap);
        EXPECT_EQ(drawer.calls[0].alpha, c.alpha);  // state alpha 255 keeps the set's alpha
    }
}

// The image's height of 8 decides how far the drawing goes: rows 10 to 17 of a rectangle that
// reaches down to 40.
TEST(StateImageDrawingTest, TopDrawingClipsToTheRectAndRestores) {
    NuStateImageSet set;
    set.States[kTextureStateNormal].Height = 8;
    set.States[kTextureStateNormal].Color = NuColor{1, 2, 3, 255};
    set.States[kTextureStateNormal].Gradient = 0;
    NuRecordingDrawer drawer;
    drawer.clip = NuRect{5, 0, 100, 100};
    NuTexturedStyle::DrawStateImageSetTop(set, drawer, NuRect{0, 10, 50, 40}, 1);
    ASSERT_EQ(drawer.calls.size(), 1u);
    EXPECT_EQ(drawer.calls[0].rect.top, 10);
    EXPECT_EQ(drawer.calls[0].rect.bottom, 17);
    // The rectangle alone would leave a clip from 0 to 50, and its overlap with the old clip one
    // from 5 to 50. Only a restored clip has 5 and 100 together.
    EXPECT_EQ(drawer.clip.left, 5);
    EXPECT_EQ(drawer.clip.right, 100);
}

// Runs the nine-slice path through the real bitmap drawer, with a 12 x 12 frame and corners of 4
// stretched to 200 x 30.
TEST(StateImageDrawingTest, ASlicedSetChangesPixelsOfABitmap) {
    Builder b;
    b.Complete();
    b.AddResource("frame", Tga(12, 12, NuColor{200, 100, 50, 255}));
    Builder::Set(Layer(b, "button/image"), "id", "frame");
    Builder::Set(Layer(b, "button/image"), "hcorner", "4");
    Builder::Set(Layer(b, "button/image"), "vcorner", "4");
    NuTexturedStyle style;
    Initialized(style, b);
    NuBitmap target(NuSize{200, 30}, false);
    // The black start differs from the frame in each colour channel, so a gap between the slices
    // would show.
    target.Fill(NuColor{0, 0, 0, 255});
    NuDrawerToNuBitmap drawer(&target);
    NuTexturedStyle::DrawStateImageSet(style.Button.Image, drawer, NuRect{0, 0, 199, 29}, 1);
    // Corners, edges and centre all cover the black target with the frame's
    // colour (the blend at alpha 255 may round a step down).
    for (NuPoint p : {NuPoint{0, 0}, NuPoint{100, 15}, NuPoint{199, 29}, NuPoint{2, 20}, NuPoint{100, 1}}) {
        // The point (2, 20) lies in the left column and (100, 1) in the top row. The first value
        // given to NuColor is in the lowest byte of a pixel, so 200, 100 and 50 are read from
        // there upwards.
        const uint32_t pixel = target.GetRow(p.y)[p.x];
        EXPECT_NEAR(int32_t(pixel & 0xFF), 200, 6) << p.x << "," << p.y;
        EXPECT_NEAR(int32_t((pixel >> 8) & 0xFF), 100, 6) << p.x << "," << p.y;
        EXPECT_NEAR(int32_t((pixel >> 16) & 0xFF), 50, 6) << p.x << "," << p.y;
    }
}

}  // namespace

namespace {

// A frame counts on both sides of its axis. With borders of 2 and 3 the width 10 grows to 10 + 2 x
// 2 = 14, and the height 10 shrinks to 10 - 2 x 3 = 4. A collapsed panel keeps just the two
// horizontal borders, 6 pixels high.
TEST(TexturedStyleTest, GeometryComesFromTheFrames) {
    Builder b;
    b.Complete();
    Builder::Set(b.Find("panel/image"), "borderx", "2");
    Builder::Set(b.Find("panel/image"), "bordery", "3");
    Builder::Set(&b.root, "windowbordersizex", "4");
    Builder::Set(&b.root, "windowbordersizey", "5");
    NuTexturedStyle style;
    Initialized(style, b);
    NuControl panel;
    panel.SetControlType(kControlTypePanel);
    int32_t w = -1, h = -1;
    style.GetCollapsedSize(&panel, w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 6);
    EXPECT_EQ(style.AddFrameSize(&panel, false, 10), 14);
    EXPECT_EQ(style.RemoveFrameSize(&panel, true, 10), 4);
    style.ClientToWindowSize(&panel, 10, 20, w, h, true);
    EXPECT_EQ(w, 14);
    EXPECT_EQ(h, 26);
    // The caption hit area of the panel is its top border, rows 0 to 2, so row 3 is already
    // outside.
    EXPECT_TRUE(style.HitTestCaption(&panel, 0, 2));
    EXPECT_FALSE(style.HitTestCaption(&panel, 0, 3));
    // The window border takes the place of the panel's frame and is not added to it: 10 + 2 x 5 =
    // 20, not 26.
    panel.GetFlags().windowBorder = true;
    EXPECT_EQ(style.AddFrameSize(&panel, true, 10), 20);
    panel.GetFlags().windowBorder = false;
    NuControl other;
    other.SetControlType(99);
    // Both variables still hold 14 and 26 from above, so the zeros show that an unknown type is
    // answered and not skipped.
    style.GetMinimalContentSize(&other, w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    style.GetDefaultControlSize(&other, w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
}

}  // namespace

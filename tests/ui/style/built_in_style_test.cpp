/*
 * Loads the module's global resources, initialises textured styles from configurations built in
 * memory and checks what comes out. One test puts the fallback configuration through a save and a
 * reload, one draws the main looks at two size factors, and one walks the images, cursors and
 * state image sets of the definition. Drawing goes through a bitmap drawer onto a zeroed bitmap,
 * so a non-zero pixel shows that something was drawn. The resource store belongs to the module and
 * outlives a test, so each test loads it before its style initialises and clears it once the style
 * is gone.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <utility>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/module.h"
#include "tests/core/scratch_folder.h"
#include "tests/ui/style/configuration_checks.h"
#include "tests/ui/style/every_state_image_set.h"
#include "tests/ui/style/recording_drawer.h"
#include "tests/ui/style/style_fixture.h"
#include "ui/draw/bitmap_drawer.h"
#include "ui/style/textured_style.h"
#include "ui/values/enum_names.h"

namespace {

using NuStyleFixture::Message;

// The built-in package in the module's store while it lives.
class BuiltInPackage {
public:
    BuiltInPackage() { NuLoadGlobalResources(); }
    // Running in a destructor, the clearing also happens when FAIL or ASSERT leaves the test
    // early. Tests declare the package before the style, and locals die in reverse order, so the
    // style goes first.
    ~BuiltInPackage() { NuGetModuleInstance()->GetResources().Clear(); }
};

TEST(BuiltInStyleTest, TheFallbackConfigurationResolvesToTheBuiltInDefinition) {
    NuScratchFolder scratch;  // a data root without any styles folder
    BuiltInPackage package;
    NuTexturedStyle style;
    NuXMLItem configuration(NuString("StyleConfiguration"));
    // Sets the style name and four main colours but no ResizeX or ResizeY; the check at the end
    // expects both to be saved as 1.
    NuConfigurationChecks::SetFallback(configuration);
    style.LoadConfiguration(configuration);
    try {
        style.Initialize(nullptr);
    } catch (const NuException& e) {
        // FAIL returns from the test, so nothing below runs on a style that did not initialise.
        FAIL() << Message(e);
    }
    for (int32_t f = 0; f < NuBaseStyle::kFontCount; ++f) {
        EXPECT_TRUE(style.GetStdFont(f, nullptr, 1)->IsOpen()) << f;
        std::printf("font %s: %s\n", NuToStdString(NuStdFontToText(f)).c_str(),
                    NuToStdString(style.GetFontChoice(f).face).c_str());
    }
    NuConfigurationChecks::ExpectSavedAndReloaded(style);
}

TEST(BuiltInStyleTest, EveryLookDrawsAtItsTypesSizes) {
    NuScratchFolder scratch;
    BuiltInPackage package;
    for (double factor : {1.0, 1.5}) {
        NuTexturedStyle style;
        NuXMLItem configuration(NuString("StyleConfiguration"));
        // The size factor reaches the style as a text attribute, the same way a saved
        // configuration carries it.
        configuration.SetAttribute(NuString("ResizeX"), NuString::FromDouble(factor, 2));
        configuration.SetAttribute(NuString("ResizeY"), NuString::FromDouble(factor, 2));
        style.LoadConfiguration(configuration);
        style.Initialize(nullptr);
        // Pairs each image set with the control type whose sizes it is drawn at. The pointers lead
        // into the local style, so the table is built anew for each factor.
        const struct {
            NuStateImageSet* set;
            int32_t type;
        } looks[] = {
            {&style.Window.Image, kControlTypeWindow},     {&style.Panel.Image, kControlTypePanel},
            {&style.Control.Image, kControlTypeControl},   {&style.Edit.Image, kControlTypeEdit},
            {&style.Menu.Image, kControlTypeMenu},         {&style.Button.Image, kControlTypeButton},
            {&style.CaptionButton.Image, kControlTypeCaptionButton}, {&style.CheckBox.Image, kControlTypeCheckBox},
            {&style.Tracker.Image, kControlTypeTracker},   {&style.ProgressBar.Image, kControlTypeProgressBar},
            {&style.Knob.ValueButton, kControlTypeKnob},   {&style.HScrollBar.Image, kControlTypeHScrollBar},
            {&style.VScrollBar.Image, kControlTypeVScrollBar}, {&style.TabSet.Image, kControlTypeTabSet},
            {&style.MenuBar.Image, kControlTypeMenuBar},
        };
        for (const auto& look : looks) {
            for (bool minimal : {false, true}) {
                const NuBaseStyle::ControlSize size =
                    minimal ? style.MinimalSize(look.type) : style.DefaultSize(look.type);
                // Sizes of 8 or less are replaced by a drawable one: a width of 8 becomes 40, a
                // width of 9 stays 9.
                const int32_t w = size.width > 8 ? size.width : 40;
                const int32_t h = size.height > 8 ? size.height : 24;
                NuBitmap target(NuSize{w, h}, false);
                target.Fill(NuColor{0, 0, 0, 0});
                NuDrawerToNuBitmap drawer(&target);
                // The rectangle's right and bottom edges are inclusive: a 40 x 24 target is
                // covered by 0, 0, 39, 23.
                NuTexturedStyle::DrawStateImageSet(*look.set, drawer, NuRect{0, 0, w - 1, h - 1}, 1);
                // Counts non-zero pixels. The target started as all zeros, so a count of 0 means
                // that the look left no visible trace at this size.
                int64_t touched = 0;
                for (int32_t y = 0; y < h; ++y)
                    for (int32_t x = 0; x < w; ++x)
                        touched += target.GetRow(y)[x] != 0;
                EXPECT_GT(touched, 0) << NuToStdString(NuControlTypeToText(look.type)) << " at " << factor
                                      << (minimal ? " minimal" : " default");
            }
        }
    }
}

}  // namespace

namespace {

// Records every image name the style asks for that its definition lacks.
class RecordingStyle : public NuTexturedStyle {
public:
    // Looks the name up first and notes it when the lookup throws, then hands the call to the base
    // class either way, so recording does not change how the style loads. A name asked for twice
    // is noted twice.
    void LoadImage(NuBitmap& target, const NuString& name, bool scale) override {
        try {
            GetDefinition().GetResource(name);
        } catch (const NuException&) {
            missing.push_back(NuToStdString(name));
        }
        NuTexturedStyle::LoadImage(target, name, scale);
    }
    std::vector<std::string> missing;
};

// Whether a state looks different from Normal by its own definition: other
// visible layer pixels or other colours (a state may repeat Normal's picture).
bool HasOwnLook(const NuStateImage& state, const NuStateImage& normal) {
    // The cheap comparisons come first. Equal layer counts are also what allows the loop below to
    // use one index for both states.
    if (state.GetLayerCount() != normal.GetLayerCount() || state.Alpha != normal.Alpha ||
        std::memcmp(&state.Color, &normal.Color, sizeof(NuColor)) != 0 ||
        std::memcmp(&state.RectangleColor, &normal.RectangleColor, sizeof(NuColor)) != 0)
        return true;
    for (int32_t i = 0; i < state.GetLayerCount(); ++i) {
        const NuBitmap& a = state.GetLayer(i)->Bitmap;
        const NuBitmap& b = normal.GetLayer(i)->Bitmap;
        if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight())
            return true;
        // Fully transparent pixels look alike whatever their colour bytes.
        const int64_t count = int64_t(a.GetWidth()) * a.GetHeight();
        for (int64_t p = 0; p < count; ++p) {
            const uint32_t x = a.GetPixels()[p];
            const uint32_t y = b.GetPixels()[p];
            // The top byte is the alpha. 0x00FFFFFF against 0x00000000 counts as equal because
            // both are fully transparent, while 0x01000000 against 0x00000000 counts as different.
            if (x != y && ((x >> 24) != 0 || (y >> 24) != 0))
                return true;
        }
    }
    return false;
}

// The visual state that selects each texture state.
constexpr uint8_t kVisualOf[kTextureStateCount] = {1, 1 | 2, 1 | 4, 1 | 2 | 4, 1 | 8, 1 | 8 | 4, 0};

// Draws the set on a cleared bitmap and returns a copy of the pixels, which stays valid after the
// bitmap is gone. Two results of the same size can be compared with == to tell whether two visual
// values draw the same picture.
std::vector<uint32_t> Draw(NuStateImageSet& set, int32_t w, int32_t h, uint8_t visual) {
    NuBitmap target(NuSize{w, h}, false);
    target.Fill(NuColor{0, 0, 0, 0});
    NuDrawerToNuBitmap drawer(&target);
    NuTexturedStyle::DrawStateImageSet(set, drawer, NuRect{0, 0, w - 1, h - 1}, visual);
    return std::vector<uint32_t>(target.GetPixels(), target.GetPixels() + int64_t(w) * h);
}

TEST(BuiltInStyleTest, TheBuiltInDefinitionIsComplete) {
    NuScratchFolder scratch;
    BuiltInPackage package;
    RecordingStyle style;
    // Carries no attributes at all, so the style has to initialise from its own defaults.
    NuXMLItem configuration(NuString("StyleConfiguration"));
    style.LoadConfiguration(configuration);
    try {
        style.Initialize(nullptr);
    } catch (const NuException& e) {
        FAIL() << Message(e);
    }
    // The streamed text is evaluated only when the check fails, so missing[0] is not touched while
    // the list is empty.
    EXPECT_TRUE(style.missing.empty()) << style.missing.size() << " missing, first " << style.missing[0];
    // Every icon and message image is a picture of its own.
    for (int32_t i = 0; i < NuBaseStyle::kIconCount; ++i)
        EXPECT_GT(style.GetStdIcon(i, nullptr, 1)->GetWidth(), 1) << NuToStdString(NuStdIconToText(i));
    for (int32_t i = 0; i < NuBaseStyle::kMessageBitmapCount; ++i)
        EXPECT_GT(style.GetStdBitmap(i, nullptr, 1)->GetWidth(), 1) << NuToStdString(NuStdBitmapToText(i));
    for (int32_t c = 0; c < NuBaseStyle::kCursorCount; ++c) {
        NuCursor* cursor = style.GetStdCursor(c, nullptr, 1);
        ASSERT_NE(cursor, nullptr) << NuToStdString(NuStdCursorToText(c));
        // With the image held at 32 x 32, the limits below keep the hot spot inside it: 31 is the
        // last column or row that passes.
        EXPECT_EQ(cursor->GetImage()->GetWidth(), 32) << NuToStdString(NuStdCursorToText(c));
        EXPECT_EQ(cursor->GetImage()->GetHeight(), 32) << NuToStdString(NuStdCursorToText(c));
        EXPECT_LT(cursor->GetHotSpotX(), 32);
        EXPECT_LT(cursor->GetHotSpotY(), 32);
    }

    // The guarded looks, read again without the guard.
    NuResourceContainer& root = style.GetDefinition();
    for (const char* name : {"rotator", "knob"}) {
        NuXMLItem* element = root.FindSubItem(NuString(name));
        ASSERT_NE(element, nullptr) << name;
        // A fresh look for each element, so a Present flag left by the rotator cannot make the
        // knob pass.
        NuRotaryLook look;
        try {
            style.ReadRotaryLook(look, *element);
        } catch (const NuException& e) {
            // ADD_FAILURE does not return, so a rotator that cannot be read does not keep the knob
            // from being checked.
            ADD_FAILURE() << name << ": " << Message(e);
        }
        EXPECT_EQ(look.Image.States[kTextureStateNormal].Present, 1) << name;
    }

    for (const NuNamedStateImageSet& named : NuEveryStateImageSet(style)) {
        NuStateImageSet& set = *named.set;
        EXPECT_EQ(set.States[kTextureStateNormal].Present, 1) << named.name;
        for (bool minimal : {false, true}) {
            const NuBaseStyle::ControlSize size = minimal ? style.MinimalSize(named.type) : style.DefaultSize(named.type);
            // Parts such as selectors and value buttons are never drawn
            // smaller than their own image (a value button only shows on
            // a track long enough for it).
            const NuStateImage& own = set.States[kTextureStateNormal];
            // Sizes of 2 or less count as unset and become 24; then the set's own image size is
            // the lower bound. A width of 2 with an image 30 wide gives 24 and then 30.
            int32_t w = size.width > 2 ? size.width : 24;
            int32_t h = size.height > 2 ? size.height : 24;
            w = w > own.Width ? w : own.Width;
            h = h > own.Height ? h : own.Height;
            // Nor smaller than the smallest of its layers allows.
            if (const NuTextureLayer* last = own.GetLayer(own.GetLayerCount() - 1)) {
                // Only the last layer's minimum is taken, and it can only enlarge: a width of 30
                // with MinW 34 becomes 34, with MinW 10 it stays 30.
                w = w > last->Params.MinW ? w : last->Params.MinW;
                h = h > last->Params.MinH ? h : last->Params.MinH;
            }
            // The reference picture for the state comparisons below. It has to be redrawn for each
            // size, since pictures of different sizes would always differ.
            const std::vector<uint32_t> normal = Draw(set, w, h, 1);
            bool changed = false;
            for (uint32_t p : normal)
                changed = changed || p != 0;
            EXPECT_TRUE(changed) << named.name << (minimal ? " minimal " : " default ") << w << " x " << h;
            // Starts at 1 because entry 0 of kVisualOf is the value 1 that the reference was drawn
            // with.
            for (int32_t s = 1; s < kTextureStateCount; ++s) {
                const NuStateImage& state = set.States[s];
                // A state that is absent, has no layers or repeats Normal's look may rightly draw
                // the same picture, so it is not compared.
                if (!state.Present || state.GetLayerCount() == 0 || !HasOwnLook(state, own))
                    continue;
                // The table turns the texture state into the bits the drawing call takes: state 1
                // is drawn with 1 | 2 = 3, state 5 with 1 | 8 | 4 = 13.
                EXPECT_NE(Draw(set, w, h, kVisualOf[s]), normal)
                    << named.name << " state " << s << (minimal ? " minimal" : " default");
            }
        }
    }
}

}  // namespace

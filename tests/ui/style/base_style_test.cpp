/*
 * Runs NuBaseStyle through complete style definitions that a Builder puts together in memory, each
 * test altering just the attributes, items or resources it is about. The usual path is
 * Builder::Complete, then the alterations, then LoadInto, and at last Initialize, which turns the
 * loaded definition into the icons, cursors, fonts, colours and sizes the getters hand out.
 * LoadInto accepts a definition with required parts missing; the errors come from Initialize, so
 * the failure tests wrap that call. Most tests are tables of cases that build a fresh Builder and
 * style per row, so no row sees the state of another. Several fonts tests depend on what the
 * machine has installed, and one shares a log list with a callback through a global pointer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/error_log.h"
#include "core/exception.h"
#include "tests/ui/style/style_fixture.h"
#include "ui/style/base_style.h"
#include "ui/values/enum_names.h"
#include "ui/window/control.h"

namespace {

using NuStyleFixture::Builder;
using NuStyleFixture::Message;
using NuStyleFixture::Tga;

// Does the two steps in the order they depend on: Initialize works from the definition that
// LoadInto has stored. Tests that expect Initialize to throw, or that apply a configuration
// between the steps, make the two calls themselves.
void Initialized(NuBaseStyle& style, Builder& builder) {
    builder.LoadInto(style);
    style.Initialize(nullptr);
}

// The negative rows tell truncation from rounding down: 1.5 * -7 is -10.5 and must give -10, where
// a floor would give -11. The 0.9 rows rule out rounding to nearest, since 9.9 must give 9.
TEST(BaseStyleTest, ScalingTruncatesTowardZero) {
    const struct {
        const char* factor;
        int32_t value;
        int32_t scaled;
    } cases[] = {{"1.5", 7, 10}, {"1.5", -7, -10}, {"1.0", 7, 7}, {"0.9", 11, 9}, {"0.9", -11, -9}};
    for (const auto& c : cases) {
        Builder b;
        b.Complete();
        Builder::Set(&b.root, "ResizeX", c.factor);
        Builder::Set(&b.root, "ResizeY", c.factor);
        NuBaseStyle style;
        Initialized(style, b);
        EXPECT_EQ(style.ScaleX(c.value), c.scaled) << c.factor << " " << c.value;
        EXPECT_EQ(style.ScaleY(c.value), c.scaled) << c.factor << " " << c.value;
    }
    // The plain NuStyle gets no definition at all, so it has to answer with neutral values: sizes
    // come back unchanged and the shadow alpha is 255.
    NuStyle neutral;
    EXPECT_EQ(neutral.ScaleX(7), 7);
    EXPECT_EQ(neutral.GetTextShadowAlpha(nullptr), 255);
    EXPECT_FALSE(neutral.Configure(nullptr));
}

// At a factor of 1.2 on both axes the 10 x 20 icon keeps its size instead of becoming 12 x 24. One
// axis outside the range is enough to resize both: with 0.9 and 1.2 the result is 9 x 24, so the
// 1.2 that was ignored in the first row now counts. The range excludes 1.5 itself, which gives a
// width of 15.
TEST(BaseStyleTest, ImagesAreResizedOnlyOutsideOneToOneAndAHalf) {
    const struct {
        const char* x;
        const char* y;
        int32_t width;
        int32_t height;
    } cases[] = {{"1.2", "1.2", 10, 20}, {"0.9", "1.2", 9, 24}, {"1.5", "1.0", 15, 20}, {"1.0", "1.0", 10, 20}};
    for (const auto& c : cases) {
        Builder b;
        b.Complete();
        b.AddResource("iconleft", Tga(10, 20, NuColor{1, 2, 3, 255}));
        Builder::Set(&b.root, "ResizeX", c.x);
        Builder::Set(&b.root, "ResizeY", c.y);
        NuBaseStyle style;
        Initialized(style, b);
        NuBitmap* icon = style.GetStdIcon(kStdIconLeft, nullptr, 1);
        // The fatal form is needed because the next lines dereference the pointer; it leaves the
        // whole test, so later rows are not tried.
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->GetWidth(), c.width) << c.x << " x " << c.y;
        EXPECT_EQ(icon->GetHeight(), c.height) << c.x << " x " << c.y;
    }
}

TEST(BaseStyleTest, AnImageDrawnForALargerScaleIsTakenAndOnlyEverReduced) {
    const struct {
        const char* factor;
        bool x15, x20;  // the larger drawings the style has
        int32_t width;
        int32_t red;  // which drawing was taken: 60 the plain one, 150 the 1.5, 240 the 2.0
    } cases[] = {
        {"1.0", true, true, 10, 60},    {"1.2", true, true, 12, 150},  {"1.5", true, true, 15, 150},
        {"1.25", false, true, 12, 240}, {"1.2", false, false, 10, 60},
        {"1.75", true, true, 17, 240},  {"2.0", true, true, 20, 240},  {"1.5", false, true, 15, 240},
        {"1.5", false, false, 15, 60},  {"0.9", true, true, 9, 60},
        // Above every drawing the largest one is the least enlarged.
        {"3.0", true, true, 30, 240},   {"2.0", true, false, 20, 150}, {"1.75", true, false, 17, 150},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.factor) + (c.x15 ? " x15" : "") + (c.x20 ? " x20" : ""));
        Builder b;
        b.Complete();
        // Each drawing gets its own red value, so the colour of the finished icon tells which
        // source was used even after it has been resized to the same width.
        b.AddResource("iconleft", Tga(10, 10, NuColor{0, 0, 60, 255}));
        if (c.x15)
            b.AddResource("iconleftx15", Tga(15, 15, NuColor{0, 0, 150, 255}));
        if (c.x20)
            b.AddResource("iconleftx20", Tga(20, 20, NuColor{0, 0, 240, 255}));
        Builder::Set(&b.root, "ResizeX", c.factor);
        Builder::Set(&b.root, "ResizeY", c.factor);
        NuBaseStyle style;
        Initialized(style, b);
        NuBitmap* icon = style.GetStdIcon(kStdIconLeft, nullptr, 1);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->GetWidth(), c.width);
        EXPECT_EQ(icon->GetHeight(), c.width);
        // Resampling may shade the colour a little.
        EXPECT_NEAR(int32_t(uint8_t(icon->GetRow(icon->GetHeight() / 2)[icon->GetWidth() / 2] >> 16)), c.red, 25);
    }
}

// The two factors differ so that a metric scaled along the wrong axis shows. The horizontal
// splitter follows the vertical factor, 5 * 1.5 = 7.5, cut to 7, and the vertical one follows the
// horizontal factor, 5 * 2 = 10.
TEST(BaseStyleTest, MetricsAreScaledByTheirTable) {
    Builder b;
    b.Complete();
    Builder::Set(&b.root, "ResizeX", "2");
    Builder::Set(&b.root, "ResizeY", "1.5");
    Builder::Set(&b.root, "hsplittersize", "5");
    Builder::Set(&b.root, "vsplittersize", "5");
    Builder::Set(&b.root, "windowbordersizey", "5");
    Builder::Set(&b.root, "WindowBorderSizeX", "5");
    Builder::Set(&b.root, "alphaenabled", "255");
    Builder::Set(&b.root, "checkboxiconsize", "16");
    NuBaseStyle style;
    Initialized(style, b);
    EXPECT_EQ(style.GetMetric(NuStdMetric::CheckBoxIconSize), 32);
    EXPECT_EQ(style.GetMetric(NuStdMetric::HSplitterSize), 7);
    EXPECT_EQ(style.GetMetric(NuStdMetric::VSplitterSize), 10);
    // This metric is not scaled: with the vertical factor it would be 7. Its X counterpart is
    // scaled, from 5 to 10, so the two border sizes must not be treated alike.
    EXPECT_EQ(style.GetMetric(NuStdMetric::WindowBorderSizeY), 5);
    EXPECT_EQ(style.GetMetric(NuStdMetric::WindowBorderSizeX), 10);
    EXPECT_EQ(style.GetMetric(NuStdMetric::AlphaEnabled), 255);
}

// Eight digits are read as red, green, blue, alpha; with any other length tried here the alpha is
// 255. Seven digits are read as one number whose lowest byte is blue: 00FF008 is 0x0FF008, so red
// is 0x0F = 15, green 0xF0 = 240 and blue 8. Text that is not hexadecimal gives opaque black
// instead of an error.
TEST(BaseStyleTest, MainColoursFollowTheirTextLength) {
    const struct {
        const char* text;
        NuColor color;  // blue, green, red, alpha
    } cases[] = {
        {"00FF0080", {0, 255, 0, 128}},
        {"00FF00", {0, 255, 0, 255}},
        {"00FF008", {8, 240, 15, 255}},
        {"F9A002B6", {0x02, 0xA0, 0xF9, 0xB6}},
        {"zz", {0, 0, 0, 255}},
    };
    for (const auto& c : cases) {
        Builder b;
        b.Complete();
        Builder::Set(&b.root, "maincolor1", c.text);
        NuBaseStyle style;
        Initialized(style, b);
        const NuColor& m = style.GetMainColor(1);
        EXPECT_EQ(m.red, c.color.red) << c.text;
        EXPECT_EQ(m.green, c.color.green) << c.text;
        EXPECT_EQ(m.blue, c.color.blue) << c.text;
        EXPECT_EQ(m.alpha, c.color.alpha) << c.text;
        EXPECT_EQ(style.GetMainColor(0).alpha, 255);  // default "FFFFFFFF"
    }
}

// MinimalSize gives the stored number and DefaultSize the scaled one: 30 stays 30 in the first and
// becomes 30 * 1.5 = 45 in the second. A window does not take the default width and reports 0.
TEST(BaseStyleTest, ControlSizesFallBackToTheDefaultItem) {
    Builder b;
    b.Complete();
    Builder::Set(b.Find("defaultcontrolsizes"), "x", "30");
    // The check box's own width of 3 scales to 4, less than the icon, so the icon size wins. That
    // size enters unscaled, as 16 and not 24. MinimalSize does not look at this value and still
    // reports the general 30.
    Builder::Set(b.Find("defaultcontrolsizes"), "checkboxx", "3");
    Builder::Set(&b.root, "ResizeX", "1.5");
    Builder::Set(&b.root, "checkboxiconsize", "16");
    NuBaseStyle style;
    Initialized(style, b);
    EXPECT_EQ(style.MinimalSize(kControlTypePanel).width, 30);
    EXPECT_EQ(style.DefaultSize(kControlTypePanel).width, 45);
    EXPECT_EQ(style.MinimalSize(kControlTypePanel).height, 12);
    EXPECT_EQ(style.DefaultSize(kControlTypeWindow).width, 0);
    // The check box is at least as wide as its icon.
    EXPECT_EQ(style.DefaultSize(kControlTypeCheckBox).width, 16);
    EXPECT_EQ(style.MinimalSize(kControlTypeCheckBox).width, 30);
}

TEST(BaseStyleTest, MissingIconIsTransparentMissingCursorFails) {
    Builder b;
    b.Complete();
    NuBaseStyle style;
    Initialized(style, b);
    NuBitmap* icon = style.GetStdIcon(kStdIconLeft, nullptr, 1);
    ASSERT_EQ(icon->GetWidth(), 1);
    ASSERT_EQ(icon->GetHeight(), 1);
    // A zero pixel has zero alpha too, so callers can draw the placeholder without a null check
    // and nothing appears.
    EXPECT_EQ(icon->GetPixels()[0], 0u);
    EXPECT_EQ(style.GetStdCursor(kStdCursorArrow, nullptr, 1)->GetImage()->GetWidth(), 2);

    Builder broken;
    broken.Complete();
    NuXMLItem* resources = broken.Find("resources");
    // The comparison with 0 matches ids that begin with the name, in any letter case, and the loop
    // goes on after a match, so a variant with a longer id cannot stand in for the cursor.
    for (int32_t i = 0; i < resources->GetSubItemCount(); ++i)
        if (resources->GetSubItemAt(i)->GetAttribute(NuString("id"), NuString()).FindNoCase(NuString("cursorarrow"), 0) == 0)
            resources->GetSubItemAt(i)->SetAttribute(NuString("id"), NuString("gone"));
    NuBaseStyle other;
    broken.LoadInto(other);
    try {
        other.Initialize(nullptr);
        // Reached only when Initialize returns normally. Without it, a style that accepts the
        // broken definition would skip the catch block and the test would pass.
        ADD_FAILURE();
    } catch (const NuException& e) {
        EXPECT_EQ(Message(e), "Cannot find requested resource (cursorarrow).");
    }
}

// Each row takes one thing out of a definition that is otherwise complete, so the message can only
// be about that thing.
TEST(BaseStyleTest, RequiredItemsAndAttributesAreNamed) {
    const struct {
        const char* remove;  // item path, or "@attribute" of the root or of colors
        const char* message;
    } cases[] = {
        {"defaultcontrolsizes", "Could not find required subitem (defaultcontrolsizes)."},
        {"fonts/italic", "Could not find required subitem (italic)."},
        {"@iconcolor", "Could not find required attribute (iconcolor)."},
        {"colors@blue", "Could not find required attribute (blue)."},
        // Only "Tahoma", not installed, is left: the normal font has no
        // font to fall back to, so the message names the face.
        {"fonts/normal/face", "Font Tahoma was not found in the system."},
    };
    for (const auto& c : cases) {
        Builder b;
        b.Complete();
        const std::string path(c.remove);
        // The part before the @ is the item's path and the part after it the attribute. For
        // "@iconcolor" the position is 0 and the root is meant; "colors@blue" looks up colors
        // first. Without an @ the whole text is the path of an item to delete.
        const size_t at = path.find('@');
        if (at == std::string::npos) {
            b.Find(c.remove)->Delete();
        } else {
            NuXMLItem* item = at == 0 ? &b.root : b.Find(path.substr(0, at).c_str());
            item->RemoveAttribute(NuString::FromNarrow(path.substr(at + 1).c_str()));
        }
        NuBaseStyle style;
        b.LoadInto(style);
        try {
            style.Initialize(nullptr);
            ADD_FAILURE() << c.remove;
        } catch (const NuException& e) {
            EXPECT_EQ(Message(e), c.message);
        }
    }
}

TEST(BaseStyleTest, ABadDefinitionStreamKeepsThePreviousDefinition) {
    Builder b;
    b.Complete();
    Builder::Set(&b.root, "maincolor2", "123456");
    NuBaseStyle style;
    Initialized(style, b);
    const uint8_t garbage[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    // The lengths cover an empty stream, a very short one and the full array. All of them are
    // loaded into the same style, so the old definition has to survive three failures in a row.
    for (int32_t length : {0, 5, 15}) {
        NuMemoryStream stream;
        stream.AttachData(garbage, length);
        EXPECT_THROW(style.LoadDefinition(stream), NuException) << length;
    }
    // Initializing again reads the stored definition anew, so the colour below shows that the
    // definition itself was kept and not just values computed earlier.
    style.Initialize(nullptr);
    EXPECT_EQ(style.GetMainColor(2).red, 0x12);

    NuBaseStyle empty;
    NuMemoryStream out;
    try {
        empty.SaveDefinition(out);
        ADD_FAILURE();
    } catch (const NuException& e) {
        EXPECT_EQ(Message(e), "Style resources have not been loaded.");
    }
}

// The order of the calls matters, because the flags set on the control stay set for the checks
// that follow.
TEST(BaseStyleTest, ColourOfAControlFollowsStateAndInversion) {
    Builder b;
    b.Complete();
    NuXMLItem* colors = b.Find("colors");
    Builder::Set(colors, "text", "00000080");
    Builder::Set(colors, "red", "FF0000");
    Builder::Set(colors, "disabledalpha", "0.5");
    Builder::Set(colors, "highlightedalpha", "0.5");
    NuBaseStyle style;
    Initialized(style, b);
    NuColor color;
    style.GetColor(color, kStdColorText, nullptr, 0);
    EXPECT_EQ(color.alpha, 128);  // no control: stored as it is
    NuControl control;
    // Both factors apply, one after the other: 128 * 0.5 * 0.5 = 32.
    style.GetColor(color, kStdColorText, &control, 4);  // disabled, highlighted
    EXPECT_EQ(color.alpha, 32);
    control.GetFlags().invertedContent = true;
    // Inversion turns black text white but leaves its alpha of 128 alone.
    style.GetColor(color, kStdColorText, &control, 1);
    EXPECT_EQ(color.red, 255);
    EXPECT_EQ(color.green, 255);
    EXPECT_EQ(color.blue, 255);
    EXPECT_EQ(color.alpha, 128);
    style.GetColor(color, kStdColorRed, &control, 1);
    // The sum is 85 + 170 = 255, so red keeps its full red channel when inverted. A plain
    // complement, as text gets, would give 0.
    EXPECT_EQ(color.red, (255 - 0) / 3 + (2 * 255) / 3);
    control.GetFlags().temporaryInversion = true;  // cancels out
    style.GetColor(color, kStdColorText, &control, 1);
    EXPECT_EQ(color.red, 0);
}

// A value of -1 passes the decision to the parent: under a panel with 1 the button is inverted,
// and when the panel has -1 as well the result is not inverted. A button with 0 decides for itself
// and ignores the panel.
TEST(BaseStyleTest, InversionIsInheritedUntilATypeDecides) {
    const struct {
        const char* button;
        const char* panel;
        bool inverted;
    } cases[] = {{"-1", "1", true}, {"-1", "-1", false}, {"2", "1", true}, {"0", "1", false}};
    for (const auto& c : cases) {
        Builder b;
        b.Complete();
        NuXMLItem* rendering = b.Item(&b.root, "contentrendering");
        Builder::Set(b.Item(rendering, "button"), "invert", c.button);
        Builder::Set(b.Item(rendering, "panel"), "invert", c.panel);
        NuBaseStyle style;
        Initialized(style, b);
        NuControl panel;
        panel.SetControlType(kControlTypePanel);
        NuControl* button = new NuControl(&panel);
        button->SetControlType(kControlTypeButton);
        // Only the button is updated. The panel's own flag is never set here, so the answer has to
        // come from the panel's type and its entry in the definition.
        style.UpdateInvertedContent(button);
        EXPECT_EQ(button->GetFlags().invertedContent, c.inverted) << c.button << " " << c.panel;
    }
}

// Reading is more lenient than saving: GetMainColor falls back to a default for a colour the
// definition lacks, while SaveConfiguration throws and names the first one missing.
TEST(BaseStyleTest, SavingNeedsTheFourMainColours) {
    Builder b;
    b.Complete();
    NuBaseStyle style;
    Initialized(style, b);
    NuXMLItem saved(NuString("StyleConfiguration"));
    try {
        style.SaveConfiguration(saved);
        ADD_FAILURE();
    } catch (const NuException& e) {
        EXPECT_EQ(Message(e), "Could not find required attribute (maincolor0).");
    }
}

// Finite factors are held between 0.5 and 4.0, so 1e9 becomes 4.0 and -3 becomes 0.5. The
// non-finite values nan and inf give the neutral 1.0, while text that is no number ends at the
// lower limit.
TEST(BaseStyleTest, ConfigurationRoundTripsWithinTheSizeLimits) {
    const struct {
        const char* given;
        double stored;
    } cases[] = {{"1.25", 1.25}, {"1e9", 4.0}, {"-3", 0.5}, {"nan", 1.0}, {"inf", 1.0}, {"abc", 0.5}};
    for (const auto& c : cases) {
        Builder b;
        b.Complete();
        NuBaseStyle style;
        b.LoadInto(style);
        NuXMLItem configuration(NuString("StyleConfiguration"));
        // Saving throws when a main colour is absent, so all four are given although the test is
        // mainly about the factors.
        for (const char* name : {"maincolor0", "maincolor1", "maincolor2", "maincolor3"})
            configuration.SetAttribute(NuString(name), NuString("2CE312FF"));
        configuration.SetAttribute(NuString("ResizeX"), NuString(c.given));
        configuration.SetAttribute(NuString("ResizeY"), NuString(c.given));
        // The configuration comes after the definition it modifies and before Initialize, which
        // then works with the new factors.
        style.LoadConfiguration(configuration);
        style.Initialize(nullptr);
        EXPECT_DOUBLE_EQ(style.GetResizeX(), c.stored) << c.given;
        EXPECT_DOUBLE_EQ(style.GetResizeY(), c.stored) << c.given;
        // A fresh item, so that whatever is read back was written by the style and not left over
        // from the input.
        NuXMLItem saved(NuString("StyleConfiguration"));
        style.SaveConfiguration(saved);
        EXPECT_EQ(NuToStdString(saved.GetAttribute(NuString("maincolor0"), NuString())), "2CE312FF");
        EXPECT_EQ(NuToStdString(saved.GetAttribute(NuString("maincolor3"), NuString())), "2CE312FF");
        const std::string x = NuToStdString(saved.GetAttribute(NuString("ResizeX"), NuString()));
        // Counts the characters after the decimal point: the factor is written with twelve
        // decimals, for example 1.250000000000.
        EXPECT_EQ(x.size() - x.find('.') - 1, 12u) << x;
        EXPECT_DOUBLE_EQ(std::stod(x), c.stored);
    }
}

}  // namespace

namespace {

// Returns an empty vector when the file cannot be opened, which the caller uses to skip its test
// instead of failing.
std::vector<uint8_t> FileBytes(const char* path) {
    std::vector<uint8_t> bytes;
    if (FILE* f = std::fopen(path, "rb")) {
        uint8_t chunk[65536];
        size_t got;
        while ((got = std::fread(chunk, 1, sizeof(chunk), f)) > 0)
            bytes.insert(bytes.end(), chunk, chunk + got);
        std::fclose(f);
    }
    return bytes;
}

TEST(BaseStyleFontTest, FacesAreTriedInOrderAndLarge4FallsBackToLarge3) {
    Builder b;
    b.Complete();
    NuXMLItem* normal = b.Find("fonts/normal");
    // The faces already in the item go first, since they would otherwise be tried before the ones
    // added below.
    normal->DeleteSubItemsNamed(NuString("face"));
    Builder::Set(b.Item(normal, "face"), "name", "No Such Face At All");
    // Either of the two later faces may be the one installed, so the test checks only that the
    // unknown first face was passed over, and prints what was chosen.
    Builder::Set(b.Item(normal, "face"), "name", "DejaVu Sans");
    Builder::Set(b.Item(normal, "face"), "name", "Tahoma");
    Builder::Set(normal, "height", "13");
    Builder::Set(b.Find("fonts/large3"), "height", "10");
    Builder::Set(b.Find("fonts/large3"), "spacebetweenchars", "2");
    NuBaseStyle style;
    Initialized(style, b);
    for (int32_t f = 0; f < NuBaseStyle::kFontCount; ++f) {
        const NuBaseStyle::FontChoice& choice = style.GetFontChoice(f);
        EXPECT_FALSE(choice.face.IsEmpty()) << f;
        EXPECT_TRUE(style.GetStdFont(f, nullptr, 1)->IsOpen()) << f;
        std::printf("font %d: face %s, height %.1f\n", int(f), NuToStdString(choice.face).c_str(), choice.height);
    }
    EXPECT_NE(NuToStdString(style.GetFontChoice(kStdFontNormal).face), "No Such Face At All");
    EXPECT_FLOAT_EQ(style.GetFontChoice(kStdFontNormal).height, 13.0f);
    // The fallback font is three times the height of large3, 10 * 3 = 30, while the character
    // spacing of 2 is taken over as it is.
    EXPECT_FLOAT_EQ(style.GetFontChoice(kStdFontLarge4).height, 30.0f);
    EXPECT_EQ(style.GetStdFont(kStdFontLarge4, nullptr, 1)->GetCharSpacing(), 2);
    EXPECT_GT(style.GetStdFont(kStdFontLarge4, nullptr, 1)->GetLineHeight(),
              style.GetStdFont(kStdFontLarge3, nullptr, 1)->GetLineHeight());
}

// The log callback receives only the message, so it reaches the list of the running test through
// this pointer. It does not check for null, so the pointer has to be set for as long as the
// callback is installed.
std::vector<std::string>* gLoggedFonts = nullptr;
void KeepLoggedFont(const NuString& message) { gLoggedFonts->push_back(NuToStdString(message)); }

TEST(BaseStyleFontTest, AFaceThatIsNotInstalledFallsBackToTheNormalFontAndIsNamed) {
    std::vector<std::string> logged;
    gLoggedFonts = &logged;
    // The previous sink is kept so that it can be put back at the end. The pointer is set before
    // this call and cleared only after the sink is restored, so no message can arrive while it is
    // null.
    const NuErrorLogSink before = NuSetErrorLogSink(KeepLoggedFont);
    Builder b;
    b.Complete();
    NuXMLItem* small = b.Find("fonts/small");
    small->DeleteSubItemsNamed(NuString("face"));
    Builder::Set(b.Item(small, "face"), "name", "No Such Face At All");
    // Set so that the fallback can be seen to replace only the face: the font takes the normal
    // face but stays bold.
    Builder::Set(small, "bold", "1");
    NuBaseStyle style;
    Initialized(style, b);
    const NuBaseStyle::FontChoice& choice = style.GetFontChoice(kStdFontSmall);
    EXPECT_EQ(NuToStdString(choice.face), NuToStdString(style.GetFontChoice(kStdFontNormal).face));
    EXPECT_TRUE(choice.bold) << "the item's own style";
    EXPECT_TRUE(style.GetStdFont(kStdFontSmall, nullptr, 1)->IsOpen());
    // Exactly one message is expected. The comparison comes before the second style is
    // initialized, so nothing that one logs can end up in the list.
    EXPECT_EQ(logged, std::vector<std::string>{"Font No Such Face At All was not found in the system."});

    // The normal font has nothing to fall back to: the message names the face.
    Builder bad;
    bad.Complete();
    NuXMLItem* normal = bad.Find("fonts/normal");
    normal->DeleteSubItemsNamed(NuString("face"));
    Builder::Set(bad.Item(normal, "face"), "name", "No Such Face At All");
    NuBaseStyle broken;
    bad.LoadInto(broken);
    try {
        broken.Initialize(nullptr);
        ADD_FAILURE();
    } catch (const NuException& e) {
        EXPECT_EQ(Message(e), "Font No Such Face At All was not found in the system.");
    }
    NuSetErrorLogSink(before);
    gLoggedFonts = nullptr;
}

// A resource named by the id comes before the fallback to the normal font. The face name in the
// resulting choice is then empty, which tells a resource font from an installed one.
TEST(BaseStyleFontTest, WithoutAFaceTheResourceFontIsUsed) {
    const std::vector<uint8_t> file = FileBytes((NuToStdString(NuStyleFixture::TestFontsFolder().IsEmpty() ? NuString("/usr/share/fonts/truetype/dejavu") : NuStyleFixture::TestFontsFolder()) + "/DejaVuSans.ttf").c_str());
    if (file.empty())
        GTEST_SKIP() << "no test font file here";
    // The same font is stored plain and compressed, and both must open.
    for (bool compressed : {false, true}) {
        Builder b;
        b.Complete();
        b.AddResource("ownfont", file, compressed);
        NuXMLItem* small = b.Find("fonts/small");
        small->DeleteSubItemsNamed(NuString("face"));
        // A face that is not installed is left in on purpose: the resource has to be used when the
        // listed faces fail, not only when there are none.
        Builder::Set(b.Item(small, "face"), "name", "No Such Face At All");
        Builder::Set(small, "id", "ownfont");
        Builder::Set(small, "height", "11");
        NuBaseStyle style;
        Initialized(style, b);
        EXPECT_TRUE(style.GetFontChoice(kStdFontSmall).face.IsEmpty());
        NuFont* font = style.GetStdFont(kStdFontSmall, nullptr, 1);
        ASSERT_TRUE(font->IsOpen());
        EXPECT_GT(font->GetLineHeight(), 0);
        // The font keeps its own copy when the definition goes.
        Builder other;
        other.Complete();
        // Only the definition is replaced. Initialize is not called again, so the pointer taken
        // above still stands for the font made from the first definition.
        other.LoadInto(style);
        EXPECT_NE(font->GetGlyph(u'A'), nullptr);

        Builder missing;
        missing.Complete();
        NuXMLItem* item = missing.Find("fonts/small");
        item->DeleteSubItemsNamed(NuString("face"));
        // An id that names no resource is an error, even though the normal font would be there to
        // fall back to.
        Builder::Set(item, "id", "nothere");
        NuBaseStyle broken;
        missing.LoadInto(broken);
        try {
            broken.Initialize(nullptr);
            ADD_FAILURE();
        } catch (const NuException& e) {
            EXPECT_EQ(Message(e), "Cannot find requested resource (nothere).");
        }
    }
}

}  // namespace

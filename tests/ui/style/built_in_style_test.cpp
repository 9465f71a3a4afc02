#include <gtest/gtest.h>

#include <cstdio>

#include "core/exception.h"
#include "core/module.h"
#include "tests/core/scratch_folder.h"
#include "tests/ui/style/recording_drawer.h"
#include "tests/ui/style/style_fixture.h"
#include "ui/style/textured_style.h"
#include "ui/values/enum_names.h"
#include "ui/window/bitmap_drawer.h"

namespace {

using NuStyleFixture::Message;

// The built-in package in the module's store while it lives.
class BuiltInPackage {
public:
    BuiltInPackage() { NuLoadGlobalResources(); }
    ~BuiltInPackage() { NuGetModuleInstance()->GetResources().Clear(); }
};

TEST(BuiltInStyleTest, TheFallbackConfigurationResolvesToTheBuiltInDefinition) {
    NuScratchFolder scratch;  // a data root without any styles folder
    BuiltInPackage package;
    NuTexturedStyle style;
    NuXMLItem configuration(NuString("StyleConfiguration"));
    configuration.SetAttribute(NuString("Style"), NuString("Default (light)"));
    const char* colours[] = {"F9A002B6", "F9A002FF", "E7DE81DC", "2CE312FF"};
    for (int32_t i = 0; i < 4; ++i)
        configuration.SetAttribute(NuString::Concat(NuString("maincolor"), NuString::FromInteger(i)),
                                   NuString(colours[i]));
    style.LoadConfiguration(configuration);
    try {
        style.Initialize(nullptr);
    } catch (const NuException& e) {
        FAIL() << Message(e);
    }
    EXPECT_EQ(NuToStdString(style.GetStyleName()), "Default");
    for (int32_t f = 0; f < NuBaseStyle::kFontCount; ++f) {
        EXPECT_TRUE(style.GetStdFont(f, nullptr, 1)->IsOpen()) << f;
        std::printf("font %s: %s\n", NuToStdString(NuStdFontToText(f)).c_str(),
                    NuToStdString(style.GetFontChoice(f).face).c_str());
    }
    NuXMLItem saved(NuString("StyleConfiguration"));
    style.SaveConfiguration(saved);
    EXPECT_EQ(NuToStdString(saved.GetAttribute(NuString("Style"), NuString())), "Default");
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(NuToStdString(saved.GetAttribute(
                      NuString::Concat(NuString("maincolor"), NuString::FromInteger(i)), NuString())),
                  colours[i]);
    EXPECT_EQ(NuToStdString(saved.GetAttribute(NuString("ResizeY"), NuString())), "1.000000000000");

    NuTexturedStyle again;
    again.LoadConfiguration(saved);
    again.Initialize(nullptr);
    NuXMLItem resaved(NuString("StyleConfiguration"));
    again.SaveConfiguration(resaved);
    for (const char* key : {"Style", "maincolor0", "maincolor1", "maincolor2", "maincolor3", "ResizeX", "ResizeY"})
        EXPECT_EQ(NuToStdString(resaved.GetAttribute(NuString(key), NuString())),
                  NuToStdString(saved.GetAttribute(NuString(key), NuString())))
            << key;
}

TEST(BuiltInStyleTest, EveryLookDrawsAtItsTypesSizes) {
    NuScratchFolder scratch;
    BuiltInPackage package;
    for (double factor : {1.0, 1.5}) {
        NuTexturedStyle style;
        NuXMLItem configuration(NuString("StyleConfiguration"));
        configuration.SetAttribute(NuString("ResizeX"), NuString::FromDouble(factor, 2));
        configuration.SetAttribute(NuString("ResizeY"), NuString::FromDouble(factor, 2));
        style.LoadConfiguration(configuration);
        style.Initialize(nullptr);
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
                const int32_t w = size.width > 8 ? size.width : 40;
                const int32_t h = size.height > 8 ? size.height : 24;
                NuBitmap target(NuSize{w, h}, false);
                target.Fill(NuColor{0, 0, 0, 0});
                NuDrawerToNuBitmap drawer(&target);
                NuTexturedStyle::DrawStateImageSet(*look.set, drawer, NuRect{0, 0, w - 1, h - 1}, 1);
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

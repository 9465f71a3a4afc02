#include <gtest/gtest.h>

#include "core/file.h"
#include "core/module.h"
#include "io/xml_item.h"
#include "tests/effect/size_recording_host.h"
#include "tests/effect/windows/window_fixture.h"
#include "tests/support/modal_script.h"
#include "ui/controls/color_button.h"
#include "ui/presets/color_editor.h"
#include "ui/presets/style_configuration.h"
#include "ui/style/textured_style.h"

// The style command over the real style window: a colour changed there and
// confirmed with OK is kept in "Style.cfg" for the next window system.

namespace {


void DescribeOneParameter(NuEffectTestProduct& p) {
    p.Add(NuPluginParameterDefinition::kKindFloat, "Level", 0x01, 1).key = NuString("level");
}

void SetFirstColour(NuWindow& window, void*) {
    auto* configuration = dynamic_cast<NuBaseStyleConfiguration*>(&window);
    ASSERT_NE(configuration, nullptr);
    configuration->GetColorButton(0)->SetColor(NuColorBinding::Value(NuColor{0x10, 0x20, 0x30, 0xFF}));
    configuration->OnColorChange();
}

class StyleWindowTest : public NuEffectWindowTest {
protected:
    void SetUp() override {
        NuEffectWindowTest::SetUp();
        if (IsSkipped())
            return;
        NuInstallStyleConfiguration(true);
        MakeInstance(DescribeOneParameter);
        plugin_->SetHostAdapter(&sizes_);
    }
    void TearDown() override {
        NuInstallStyleConfiguration(false);
        NuEffectWindowTest::TearDown();
    }
    NuString StylePath() {
        return NuFile::CombinePath(NuGetModuleInstance()->GetDataPathCopy(), NuString("Style.cfg"));
    }
    NuSizeRecordingHost sizes_;
};

TEST_F(StyleWindowTest, OkInTheStyleWindowKeepsTheStyleForTheNextWindowSystem) {
    if (NuFile::Exists(StylePath()))
        NuFile::Delete(StylePath());
    ASSERT_TRUE(plugin_->CreateEditor());
    NuControl* editor = plugin_->GetEditor();
    ASSERT_NE(editor, nullptr);
    {
        NuModalScript script;
        const NuString id("NuBaseStyleConfiguration");
        script.Call(id, SetFirstColour, nullptr).Click(id, NuString("ok"));
        plugin_->OnEditStyle();
        EXPECT_TRUE(script.IsDone());
    }
    ASSERT_TRUE(NuFile::Exists(StylePath()));
    NuXMLItem saved;
    saved.LoadFromFile(StylePath());
    EXPECT_EQ(saved.GetName(), NuString("StyleConfiguration"));
    // The host was asked to give the editor its size again.
    EXPECT_EQ(sizes_.requests, 1);
    int32_t width = 0;
    int32_t height = 0;
    editor->GetPreferredSize(width, height);
    EXPECT_EQ(sizes_.lastWidth, width != 0 ? width : editor->GetWidth());
    EXPECT_EQ(sizes_.lastHeight, height != 0 ? height : editor->GetHeight());

    // The next window system's style, set up from the file, has the colour.
    NuTexturedStyle next;
    next.LoadConfiguration(saved);
    next.Initialize(nullptr);
    const NuColor colour = next.GetMainColor(0);
    EXPECT_EQ(colour.blue, 0x10);
    EXPECT_EQ(colour.green, 0x20);
    EXPECT_EQ(colour.red, 0x30);
    // Without the file the default attributes stay.
    NuTexturedStyle plain;
    NuXMLItem none(NuString("StyleConfiguration"));
    plain.LoadConfiguration(none);
    plain.Initialize(nullptr);
    EXPECT_FALSE(plain.GetMainColor(0).blue == 0x10 && plain.GetMainColor(0).green == 0x20 &&
                 plain.GetMainColor(0).red == 0x30);
}

TEST_F(StyleWindowTest, AFailedWriteEndsTheCommandBeforeTheSizeRequest) {
    // A folder in the file's place: the write cannot replace it.
    if (NuFile::Exists(StylePath()))
        NuFile::Delete(StylePath());
    NuFile::CreatePath(StylePath());
    ASSERT_TRUE(plugin_->CreateEditor());
    {
        NuModalScript script;
        script.Click(NuString("NuBaseStyleConfiguration"), NuString("ok"));
        plugin_->OnEditStyle();
        EXPECT_TRUE(script.IsDone());
    }
    EXPECT_TRUE(NuFile::IsDirectory(StylePath()));
    // The failure ends the command before the size request.
    EXPECT_EQ(sizes_.requests, 0);
    NuFile::RemoveFolder(StylePath());
}

}  // namespace

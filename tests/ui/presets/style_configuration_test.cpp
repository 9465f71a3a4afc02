// The style configuration windows over the live default style: colour
// changes, definition files, Cancel, the size factors and presets.
#include <gtest/gtest.h>

#include <string>

#include "core/file.h"
#include "io/memory_stream.h"
#include "io/resource_container.h"
#include "io/file_stream.h"
#include "tests/support/modal_script.h"
#include "tests/ui/presets/preset_window_fixture.h"
#include "ui/controls/static.h"
#include "ui/presets/color_editor.h"
#include "ui/presets/style_configuration.h"
#include "ui/style/textured_style.h"

namespace presets_test {
namespace {

// Prints the third component first: NuColor{0x10, 0x20, 0x30, 0xFF} becomes "302010FF", the form
// the expectations below use.
std::string Hex(const NuColor& c) { return Std(c.ToHexString()); }

// The file choice that also keeps the error texts.
class RecordingDialogs : public FakeFileChoice {
public:
    // Collects the text instead of showing it, so a test can count the errors and compare their
    // wording.
    void ShowError(const NuString& text) override { errors.push_back(Std(text)); }
    std::vector<std::string> errors;
};

class StyleConfigurationTest : public PresetWindowTest {
public:
    void SetUp() override {
        PresetWindowTest::SetUp();
        // A skip in the base SetUp returns from that function only, so it has to be checked again
        // here before the windows are used.
        if (IsSkipped())
            return;
        NuSetProductDialogs(&dialogs);
        NuInstallStyleConfiguration(true);
        // The tests edit the live default style, not a copy. The fixture only borrows this pointer
        // and does not delete it.
        style = dynamic_cast<NuTexturedStyle*>(windows.GetWindows().GetDefaultStyle());
        ASSERT_NE(style, nullptr);
        // A window drawn with the style, shown so it is listed.
        other = std::make_unique<NuWindow>(nullptr, S("other"));
        // Created at 1 x 1; the size test later reads its effective width to see whether a change
        // of the style reaches a window other than the configuration window.
        NuWindow::Create(*other, nullptr, S("Other"), 0, 0, 0, 1, 1);
        label = new NuStatic(other.get(), S("label"), NuContentData::CreateFromString(S("Some text here"), 0));
        other->SetClientControl(label);
        other->Show(nullptr);
        windows.Pump();
    }
    void TearDown() override {
        // Takes down in the reverse order of SetUp: the styled window goes before the
        // configuration is uninstalled and the base fixture is torn down. After a skipped SetUp
        // the pointer is null and the reset does nothing.
        other.reset();
        NuInstallStyleConfiguration(false);
        PresetWindowTest::TearDown();
    }
    // The saved form of the whole style as one string. Comparing two of these finds a change in
    // any saved part, not just in a colour. The length is passed explicitly, so zero bytes do not
    // cut it short.
    std::string Definition() {
        NuMemoryStream bytes;
        style->SaveDefinition(bytes);
        return std::string(reinterpret_cast<const char*>(bytes.GetData()), size_t(bytes.GetLength()));
    }
    // The live definition without one element, written to a file.
    NuString DefinitionWithout(const char* element, const char* name) {
        NuMemoryStream bytes;
        style->SaveDefinition(bytes);
        // Rewinds to the start, as saving leaves the position behind the last byte.
        bytes.Seek(0, NuStream::kSeekBegin);
        NuResourceContainer copy;
        copy.LoadFromStream(bytes);
        // Deletes from the loaded copy, so the live style keeps the element. A null element writes
        // the definition complete.
        if (element != nullptr)
            copy.DeleteSubItemsNamed(S(element));
        const NuString path = scratch / name;
        NuStdFileStream file;
        file.Open(path, NuStdFileStream::kWrite | NuStdFileStream::kCreate);
        copy.SaveToStream(file);
        // Closed before the path is returned, because the caller has the window open the same
        // file.
        file.Close();
        return path;
    }
    // Public, as the size test calls it through a plain pointer to the fixture from inside a
    // scripted step.
    int32_t OtherWidth() { return other->GetEffectiveWidth(); }

    RecordingDialogs dialogs;
    NuTexturedStyle* style = nullptr;
    std::unique_ptr<NuWindow> other;
    NuStatic* label = nullptr;
};

// Packs a function and its argument behind the single void pointer that a scripted call passes on,
// so RunStep can hand the action a window already cast to the configuration type.
struct Step {
    void (*action)(NuBaseStyleConfiguration& window, void* context) = nullptr;
    void* context = nullptr;
};

void RunStep(NuWindow& window, void* context) {
    auto* step = static_cast<Step*>(context);
    auto* configuration = dynamic_cast<NuBaseStyleConfiguration*>(&window);
    // On failure this returns from RunStep, so the action is never called on a null window. ASSERT
    // needs a void function for that.
    ASSERT_NE(configuration, nullptr);
    step->action(*configuration, step->context);
}

void SetColorZero(NuBaseStyleConfiguration& window, void*) {
    // Setting the button's colour is followed by an explicit OnColorChange, the call that carries
    // the buttons' colours into the style.
    window.GetColorButton(0)->SetColor(NuColorBinding::Value(NuColor{0x10, 0x20, 0x30, 0xFF}));
    window.OnColorChange();
}

TEST_F(StyleConfigurationTest, OkWithoutChangeIsFalseAndCancelIsAlwaysTrue) {
    {
        NuModalScript script;
        // The steps are laid down before Configure is called, because the modal window runs inside
        // that call. Closing with 1 and no edit reports false.
        script.End(S("NuBaseStyleConfiguration"), 1);
        EXPECT_FALSE(style->Configure(nullptr));
    }
    {
        NuModalScript script;
        script.Click(S("NuBaseStyleConfiguration"), S("cancel"));
        // Cancel reports true even though nothing was edited, so the result alone does not tell a
        // caller that the style differs.
        EXPECT_TRUE(style->Configure(nullptr));
    }
}

TEST_F(StyleConfigurationTest, ColourChangeIsLiveAndCancelRestoresTheSnapshot) {
    const std::string before = Hex(style->GetMainColor(0));
    Step step{&SetColorZero, nullptr};
    std::string during;
    {
        NuModalScript script;
        // The first call edits the colour; the second reads it back while the window is still
        // open, before Cancel can undo it. It takes both the style's colour and the attribute in
        // its definition, which have to agree.
        script.Call(S("NuBaseStyleConfiguration"), &RunStep, &step)
            .Call(S("NuBaseStyleConfiguration"),
                  [](NuWindow& window, void* seen) {
                      auto& s = static_cast<NuBaseStyleConfiguration&>(window).GetConfiguredStyle();
                      *static_cast<std::string*>(seen) =
                          Hex(s.GetMainColor(0)) + "|" +
                          Std(s.GetDefinition().GetAttribute(S("maincolor0"), NuString()));
                  },
                  &during)
            .Click(S("NuBaseStyleConfiguration"), S("cancel"));
        // Returns only after the scripted Cancel, so "during" is filled by the time it is
        // compared.
        EXPECT_TRUE(style->Configure(nullptr));
    }
    EXPECT_EQ(during, "302010FF|302010FF");
    EXPECT_EQ(Hex(style->GetMainColor(0)), before);
}

TEST_F(StyleConfigurationTest, OkKeepsTheEditedColours) {
    Step step{&SetColorZero, nullptr};
    NuModalScript script;
    // The same edit as in the Cancel test, but closed with 1: now the result is true because a
    // colour changed, and the colour stays.
    script.Call(S("NuBaseStyleConfiguration"), &RunStep, &step).End(S("NuBaseStyleConfiguration"), 1);
    EXPECT_TRUE(style->Configure(nullptr));
    EXPECT_EQ(Hex(style->GetMainColor(0)), "302010FF");
}

TEST_F(StyleConfigurationTest, SizeChangeRelaysOutEveryStyledWindowAndCancelUndoesIt) {
    const int32_t width = OtherWidth();
    const std::string name = Std(style->GetStyleName());
    int32_t during = 0;
    // The step below captures nothing, so the fixture and the place for the result travel through
    // its void pointer.
    struct Context {
        StyleConfigurationTest* test;
        int32_t* during;
    } context{this, &during};
    {
        NuModalScript script;
        script
            .Call(S("NuBaseStyleConfiguration"),
                  [](NuWindow& window, void* p) {
                      auto& c = *static_cast<Context*>(p);
                      auto& textured = static_cast<NuTexturedStyleConfiguration&>(window);
                      // Both factors are set first and then applied together by one
                      // OnSettingsChange. The other window's width is read straight after it,
                      // without pumping, so the new layout has to be in place when that call
                      // returns.
                      textured.GetSizeX().SetValue(2.0);
                      textured.GetSizeY().SetValue(2.0);
                      textured.OnSettingsChange();
                      *c.during = c.test->OtherWidth();
                  },
                  &context)
            .Click(S("NuBaseStyleConfiguration"), S("cancel"));
        EXPECT_TRUE(style->Configure(nullptr));
    }
    // Asks only that the window grew, not that its width doubled with the factor of 2.0.
    EXPECT_GT(during, width);
    EXPECT_EQ(style->GetResizeX(), 1.0);
    // Cancel has to restore the layout as well as the factor; the style's name is compared too, as
    // it must survive the round trip.
    EXPECT_EQ(OtherWidth(), width);
    EXPECT_EQ(Std(style->GetStyleName()), name);
}

TEST_F(StyleConfigurationTest, SizeSlidersStayBetweenTheLimits) {
    NuTexturedStyleConfiguration window(nullptr, *style);
    for (NuValueStepPercents* value : {&window.GetSizeX(), &window.GetSizeY()}) {
        EXPECT_DOUBLE_EQ(value->GetMinimum(), 0.8);
        EXPECT_DOUBLE_EQ(value->GetMaximum(), 2.0);
        EXPECT_DOUBLE_EQ(value->GetValue(), 1.0);
        // An explicit Clamp follows the value above the maximum: 5.0 becomes 2.0. SetNormalised
        // needs no such call, and -1.0 lands on the minimum of 0.8.
        value->SetValue(5.0);
        value->Clamp();
        EXPECT_DOUBLE_EQ(value->GetValue(), 2.0);
        value->SetNormalised(-1.0);
        EXPECT_DOUBLE_EQ(value->GetValue(), 0.8);
        // The range is 2.0 - 0.8 = 1.2, so the steps are a hundredth and a tenth of it: 0.012 and
        // 0.12.
        EXPECT_NEAR(value->GetIncrement(), 0.012, 1e-12);
        EXPECT_NEAR(value->GetMaximumIncrement(), 0.12, 1e-12);
    }
}

TEST_F(StyleConfigurationTest, TheStyleListHasTheBuiltInDefaultFirst) {
    const NuString folder = style->GetStylesFolder();
    // The folder may not exist yet, and the files below need it.
    NuFile::CreatePath(folder);
    for (const char* name : {"zeta.nurf", "Alpha.NURF", "DEFAULT.nurf", "notes.txt"})
        WriteBytes(NuFile::CombinePath(folder, S(name)), "x");
    NuTexturedStyleConfiguration window(nullptr, *style);
    NuStringListBox* list = window.GetStyleList();
    std::string rows;
    for (int32_t i = 0; i < list->GetCount(); ++i)
        rows += Std(list->GetItem(i)->GetText()) + ",";
    // The files hold just "x", so the list goes by names alone. Alpha.NURF is taken despite its
    // upper-case extension and sorts before zeta, notes.txt is left out, and DEFAULT.nurf adds no
    // second row beside the built-in Default.
    EXPECT_EQ(rows, "Default,Alpha,zeta,");
    ASSERT_NE(list->GetSelectedItem(), nullptr);
    EXPECT_EQ(Std(list->GetSelectedItem()->GetText()), "Default");
}

TEST_F(StyleConfigurationTest, DefinitionLackingARequiredItemLeavesTheStyleAsItWas) {
    const std::string definition = Definition();
    const std::string colour = Hex(style->GetMainColor(1));
    const NuString broken = DefinitionWithout("panel", "broken.nurf");
    NuBaseStyleConfiguration window(nullptr, *style, false);
    // Three ways to fail: a readable file without its "panel" items, a path with no file, and a
    // folder in place of a file. All must give the same message.
    struct Case {
        NuString path;
    } cases[] = {{broken}, {scratch / "missing.nurf"}, {scratch.GetPath()}};
    for (const Case& c : cases) {
        // Errors are cleared for each case so that exactly one is expected each time; the requests
        // are left to add up to three.
        dialogs.errors.clear();
        dialogs.answers.push_back(c.path);
        window.OnLoadDefinition();
        ASSERT_EQ(dialogs.errors.size(), 1u) << Std(c.path);
        EXPECT_EQ(dialogs.errors[0], "Error loading specified style definition.");
        // Compares the whole saved definition, so a load that replaced some parts before failing
        // would show.
        EXPECT_EQ(Definition(), definition) << Std(c.path);
        EXPECT_EQ(Hex(style->GetMainColor(1)), colour);
        EXPECT_FALSE(window.IsChanged());
    }
    ASSERT_EQ(dialogs.requests.size(), 3u);
    EXPECT_EQ(Std(dialogs.requests[0].identifier), "BaseStyleLoadDialog");
    EXPECT_EQ(dialogs.requests[0].options, 118u);
    EXPECT_FALSE(dialogs.requests[0].save);
}

TEST_F(StyleConfigurationTest, ALoadedDefinitionIsUndoneByCancel) {
    const std::string definition = Definition();
    NuResourceContainer changed;
    {
        NuMemoryStream bytes;
        style->SaveDefinition(bytes);
        bytes.Seek(0, NuStream::kSeekBegin);
        changed.LoadFromStream(bytes);
    }
    // Changes the copy only. The style still has its old colour until the window loads the file.
    changed.SetAttribute(S("maincolor2"), S("0A0B0CFF"));
    const NuString path = scratch / "other.nurf";
    {
        NuStdFileStream file;
        file.Open(path, NuStdFileStream::kWrite | NuStdFileStream::kCreate);
        changed.SaveToStream(file);
    }
    NuBaseStyleConfiguration window(nullptr, *style, false);
    // The answer has to be queued before the load, which asks for the file within the call.
    dialogs.answers.push_back(path);
    window.OnLoadDefinition();
    EXPECT_TRUE(dialogs.errors.empty());
    EXPECT_TRUE(window.IsChanged());
    EXPECT_EQ(Hex(style->GetMainColor(2)), "0A0B0CFF");
    NuModalScript script;
    script.Click(S("NuBaseStyleConfiguration"), S("cancel"));
    // The window is shown only now, after the load. Cancel must still return to the definition
    // from before it, so the state it goes back to cannot be one taken when the window is shown.
    window.ShowModal();
    EXPECT_EQ(Definition(), definition);
}

TEST_F(StyleConfigurationTest, SavingADefinitionWritesItOrReportsWhyNot) {
    const std::string definition = Definition();
    NuBaseStyleConfiguration window(nullptr, *style, false);
    dialogs.answers.push_back(scratch / "saved.nurf");
    window.OnSaveDefinition();
    EXPECT_TRUE(dialogs.errors.empty());
    // The file must hold the same bytes as SaveDefinition writes to memory.
    EXPECT_EQ(ReadBytes(scratch / "saved.nurf"), definition);
    EXPECT_TRUE(dialogs.requests.back().save);
    // A folder cannot be written as a file.
    dialogs.answers.push_back(scratch.GetPath());
    window.OnSaveDefinition();
    // The list was empty after the first save, so this one entry belongs to the folder.
    EXPECT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(Definition(), definition);
    // Saving does not count as an edit, whether it succeeds or fails.
    EXPECT_FALSE(window.IsChanged());
}

TEST_F(StyleConfigurationTest, PresetsHoldTheFourMainColours) {
    NuBaseStyleConfiguration window(nullptr, *style, false);
    EXPECT_EQ(Std(window.GetPresetManager().GetCategory()), "nubasestyleconfiguration");
    NuXMLItem element(S("preset"));
    element.SetAttribute(S("other"), S("kept"));
    // Gives the element an old value2, which saving must replace, and an attribute of another
    // name, which it must leave.
    element.SetAttribute(S("value2"), S("old"));
    ASSERT_TRUE(NuPresetOperations<NuBaseStyleConfiguration>::Save(window, element, 0, nullptr, false));
    // Saved twice on purpose: the second save must overwrite. The count stays at 5, value0 to
    // value3 plus "other".
    ASSERT_TRUE(NuPresetOperations<NuBaseStyleConfiguration>::Save(window, element, 0, nullptr, false));
    EXPECT_EQ(element.GetAttributeCount(), 5);
    for (int32_t k = 0; k < 4; ++k)
        EXPECT_EQ(Std(element.GetAttribute(NuString::Concat(S("value"), NuString::FromInteger(k)), NuString())),
                  Hex(style->GetMainColor(k)));
    EXPECT_EQ(Std(element.GetAttribute(S("other"), NuString())), "kept");

    const std::string colour2 = Hex(style->GetMainColor(2));
    NuXMLItem preset(S("preset"));
    // Only one of the four colours is given, and without alpha. Colour 0 becomes 112233FF, with
    // full alpha filled in, and colour 2 keeps its value because value2 is absent.
    preset.SetAttribute(S("value0"), S("112233"));
    EXPECT_TRUE(window.GetPresetManager().LoadPresetItem(preset, &window));
    EXPECT_EQ(Hex(style->GetMainColor(0)), "112233FF");
    EXPECT_EQ(Hex(style->GetMainColor(2)), colour2);
    // The preset has to reach the style's stored definition too, not only the colour in use.
    EXPECT_EQ(Std(style->GetDefinition().GetAttribute(S("maincolor0"), NuString())), "112233FF");
    EXPECT_TRUE(window.IsChanged());
}

}  // namespace
}  // namespace presets_test

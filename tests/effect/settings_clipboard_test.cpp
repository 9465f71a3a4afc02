/*
 * Runs two plug-in instances against one shared clipboard, then the style command against a
 * headless window system. In the clipboard tests the target pastes what the source copied or what
 * PutBytes placed there, and documents serialised before and after are compared as strings. The
 * onStore hook and the injected clipboard failures break a copy or paste at a chosen point, and
 * are cleared before the results are read. The style tests replace the module instance, the style
 * configurator and the windows, which are process-wide, so these are put back afterwards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/clipboard.h"
#include "core/file.h"
#include "core/memory_block.h"
#include "core/module.h"
#include "tests/effect/size_recording_host.h"
#include "tests/effect/state_fixture.h"
#include "tests/ui/controls/textured_fixture.h"
#include "ui/style/base_style.h"
#include "ui/style/textured_style.h"
#include "ui/window/windows.h"

// The header's copy and paste of the settings between instances, and the
// style command that keeps the chosen style for later editors.

namespace {

void PutBytes(uint32_t format, const std::string& bytes) {
    NuMemoryBlockRef block(NuMemoryBlock::Create());
    block.Get()->GetBuffer().Assign(bytes.data(), static_cast<uint32_t>(bytes.size()));
    NuClipboard::SetData(format, block.Get());
}

uint32_t SettingsFormat() { return NuClipboard::RegisterFormat(NuString("NuAudioPluginSettings")); }

// The settings level alone, as the clipboard carries it.
std::string SettingsBytes(NuAudioEffectPluginToAudioPluginAdapter& plugin) {
    NuXMLItem item(NuString("NuAudioPluginSettings"));
    NuStoreContext save(true, &item);
    EXPECT_TRUE(plugin.StoreSettings(save));
    return DocumentBytes(item);
}

class SettingsClipboardTest : public NuEffectEditionTest {
protected:
    void SetUp() override {
        NuEffectEditionTest::SetUp();
        // Set before the instances are made, because InitializeWith already needs it to build the
        // product.
        NuEffectTestProduct::Configure = DescribeStateProduct;
        source_ = MakeInstance();
        target_ = MakeInstance();
    }
    void TearDown() override {
        source_.reset();
        target_.reset();
        NuEffectEditionTest::TearDown();
    }
    std::unique_ptr<NuTestKorvellPlugin> MakeInstance() {
        auto plugin = std::make_unique<NuTestKorvellPlugin>(Edition());
        plugin->InitializeWith(GetParam() ? "TonalignLinearPhase" : "TonalignLinearPhaseMini");
        EXPECT_NE(plugin->GetProduct(), nullptr);
        PrepareStereo(*plugin);
        return plugin;
    }

    std::unique_ptr<NuTestKorvellPlugin> source_;
    std::unique_ptr<NuTestKorvellPlugin> target_;
};

TEST_P(SettingsClipboardTest, CopyAndPasteCarryTheSettingsButNotTheTargetsOwnState) {
    source_->SetParameter(0, 0.37, false);
    source_->SetParameter(1, 1.0, false);
    source_->GetUpsamplingValue().SetValue(3);
    source_->UpdateUpsamplingFactor();
    source_->OnCopySettings();

    // The target's upsampling and slots are its own.
    target_->SelectSlot(3);
    target_->SetParameter(0, 0.9, false);
    target_->SelectSlot(5);
    target_->GetUpsamplingValue().SetValue(2);
    target_->UpdateUpsamplingFactor();
    // Taken after the last slot change, so that a difference found later can come only from the
    // paste.
    std::string slots[NuKorvellAudioEffectPlugin::kSlotCount];
    for (int32_t s = 0; s < NuKorvellAudioEffectPlugin::kSlotCount; ++s)
        slots[s] = DocumentBytes(target_->GetSlot(s));
    const int32_t initsBefore = target_->TestProduct()->initCount;

    target_->OnPasteSettings();
    for (int32_t p = 0; p < target_->GetTotalParameterCount(); ++p)
        EXPECT_EQ(target_->GetParameter(p), source_->GetParameter(p)) << p;
    EXPECT_EQ(SettingsBytes(*target_), SettingsBytes(*source_));
    EXPECT_GT(target_->TestProduct()->initCount, initsBefore);
    // Upsampling is 3 in the source and 2 in the target, so the 2 read after the paste shows that
    // it was not carried along with the parameters.
    EXPECT_EQ(target_->GetUpsamplingValue().GetValue(), 2);
    EXPECT_EQ(target_->GetCurrentSlot(), 5);
    // The current slot 5 is compared as well: the paste alters the live settings, not the document
    // stored in the slot.
    for (int32_t s = 0; s < NuKorvellAudioEffectPlugin::kSlotCount; ++s)
        EXPECT_EQ(DocumentBytes(target_->GetSlot(s)), slots[s]) << "slot " << s;
}

TEST_P(SettingsClipboardTest, AnythingButASettingsDocumentChangesNothing) {
    target_->SetParameter(0, 0.61, false);
    const std::string state = SaveState(*target_);
    const uint32_t format = SettingsFormat();
    // A settings document with the right root, offered under the plain text format: only the
    // format it arrives in can rule it out.
    const NuString text("<NuAudioPluginSettings parameterlevel=\"0.1\"/>");
    struct Case {
        const char* name;
        std::function<void()> put;
    };
    const Case cases[] = {
        {"plain text", [&] {
             NuMemoryBlockRef block(text.ToWide(true));
             NuClipboard::SetData(NuClipboard::kUnicodeText, block.Get());
         }},
        {"not XML", [&] { PutBytes(format, "settings, but not as XML"); }},
        {"no elements", [&] { PutBytes(format, "<?xml version=\"1.0\"?>"); }},
        // Would load as settings with everything missing: every default.
        {"foreign root", [&] { PutBytes(format, "<settings parameterlevel=\"0.1\"/>"); }},
        {"root of another case", [&] { PutBytes(format, "<nuaudiopluginsettings parameterlevel=\"0.1\"/>"); }},
        {"multiparameter", [&] { PutBytes(format, "<KorvellMultiParameter Name=\"x\"/>"); }},
    };
    // The target is not reset between the cases, so a change let through by one would fail the
    // later ones too. Where a document holds a level it is 0.1, which would show against the
    // target's 0.61.
    for (const Case& c : cases) {
        c.put();
        target_->OnPasteSettings();
        EXPECT_EQ(SaveState(*target_), state) << c.name;
        EXPECT_EQ(target_->GetParameter(0), 0.61) << c.name;
    }
    for (const char* failure : {"Error accessing clipboard. ", "System memory error occured. "}) {
        // Copying before the failure is injected puts real settings on the clipboard, so only the
        // injected failure keeps them from the target.
        source_->OnCopySettings();
        NuClipboard::InjectFailure(failure);
        target_->OnPasteSettings();
        NuClipboard::InjectFailure(nullptr);
        EXPECT_EQ(SaveState(*target_), state) << failure;
    }
}

TEST_P(SettingsClipboardTest, ALoadFailingPartWayRestoresTheSettingsBeforeIt) {
    source_->SetParameter(0, 0.2, false);
    source_->OnCopySettings();
    target_->SetParameter(0, 0.8, false);
    const std::string settings = SettingsBytes(*target_);
    const std::string state = SaveState(*target_);
    // The product throws once its parameters are loaded: the first load
    // of the paste stops there, the restoring one completes.
    int32_t stores = 0;
    target_->TestProduct()->onStore = [&] {
        // onStore runs for saves as well as loads. Call 1 is the backup of the target's settings,
        // call 2 the load of the pasted 0.2, which throws, and call 3 the load that puts 0.8 back;
        // hence at least three calls in all.
        if (++stores == 2)
            throw NuException(NuString("damaged"));
    };
    target_->OnPasteSettings();
    // The hook refers to the local counter, so it must be gone before the test body returns; the
    // target lives on until TearDown.
    target_->TestProduct()->onStore = nullptr;
    EXPECT_GE(stores, 3);
    EXPECT_EQ(target_->GetParameter(0), 0.8);
    EXPECT_EQ(SettingsBytes(*target_), settings);
    EXPECT_EQ(SaveState(*target_), state);
}

TEST_P(SettingsClipboardTest, AFailedCopyLeavesTheClipboardAsItWas) {
    const uint32_t format = SettingsFormat();
    PutBytes(format, "<NuAudioPluginSettings/>");
    // From here each store throws, so the copy fails while it is still writing its document and
    // must not have touched the clipboard by then.
    source_->TestProduct()->onStore = [] { throw NuException(NuString("no")); };
    source_->OnCopySettings();
    source_->TestProduct()->onStore = nullptr;
    NuMemoryBlock* data = nullptr;
    NuClipboard::GetData(format, data);
    ASSERT_NE(data, nullptr);
    // PutBytes adds no terminating zero, so the length is given: 24 is the 21 letters of the name
    // plus the three marks around it.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data->GetData()), 24), "<NuAudioPluginSettings/>");
    NuMemoryBlock::Release(data);
}

INSTANTIATE_TEST_SUITE_P(Editions, SettingsClipboardTest, ::testing::Bool(), NuEditionTestName);

// --- Style saving.


int32_t gConfigureCalls = 0;

// The style window's stand-in: "OK" after a new main colour.
bool ConfirmWithNewColour(NuBaseStyle& style, NuWindow*) {
    // The style's whole configuration is saved, one attribute changed and the result loaded back,
    // so everything but the colour keeps its value.
    NuXMLItem configuration(NuString("StyleConfiguration"));
    style.SaveConfiguration(configuration);
    configuration.SetAttribute(NuString("maincolor2"), NuString("#123456"));
    style.LoadConfiguration(configuration);
    ++gConfigureCalls;
    return true;
}

class StyleSavingTest : public NuEffectTest {
protected:
    void SetUp() override {
        NuEffectTest::SetUp();
        NuEffectTestProduct::Configure = DescribeStateProduct;
        NuSetModuleInstance(&module_);
        previousConfigurator_ = NuBaseStyle::GetConfigurator();
        NuBaseStyle::SetConfigurator(&ConfirmWithNewColour);
        gConfigureCalls = 0;
    }
    void TearDown() override {
        NuBaseStyle::SetConfigurator(previousConfigurator_);
        NuSetModuleInstance(nullptr);
        NuEffectTest::TearDown();
    }
    NuString StylePath() { return NuFile::CombinePath(module_.GetDataPathCopy(), NuString("Style.cfg")); }

    // The default style's faces (on Windows Debian's fonts through Wine).
    textured_test::SystemFonts fonts_;
    NuModule module_;
    NuBaseStyle::Configurator previousConfigurator_ = nullptr;
};

TEST_F(StyleSavingTest, TheConfirmedStyleIsKeptInStyleCfgAndTheHostIsAskedForTheEditorsSize) {
    // The built-in default style.
    NuLoadGlobalResources();
    auto* style = new NuTexturedStyle();
    NuWindows windows(nullptr, style, new NuWindowSystemHeadless());
    NuSetWindows(&windows);
    NuTestKorvellPlugin plugin(FullEdition());
    plugin.InitializeWith();
    NuSizeRecordingHost host;
    plugin.SetHostAdapter(&host);
    ASSERT_FALSE(NuFile::Exists(StylePath()));

    plugin.OnEditStyle();
    EXPECT_EQ(gConfigureCalls, 1);
    ASSERT_TRUE(NuFile::Exists(StylePath()));
    NuXMLItem saved;
    saved.LoadFromFile(StylePath());
    EXPECT_EQ(saved.GetName(), NuString("StyleConfiguration"));
    EXPECT_EQ(saved.GetAttribute(NuString("maincolor2"), NuString()), NuString("#123456"));
    // Without an editor there is no size to ask for.
    EXPECT_EQ(host.requests, 0);

    ASSERT_TRUE(plugin.CreateEditor());
    NuControl* editor = plugin.GetEditor();
    ASSERT_NE(editor, nullptr);
    int32_t preferredWidth = 0;
    int32_t preferredHeight = 0;
    editor->GetPreferredSize(preferredWidth, preferredHeight);
    // Deleted so that its return proves that the second command writes the file as well.
    NuFile::Delete(StylePath());
    plugin.OnEditStyle();
    EXPECT_EQ(gConfigureCalls, 2);
    EXPECT_TRUE(NuFile::Exists(StylePath()));
    EXPECT_EQ(host.requests, 1);
    // A preferred size of 0 means none, and then the editor's present size counts, each dimension
    // by itself: 0 by 300 would ask for the present width and a height of 300.
    EXPECT_EQ(host.lastWidth, preferredWidth != 0 ? preferredWidth : editor->GetWidth());
    EXPECT_EQ(host.lastHeight, preferredHeight != 0 ? preferredHeight : editor->GetHeight());
    EXPECT_GT(host.lastWidth, 0);
    EXPECT_GT(host.lastHeight, 0);

    // A later style takes the saved configuration over.
    NuTexturedStyle next;
    next.Initialize(&windows);
    next.LoadConfiguration(saved);
    NuXMLItem reread(NuString("StyleConfiguration"));
    next.SaveConfiguration(reread);
    EXPECT_EQ(DocumentBytes(reread), DocumentBytes(saved));

    // The host is declared after the plug-in and so destroyed first; the plug-in must not keep a
    // pointer to it.
    plugin.SetHostAdapter(nullptr);
    NuSetWindows(nullptr);
}

// NuSetWindows is not called here, so the command has no window system to show its window in: it
// neither runs the configurator nor leaves a file.
TEST_F(StyleSavingTest, WithoutAWindowSystemNothingIsWritten) {
    NuTestKorvellPlugin plugin(FullEdition());
    plugin.InitializeWith();
    plugin.OnEditStyle();
    EXPECT_EQ(gConfigureCalls, 0);
    EXPECT_FALSE(NuFile::Exists(StylePath()));
}

}  // namespace

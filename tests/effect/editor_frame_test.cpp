/*
 * Opens the plug-in's editor in a headless window system and checks its control tree, layout,
 * painting and effect on the plug-in and host. A test calls Open or OpenEdition, which build the
 * plug-in, attach a recording host adapter and open the window; clicks then travel as mouse
 * messages through the window, and Pump runs what they queued before anything is compared. The
 * editor tests run once for the full and once for the reduced edition, chosen by GetParam. A
 * second fixture installs a module of its own and checks which style configuration the window
 * system ends up with, depending on the file in the data folder.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <thread>

#include "core/file.h"
#include "core/file_system.h"
#include "core/module.h"
#include "effect/abcd_editor.h"
#include "effect/custom_editor.h"
#include "effect/plugin_parameters_ext.h"
#include "equalizer/product/product_interface.h"
#include "plugin/plugin_configuration.h"
#include "tests/effect/editor_host_support.h"
#include "tests/effect/state_fixture.h"
#include "tests/support/allocation_counter.h"
#include "tests/ui/controls/textured_fixture.h"
#include "ui/controls/button.h"
#include "ui/controls/selector.h"
#include "ui/parameters/group_panel_builder.h"
#include "ui/presets/effect_preset_bar.h"
#include "ui/window/caption_button.h"
#include "ui/window/control.h"
#include "ui/window/native_window.h"
#include "ui/window/window.h"
#include "ui/window/window_system_headless.h"
#include "ui/window/windows.h"
#include "ui/window/windows_module.h"

// The wrapper's editor as a host opens it: the frame of the effect layer,
// the header bar, and what their controls do to the instance.

namespace {

constexpr uint32_t kMouseMove = 512;
constexpr uint32_t kLeftDown = 513;
constexpr uint32_t kLeftUp = 514;

// Records the bypass notifications beside the automation.
class BypassRecorder : public NuRecordingHostAdapter {
public:
    void SendBypassAutomation(bool on) override { bypass.push_back(on); }
    std::vector<bool> bypass;
};

// Searches the direct children and returns the first match, or null. Tests use it where the parent
// matters; NuFindControlDeep, behind Find, is for a control at any depth.
NuControl* FindChild(NuControl& parent, const char* id) {
    for (int32_t i = 0; i < parent.GetChildCount(); ++i)
        if (NuToStdString(parent.GetChild(i)->GetID()) == id)
            return parent.GetChild(i);
    return nullptr;
}

// Keeps the child order, so a comparison with a literal list checks the order and the absence of
// extra children as well as the ids.
std::vector<std::string> ChildIds(NuControl& parent) {
    std::vector<std::string> ids;
    for (int32_t i = 0; i < parent.GetChildCount(); ++i)
        ids.push_back(NuToStdString(parent.GetChild(i)->GetID()));
    return ids;
}

// A rectangle in the window's client coordinates.
NuRect InWindow(NuControl& control) {
    const NuPoint o = control.GetWindowOffset();
    // Right and bottom are inclusive: a control at x 10 with width 20 gives left 10 and right 29.
    // Widths computed from such a rectangle need a + 1, and two neighbours that do not overlap
    // differ by at least one.
    return NuRect{o.x, o.y, o.x + control.GetWidth() - 1, o.y + control.GetHeight() - 1};
}

// Packs a position as mouse messages carry it, x in the low 16 bits and y in the next 16: (3, 2)
// gives 0x20003. The casts to uint16_t keep the sign bits of a negative x from spilling into y.
intptr_t Point(int32_t x, int32_t y) {
    return static_cast<intptr_t>((static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) | static_cast<uint16_t>(x));
}

// The plug-in's first lock, for a test that holds it from another thread.
class LockablePlugin : public NuTestKorvellPlugin {
public:
    using NuTestKorvellPlugin::NuTestKorvellPlugin;
    // Hands out the inherited processing lock so that a test thread can hold it while the GUI
    // thread clicks.
    NuPluginLock& FirstLock() noexcept { return processingLock_; }
};

// Describes the test product, then overwrites flags3 of parameter 0 with the output gain flag or
// with 0. That flag decides whether the header gets its "SetAGC" button.
struct Product {
    bool outputGain = true;
    void operator()(NuEffectTestProduct& p) const {
        DescribeStateProduct(p);
        p.GetInformation().parameters[0].flags3 =
            outputGain ? NuAudioEffectPluginToAudioPluginAdapter::kOutputGainFlag : 0;
    }
};

// Fixture of the editor tests. GetParam is true for the full edition and false for the reduced
// one, which changes the product name, the minimum width and whether "MultiParameters" exists.
class EditorTest : public NuEffectEditionTest {
protected:
    void SetUp() override {
        NuEffectEditionTest::SetUp();
        scope_ = std::make_unique<NuEditorHostScope>(1000, 800);
        system_ = scope_->system;
        frame_ = scope_->frame;
    }
    void TearDown() override {
        // The plug-in and its editor go first, because the window lives in the frame and window
        // system that the scope provides. After the scope is reset, system_ and frame_ point to
        // nothing usable.
        plugin_.reset();
        scope_.reset();
        NuEffectEditionTest::TearDown();
    }

    // An instance of the edition with its editor open in the host's frame.
    void Open(bool outputGain = true) {
        // The lambda below captures nothing and runs after this line, so it reaches the product
        // through static storage. Since the object survives from test to test, outputGain is
        // assigned on each call; otherwise a false from one test would carry over into the next.
        static Product product;
        product.outputGain = outputGain;
        NuEffectTestProduct::Configure = [](NuEffectTestProduct& p) { product(p); };
        plugin_ = std::make_unique<LockablePlugin>(Edition());
        plugin_->InitializeWith(GetParam() ? "TonalignLinearPhase" : "TonalignLinearPhaseMini");
        ShowEditor();
    }
    // An instance over the real product of an edition.
    void OpenEdition(const NuEdition& edition, NuPluginInterfaceFunction productInterface) {
        // Destroys the previous plug-in before the next is constructed. Without this line
        // make_unique would build the new one while the old editor still sat in the same frame, as
        // tests call this repeatedly.
        plugin_.reset();
        plugin_ = std::make_unique<LockablePlugin>(edition);
        plugin_->InitializeEdition(NuString(edition.productName), productInterface);
        ShowEditor();
    }
    // Shared end of both open functions. The plug-in is prepared for stereo and given its host
    // adapter before the window opens, and the closing Pump works off what opening queued, so a
    // test starts from a settled editor.
    void ShowEditor() {
        ASSERT_NE(plugin_->GetProduct(), nullptr);
        PrepareStereo(*plugin_);
        plugin_->SetHostAdapter(&host_);
        window_ = NuOpenEditorAsHost(*plugin_, frame_);
        ASSERT_NE(window_, nullptr);
        Pump();
    }
    NuControl& Editor() { return *plugin_->GetEditor(); }
    // The header's column (the parameter panel has a "container" of its own).
    NuControl& Column() {
        NuControl* column = FindChild(Editor(), "container");
        // Throwing lets the function return a reference; the exception ends the test as a failure
        // instead of letting it go on with a null control.
        if (column == nullptr)
            throw std::runtime_error("no column");
        return *column;
    }
    NuControl& Find(const char* id) {
        NuControl* found = NuFindControlDeep(Editor(), id);
        if (found == nullptr)
            throw std::runtime_error(std::string("no control ") + id);
        return *found;
    }
    // The caption buttons are state objects of the editor, not child controls, and share that list
    // with objects of other types. The cast filters those out and the order of the list is kept.
    std::vector<std::string> CaptionButtonIds() {
        std::vector<std::string> ids;
        for (int32_t i = 0; i < Editor().GetStateObjectCount(); ++i)
            if (auto* d = dynamic_cast<NuCaptionButton*>(Editor().GetStateObject(i)))
                ids.push_back(NuToStdString(d->GetID()));
        return ids;
    }
    // Returns the descriptor, or null when no caption button has the id. The control on screen is
    // a separate object, reached through GetShownBy.
    NuCaptionButton* Descriptor(const char* id) {
        for (int32_t i = 0; i < Editor().GetStateObjectCount(); ++i)
            if (auto* d = dynamic_cast<NuCaptionButton*>(Editor().GetStateObject(i)))
                if (NuToStdString(d->GetID()) == id)
                    return d;
        return nullptr;
    }
    // Dispatches messages until the queue is empty, then runs the queued events once. The queue is
    // not looked at again afterwards, so a test that needs messages posted by those events calls
    // Pump once more.
    void Pump() {
        NuQueuedMessage message;
        while (system_->Peek(message))
            system_->Dispatch(message);
        NuGetEventProcessor().ExecuteEvents();
    }
    // A left click at the centre of a control, through the window's
    // messages.
    void Click(NuControl& control) {
        const NuRect r = InWindow(control);
        ClickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    void ClickAt(int32_t x, int32_t y) {
        // The mouse state is set before the messages that report it, so a handler that asks the
        // system sees the same position and button as the message says: button bit 1 for move and
        // press, 0 for the release.
        system_->SetMouse(NuPoint{x, y}, 0x1);
        system_->Deliver(*window_, kMouseMove, 0x1, Point(x, y));
        system_->Deliver(*window_, kLeftDown, 0x1, Point(x, y));
        system_->SetMouse(NuPoint{x, y}, 0);
        system_->Deliver(*window_, kLeftUp, 0, Point(x, y));
        Pump();
    }
    // The caption panel's button that shows a descriptor.
    NuControl& Shown(const char* id) {
        NuCaptionButton* d = Descriptor(id);
        if (d == nullptr || d->GetShownBy() == nullptr)
            throw std::runtime_error(std::string("caption button not shown: ") + id);
        return *d->GetShownBy();
    }

    // Members are destroyed in reverse order, so the plug-in goes before the host adapter it was
    // given and before the scope, even without TearDown. A new member that the plug-in uses
    // belongs above plugin_.
    std::unique_ptr<NuEditorHostScope> scope_;
    NuWindowSystemHeadless* system_ = nullptr;
    void* frame_ = nullptr;
    BypassRecorder host_;
    std::unique_ptr<NuTestKorvellPlugin> plugin_;
    // Set by ShowEditor and not owned by the fixture; it is valid while the editor is open.
    NuWindow* window_ = nullptr;
};

TEST_P(EditorTest, TheTreeHasTheFrameAndTheHeaderInOrder) {
    Open();
    EXPECT_EQ(CaptionButtonIds(), (std::vector<std::string>{"presetbutton", "presetprevious", "presetnext", "Bypass",
                                                            "Panic", "ChannelMode", "settings"}));
    for (const char* id : {"Bypass", "Panic", "ChannelMode", "settings"})
        EXPECT_NE(Descriptor(id)->GetShownBy(), nullptr) << id;
    EXPECT_EQ(NuToStdString(Descriptor("ChannelMode")->GetContent()->GetText()), "L+R");
    // The channel-mode button keeps one width for every caption.
    NuControl* channelMode = Descriptor("ChannelMode")->GetShownBy();
    ASSERT_NE(channelMode, nullptr);
    EXPECT_GE(channelMode->GetMinClientWidth(), 36);
    EXPECT_GE(channelMode->GetWidth(), 36);

    NuControl& column = Column();
    EXPECT_EQ(column.GetParent(), &Editor());
    EXPECT_EQ(ChildIds(column),
              (std::vector<std::string>{"upsampling", "AGC", "SetAGC", "presets", "AH", "Morph", "copy", "paste"}));
    // The frame goes into the window (no active presets editor yet).
    EXPECT_NE(FindChild(Editor(), "UserControls"), nullptr);
    NuControl* parameters = FindChild(Editor(), "PluginParametersContainer");
    ASSERT_NE(parameters, nullptr);
    EXPECT_EQ(Editor().GetClientControl(), parameters);
    NuControl* panel = FindChild(*parameters, "MainPluginParameters");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(parameters->GetClientControl(), panel);
    // The "MultiParameters" child must exist in the full edition and be absent in the reduced one,
    // hence the comparison of two booleans.
    EXPECT_EQ(FindChild(*parameters, "MultiParameters") != nullptr, GetParam());
    auto* ext = dynamic_cast<NuAudioEffectPluginToAudioPluginAdapter::PluginParametersExt*>(panel);
    ASSERT_NE(ext, nullptr);
    EXPECT_EQ(plugin_->GetPluginParametersPanel(), ext);
    EXPECT_EQ(ext->GetProduct(), plugin_->GetProduct());
    // One control per product parameter.
    EXPECT_NE(ext->FindControl(0), nullptr);
    EXPECT_NE(ext->FindControl(1), nullptr);
    // The test product has two parameters, so indexes 0 and 1 have controls and index 2 has to
    // give null.
    EXPECT_EQ(ext->FindControl(2), nullptr);
    EXPECT_NE(dynamic_cast<NuKorvellAudioEffectPlugin::NuCustomEditor*>(&Editor()), nullptr);
}

// The product's own parameters, for each phase of the edition kind.
const NuEdition kRealEditions[] = {
    {10, true, true, true, "TonalignLinearPhase"},
    {10, false, true, true, "Tonalign"},
    {6, true, false, false, "TonalignLinearPhaseMini"},
    {6, false, false, false, "TonalignMini"},
};
// A product interface function has no argument for the edition. Each instantiation fixes the index
// E at compile time, so four plain function pointers can stand for the four table rows.
template <int E>
int64_t RealProduct(void* object, int64_t operation, NuPluginCallArguments* arguments) {
    return NuTonalignInterfaceForEdition(kRealEditions[E], object, operation, arguments);
}

TEST_P(EditorTest, TheRealProductHasAControlForEveryMainPanelParameter) {
    const NuPluginInterfaceFunction interfaces[4] = {&RealProduct<0>, &RealProduct<1>, &RealProduct<2>,
                                                     &RealProduct<3>};
    // The full edition takes rows 0 and 1 and the reduced one rows 2 and 3, so the order of
    // kRealEditions must match both this range and the interfaces array.
    for (int e = GetParam() ? 0 : 2, end = e + 2; e < end; ++e) {
        SCOPED_TRACE(kRealEditions[e].productName);
        OpenEdition(kRealEditions[e], interfaces[e]);
        EXPECT_EQ(FindChild(*FindChild(Editor(), "PluginParametersContainer"), "MultiParameters") != nullptr,
                  GetParam());
        EXPECT_EQ(ChildIds(Column()).front(), "upsampling");
        auto* panel = plugin_->GetPluginParametersPanel();
        ASSERT_NE(panel, nullptr);
        NuPluginParameterTable* table = plugin_->GetProductHost()->GetParameterTable();
        ASSERT_NE(table, nullptr);
        int32_t shown = 0;
        for (int32_t i = 0; i < table->records.GetCount(); ++i) {
            const uint8_t where = table->records[i]->placement;
            // A record belongs on the main panel when its main bit is set or its advanced bit is
            // clear. A placement of 0 thus counts as main, as does one with both bits; a record
            // with the advanced bit alone is skipped.
            const bool main = (where & NuPluginParameterRecord::kPlaceMain) != 0 ||
                              (where & NuPluginParameterRecord::kPlaceAdvanced) == 0;
            const NuPluginParameterRecord& record = *table->records[i];
            if (!main || record.kind == NuPluginParameterRecord::kKindGroup ||
                (record.displayFlags & NuPluginParameterRecord::kDisplayHidden) != 0)
                continue;
            // Some parameters appear as a drawn item instead of a control of their own, so either
            // lookup counts as shown.
            const bool found = panel->FindControl(i) != nullptr || panel->FindDrawnItem(i) != nullptr;
            EXPECT_TRUE(found) << "parameter " << i << " " << NuToStdString(record.name);
            shown += found ? 1 : 0;
        }
        // Guards against a loop that passes because it skipped nearly all records: at least four
        // parameters have to be found.
        EXPECT_GT(shown, 3);
    }
}

TEST_P(EditorTest, TheColumnTakesTheRightEdgeAndTheSwitcherItsBottom) {
    Open();
    NuControl& editor = Editor();
    EXPECT_GE(editor.GetWidth(), GetParam() ? 800 : 650);
    NuControl& column = Column();
    NuControl& parameters = Find("PluginParametersContainer");
    NuControl& user = Find("UserControls");
    const NuRect c = InWindow(column);
    const NuRect p = InWindow(parameters);
    const NuRect u = InWindow(user);
    // The client area: the column over its whole height at the right edge.
    const NuRect e = editor.GetLayoutArea();
    EXPECT_EQ(c.right, e.right);
    EXPECT_EQ(c.top, e.top);
    EXPECT_EQ(c.bottom, e.bottom);
    EXPECT_EQ(p.bottom, e.bottom);
    EXPECT_EQ(p.left, e.left);
    // Strictly less, because both edges are inclusive pixels and equal values would mean an
    // overlap of one column.
    EXPECT_LT(p.right, c.left);
    // With height 0 the inclusive bottom lies one pixel above the top, so the rectangle describes
    // no area and is not compared.
    if (user.GetHeight() > 0) {
        EXPECT_LT(u.right, c.left);
        EXPECT_LE(u.bottom, p.top);
    }
    // The host parameters get the height they need; the page the rest.
    EXPECT_EQ(p.bottom - p.top + 1, parameters.GetMinimalHeight());
    EXPECT_GT(p.bottom - p.top, 40);

    // From the top: the stack, then the switcher at the bottom.
    int32_t previousBottom = c.top - 1;
    // previousBottom starts one pixel above the column, which lets the first control sit at its
    // very top. Each later control must begin below the one before it, so the list has to stay in
    // visual order.
    for (const char* id : {"AGC", "SetAGC", "presets", "AH", "Morph", "copy", "paste"}) {
        const NuRect r = InWindow(Find(id));
        EXPECT_GT(r.top, previousBottom) << id;
        EXPECT_GE(r.left, c.left) << id;
        EXPECT_LE(r.right, c.right) << id;
        previousBottom = r.bottom;
    }
    const NuRect s = InWindow(Find("upsampling"));
    EXPECT_GT(s.top, previousBottom);
    EXPECT_EQ(s.bottom, c.bottom - (InWindow(column).bottom - s.bottom));
    EXPECT_GE(Find("AGC").GetHeight(), 24);
    EXPECT_GE(s.bottom - s.top + 1, 24);
    // Together with the next check this allows a gap of 0 to 23 pixels under the switcher: it may
    // touch the column's bottom edge but not pass it.
    EXPECT_GT(c.bottom - s.bottom, -1);
    // Nothing of the stack runs into the switcher's place at the bottom.
    EXPECT_LT(c.bottom - s.bottom, 24);
}

// Key pixels of the painted header: the "AGC" caption in palette colour
// 6, the other captions in colour 0.
TEST_P(EditorTest, TheAGCCaptionIsDrawnInColourSix) {
    Open();
    // Paints the whole window first, since the snapshot read below holds what was drawn to the
    // screen.
    system_->PaintWindow(*window_, NuRect{0, 0, window_->GetWidth(), window_->GetHeight()});
    const NuBitmap* screen = system_->GetScreenSnapshot(*window_);
    ASSERT_NE(screen, nullptr);
    // Counts the pixels of a control that lie close to one of its palette colours. Each channel
    // may differ by up to 23, so for a red of 100 the values 77 to 123 match, and all three
    // channels must match at once.
    auto count = [&](NuControl& control, int32_t colour) {
        NuColor c;
        control.GetStdColor(c, colour);
        // The glyphs' cores, near the colour (their edges blend).
        auto near = [](int32_t a, int32_t b) { return a - b < 24 && b - a < 24; };
        const NuRect r = InWindow(control);
        int32_t n = 0;
        for (int32_t y = r.top; y <= r.bottom; ++y)
            for (int32_t x = r.left; x <= r.right; ++x) {
                const uint32_t p = screen->GetRow(y)[x];
                n += near(int32_t(p >> 16 & 0xFF), c.red) && near(int32_t(p >> 8 & 0xFF), c.green) &&
                             near(int32_t(p & 0xFF), c.blue)
                         ? 1
                         : 0;
            }
        return n;
    };
    EXPECT_GT(count(Find("AGC"), 6), 4);
    // The counter-check: if colours 0 and 6 lay within the tolerance of each other, or "AH" were
    // drawn in 6, this would not be 0.
    EXPECT_EQ(count(Find("AH"), 6), 0);
    EXPECT_GT(count(Find("AH"), 0), 4);
}

TEST_P(EditorTest, WithoutAnOutputGainThereIsNoSetButton) {
    Open(false);
    EXPECT_EQ(ChildIds(Column()),
              (std::vector<std::string>{"upsampling", "AGC", "presets", "AH", "Morph", "copy", "paste"}));
}

TEST_P(EditorTest, BypassTogglesTheFlagAndTellsTheHost) {
    Open();
    Click(Shown("Bypass"));
    EXPECT_TRUE(plugin_->GetBypass());
    // Fatal on purpose, because the next line reads element 0, which an empty vector does not
    // have.
    ASSERT_EQ(host_.bypass.size(), 1u);
    EXPECT_TRUE(host_.bypass[0]);
    Click(Shown("Bypass"));
    EXPECT_FALSE(plugin_->GetBypass());
    EXPECT_EQ(host_.bypass, (std::vector<bool>{true, false}));
}

TEST_P(EditorTest, PanicAndAGCRunTheProcessingSetUp) {
    Open();
    // Opening the editor may already have run set-ups, so the test compares with this count and
    // not with zero.
    const int32_t before = plugin_->TestProduct()->initCount;
    // A host block while the set-up runs is silent, and does not wait.
    float loudest = -1.0f;
    // Runs inside the set-up that the click starts. The audio thread is joined here, before the
    // set-up can return, so a host block that waited for the set-up to end would hang the test.
    plugin_->TestProduct()->onInit = [&] {
        std::thread audio([&] {
            NuEffectHostBlock block(64);
            block.Fill(0, 0.5f);
            block.Fill(1, 0.5f);
            plugin_->ProcessHostBuffers(block.inPointers, block.outPointers, block.n, true);
            // loudest starts at -1 and becomes 0 after the block returns. The final comparison
            // with 0.0 therefore proves both that the thread ran and that the output was silent,
            // although the input was 0.5.
            loudest = 0.0f;
            for (const std::vector<float>& channel : block.out)
                for (float x : channel)
                    loudest = std::max(loudest, std::fabs(x));
        });
        audio.join();
    };
    Click(Shown("Panic"));
    // The callback refers to locals of this test and would start another thread in the AGC clicks
    // below, so it is removed once Panic is done.
    plugin_->TestProduct()->onInit = nullptr;
    EXPECT_EQ(plugin_->TestProduct()->initCount, before + 1);
    EXPECT_EQ(loudest, 0.0f);

    EXPECT_FALSE(plugin_->GetGainCompensationRequested());
    Click(Find("AGC"));
    EXPECT_TRUE(plugin_->GetGainCompensationRequested());
    EXPECT_EQ(plugin_->TestProduct()->initCount, before + 2);
    Click(Find("AGC"));
    EXPECT_FALSE(plugin_->GetGainCompensationRequested());
    EXPECT_EQ(plugin_->TestProduct()->initCount, before + 3);
}

TEST_P(EditorTest, TheSlotSelectorSwitchesSlotsAndABAlternates) {
    Open();
    auto& slots = static_cast<NuSelector&>(Find("presets"));
    ASSERT_EQ(slots.GetItemCount(), 8);
    // Written while slot 0 is current; the switch to "D" has to store it there, and it comes back
    // as 30 after the first A/B click.
    plugin_->Level() = 30.0;
    // A click on "D".
    const NuRect d = slots.GetItemRect(3);
    const NuPoint o = slots.GetWindowOffset();
    // Item rectangles are relative to the selector, so the selector's window offset is added to
    // get the client position that the mouse messages need.
    ClickAt(o.x + (d.left + d.right) / 2, o.y + (d.top + d.bottom) / 2);
    EXPECT_EQ(plugin_->GetCurrentSlot(), 3);
    EXPECT_EQ(plugin_->GetPreviousSlot(), 0);
    EXPECT_EQ(plugin_->Level(), 0.0);
    // The panel shows the slot's values.
    Pump();
    NuPluginParameterTable* table = plugin_->GetProductHost()->GetParameterTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->records[0]->floatValue, 0.0);
    // The slot left kept the settings of that moment.
    plugin_->Level() = 60.0;
    // A/B exchanges the current and the previous slot: from 3 with previous 0 it goes to 0 with
    // previous 3, and the second click returns to 3, where 60 was left.
    Click(Find("AH"));
    EXPECT_EQ(plugin_->GetCurrentSlot(), 0);
    EXPECT_EQ(plugin_->GetPreviousSlot(), 3);
    EXPECT_EQ(plugin_->Level(), 30.0);
    EXPECT_EQ(table->records[0]->floatValue, 30.0);
    EXPECT_EQ(slots.GetSelected(), 0);
    Click(Find("AH"));
    EXPECT_EQ(plugin_->GetCurrentSlot(), 3);
    EXPECT_EQ(plugin_->Level(), 60.0);
    EXPECT_EQ(slots.GetSelected(), 3);
}

TEST_P(EditorTest, ASteadyRepaintAllocatesNothing) {
    Open();
    const auto repaint = [this] {
        window_->Invalidate();
        system_->Update(*window_);
        system_->Drain();
    };
    // Two uncounted repaints come first, so that buffers and caches filled on first use do not
    // count. The counter is created after them and covers a single repaint.
    repaint();
    repaint();
    NuAllocationCounter counter;
    repaint();
    EXPECT_EQ(counter.GetCount(), 0);
}

// A pad step sets the parameters without telling the host's path of each:
// the panel still shows the mixed values.
TEST_P(EditorTest, APadStepShowsItsValuesInThePanel) {
    Open();
    plugin_->Level() = 40.0;
    // "B" keeps A's 40 in slot A.
    auto& slots = static_cast<NuSelector&>(Find("presets"));
    const NuRect b = slots.GetItemRect(1);
    const NuPoint o = slots.GetWindowOffset();
    // Moving to slot 1 stores 40 in slot 0 and leaves the current level at 0, so the 40 seen after
    // the pad step can only come from the mix.
    ClickAt(o.x + (b.left + b.right) / 2, o.y + (b.top + b.bottom) / 2);
    ASSERT_EQ(plugin_->GetCurrentSlot(), 1);
    Pump();
    NuPluginParameterTable* table = plugin_->GetProductHost()->GetParameterTable();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->records[0]->floatValue, 0.0);
    {
        NuKorvellAudioEffectPlugin::ABCDEditor pad(&Editor(), *plugin_);
        // What building the pad queued is done before the step.
        Pump();
        // Position (0, 0) takes slot A's values in full: the level goes from B's 0 to A's 40, and
        // after Pump the panel's record has to show it too.
        pad.SetPosition(0.0, 0.0);
        pad.Morph();
        Pump();
        EXPECT_EQ(plugin_->Level(), 40.0);
        EXPECT_EQ(table->records[0]->floatValue, 40.0);
    }
    // Runs after the pad has been destroyed at the end of its block, so anything still queued is
    // handled while the editor exists.
    Pump();
}

// While a handler waits for the plug-in's first lock (which the audio
// side may hold), the window's GUI lock is free.
TEST_P(EditorTest, NoHandlerHoldsTheWindowLockWhileItWaitsForThePlugin) {
    Open();
    // The cast is valid because Open creates a LockablePlugin, though the member is declared with
    // the base type.
    auto& plugin = static_cast<LockablePlugin&>(*plugin_);
    auto& slots = static_cast<NuSelector&>(Find("presets"));
    const NuRect c = slots.GetItemRect(2);
    const NuPoint o = slots.GetWindowOffset();
    struct Case {
        const char* name;
        std::function<void()> click;
    };
    const Case cases[] = {
        {"Panic", [&] { Click(Shown("Panic")); }},
        {"AGC", [&] { Click(Find("AGC")); }},
        {"slot C", [&] { ClickAt(o.x + (c.left + c.right) / 2, o.y + (c.top + c.bottom) / 2); }},
        {"A/B", [&] { Click(Find("AH")); }},
    };
    for (const Case& k : cases) {
        const int32_t initsBefore = plugin.TestProduct()->initCount;
        std::atomic<bool> held{false};
        NuERWLock::Counters seen{};
        // Holds the plug-in lock for 150 ms while the main thread clicks, and reads the window
        // lock's counters just before letting go, when the handler should be waiting. The main
        // thread reads seen after join, so the two accesses cannot race.
        std::thread audio([&] {
            plugin.FirstLock().Lock(kNuWaitForever);
            held = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            seen = window_->GetGUILock().GetCounters();
            plugin.FirstLock().Unlock();
        });
        // Without this wait the click could take the plug-in lock first, and the counters would
        // say nothing about a waiting handler.
        while (!held)
            std::this_thread::yield();
        k.click();
        audio.join();
        EXPECT_EQ(seen.readers + seen.writers + seen.waitingWriters, 0) << k.name;
        // A click that missed its control would leave the window lock free as well; the higher
        // set-up count shows that the handler really got through to the plug-in.
        EXPECT_GT(plugin.TestProduct()->initCount, initsBefore) << k.name << " reached the plug-in";
    }
    // Panic and AGC leave slot 0 current, "slot C" moves to 2 with 0 as the previous slot, and A/B
    // goes back to 0. Reordering the cases changes this result.
    EXPECT_EQ(plugin_->GetCurrentSlot(), 0);
}

TEST_P(EditorTest, ABBeforeAnySwitchSelectsB) {
    Open();
    Click(Find("AH"));
    // With no earlier switch there is no previous slot to return to, so A/B takes slot 1 and slot
    // 0 becomes the previous one.
    EXPECT_EQ(plugin_->GetCurrentSlot(), 1);
    EXPECT_EQ(plugin_->GetPreviousSlot(), 0);
}

TEST_P(EditorTest, HostAutomationActualisesOnlyThatParameterControl) {
    Open();
    auto* panel = plugin_->GetPluginParametersPanel();
    ASSERT_NE(panel, nullptr);
    NuControl* level = panel->FindControl(0);
    NuControl* mode = panel->FindControl(1);
    ASSERT_NE(level, nullptr);
    ASSERT_NE(mode, nullptr);
    // Both counts are taken after the editor has settled, because opening it invalidates controls
    // too. Afterwards the count of parameter 0 must rise and that of parameter 1 must stay the
    // same.
    const int32_t modeBefore = mode->GetInvalidateCount();
    const int32_t levelBefore = level->GetInvalidateCount();
    plugin_->SetParameter(0, 0.75);
    // Drops whatever SetParameter itself recorded, so the final check covers the update request
    // and the events it queues.
    host_.automation.clear();
    plugin_->OnAutomationUpdateRequest();
    Pump();
    EXPECT_GT(level->GetInvalidateCount(), levelBefore);
    EXPECT_EQ(mode->GetInvalidateCount(), modeBefore);
    EXPECT_TRUE(host_.automation.empty()) << "the host's own change is not sent back";
}

TEST_P(EditorTest, AWholeChangeLaysTheContentOutAgain) {
    Open();
    auto* panel = plugin_->GetPluginParametersPanel();
    ASSERT_NE(panel, nullptr);
    NuControl* content = panel->GetContentControl();
    ASSERT_NE(content, nullptr);
    const int32_t before = content->GetInvalidateCount();
    // What a product's rebuild of its parameter set sends through the slot.
    (*plugin_->GetPanelSlot())->RelayoutEditor();
    Pump();
    EXPECT_GT(content->GetInvalidateCount(), before);
}

TEST_P(EditorTest, AUserChangeInThePanelReachesTheHost) {
    Open();
    auto* panel = plugin_->GetPluginParametersPanel();
    ASSERT_NE(panel, nullptr);
    // Clears entries recorded while the editor opened, so element 0 below is the one caused by
    // this change.
    host_.automation.clear();
    panel->OnParameterChanged(0);
    ASSERT_FALSE(host_.automation.empty());
    EXPECT_EQ(host_.automation[0].first, 0);
    host_.automation.clear();
    panel->OnParameterChanged(57);  // no adapter holds it
    EXPECT_TRUE(host_.automation.empty());
}

TEST_P(EditorTest, TheHeaderBarColourFollowsTheStoredIndex) {
    Open();
    NuControl& column = Column();
    struct Case {
        int32_t stored;
        uint32_t expected;
    };
    // Indexes 0 and 5 are used as stored, while -1 and -200 both give 1. The last row shows that
    // any negative index is meant to act alike, not just -1.
    for (const Case& c : {Case{5, 5u}, Case{-1, 1u}, Case{0, 0u}, Case{-200, 1u}}) {
        plugin_->OnHeaderBarColor(column, c.stored);
        ASSERT_TRUE(column.HasColorSource());
        EXPECT_EQ(column.GetColorSourceIndex(), c.expected) << c.stored;
        EXPECT_EQ(column.GetColorSourceArgument(), 1);
    }
    // The control paints with the palette colour of the index.
    plugin_->OnHeaderBarColor(column, 7);
    NuBitmap target(NuSize{column.GetWidth(), column.GetHeight()}, false);
    // A known fill goes in before Paint, so the pixel compared at the centre has to come from the
    // column's own painting and not from whatever the bitmap held.
    target.Fill(NuColor{255, 0, 255, 0});
    NuDrawerToNuBitmap drawer(&target);
    column.Paint(drawer);
    NuColor expected;
    column.GetStdColor(expected, 7);
    EXPECT_EQ(target.GetRow(column.GetHeight() / 2)[column.GetWidth() / 2], expected.ToPixel());
}

TEST_P(EditorTest, AnUnwritableConfigurationStillGivesTheHeader) {
    // A folder where the configuration file should be: neither readable nor
    // writable as a file.
    NuFile::CreatePath(NuAudioPlugin::GetPluginConfigurationPath());
    // The folder must be in place before the editor is built, so that building the header meets
    // the unusable path; the exchange address then stays at its default.
    Open();
    EXPECT_NE(NuFindControlDeep(Editor(), "paste"), nullptr);
    EXPECT_NE(Descriptor("settings"), nullptr);
    EXPECT_EQ(plugin_->GetPresetManager().GetExchangeAddress(), NuString());
}

TEST_P(EditorTest, TheTitleCarriesTheProductAndVersion) {
    Open();
    auto* editor = dynamic_cast<NuAudioPlugin::NuEditor*>(&Editor());
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor->GetCaptionContent(), nullptr);
    EXPECT_NE(editor->GetCaptionContent()->GetSTML(), nullptr);
    EXPECT_EQ(NuToStdString(Editor().GetCaption()), GetParam() ? "TonalignLinearPhase" : "TonalignLinearPhaseMini");
}

TEST_P(EditorTest, ClosingTheEditorForgetsEveryControl) {
    Open();
    // From here on window_ refers to a window that is gone. The rest of the test uses Pump, which
    // does not touch window_, and must not click or paint through it.
    plugin_->DestroyEditor();
    EXPECT_EQ(plugin_->GetPluginParametersPanel(), nullptr);
    EXPECT_EQ(plugin_->GetBypassButton(), nullptr);
    EXPECT_EQ(plugin_->GetProgramSelector(), nullptr);
    EXPECT_EQ(plugin_->GetUpsamplingControl(), nullptr);
    EXPECT_EQ(plugin_->GetChannelModeButton(), nullptr);
    // Host automation after the editor went reaches nothing of it.
    plugin_->SetParameter(0, 0.25);
    // The plug-in outlives its editor, so an update request and the events it queues must cope
    // with the controls having been dropped.
    plugin_->OnAutomationUpdateRequest();
    Pump();
    // And a new editor is built complete again.
    ASSERT_TRUE(plugin_->CreateEditor());
    // Called after CreateEditor, as it works on the editor just made. No host frame is involved
    // this time; the check is on the control tree alone.
    plugin_->PrepareEditor();
    EXPECT_NE(NuFindControlDeep(Editor(), "MainPluginParameters"), nullptr);
    EXPECT_NE(plugin_->GetProgramSelector(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Editions, EditorTest, ::testing::Values(true, false), NuEditionTestName);

}  // namespace

namespace {

// The wrapper sets the window system up with the textured style that
// "Style.cfg" in the module's data folder configures.
class StyleSetUp : public NuEffectTest {
protected:
    void SetUp() override {
        NuEffectTest::SetUp();
        // The current module instance is global, so it is remembered here and put back in
        // TearDown. The new module is named and made current before the global resources are
        // loaded and the plug-in is built.
        previous_ = NuGetModuleInstance();
        module_ = std::make_unique<NuWindowsModule>();
        module_->SetName(NuString("TonalignMini"));
        NuSetModuleInstance(module_.get());
        NuLoadGlobalResources();
        plugin_ = std::make_unique<NuTestKorvellPlugin>(ReducedEdition());
    }
    void TearDown() override {
        // The plug-in goes while its module still exists, then the module, and last the earlier
        // instance is restored so that later tests do not see the deleted one.
        plugin_.reset();
        // The module deletes the window system it made.
        module_.reset();
        NuSetModuleInstance(previous_);
        NuEffectTest::TearDown();
    }
    NuString StyleFile() { return NuFile::CombinePath(module_->GetDataPathCopy(), NuString("Style.cfg")); }
    // Has to run before InitializeNuWindows, which is when the style is configured. The binary
    // mode writes the bytes unchanged, including those that form no valid document.
    void WriteStyleFile(const std::string& bytes) {
        std::FILE* file = NuFileSystem::OpenFile(StyleFile(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    // What the window system's style was configured with.
    NuXMLItem Configured() {
        // Lets the style save itself into a fresh item, so tests see the values in use and not the
        // file's text. With no window system, or a style of another type, the item comes back
        // without attributes and the comparisons fail.
        NuXMLItem saved(NuString("StyleConfiguration"));
        auto* style = NuGetWindows() != nullptr ? dynamic_cast<NuTexturedStyle*>(NuGetWindows()->GetDefaultStyle())
                                                : nullptr;
        if (style != nullptr)
            style->SaveConfiguration(saved);
        return saved;
    }
    static std::string Attribute(const NuXMLItem& item, const char* name) {
        return NuToStdString(item.GetAttribute(NuString(name), NuString()));
    }

    textured_test::SystemFonts fonts_;
    NuModule* previous_ = nullptr;
    std::unique_ptr<NuWindowsModule> module_;
    std::unique_ptr<NuTestKorvellPlugin> plugin_;
};

// Each case in a fresh module: a module that goes releases the fonts.
void ExpectDefaultLight(NuKorvellAudioEffectPlugin& plugin, const NuXMLItem& saved) {
    (void)plugin;
    EXPECT_EQ(NuToStdString(saved.GetAttribute(NuString("Style"), NuString())), "Default");
    // Expected values of the attributes maincolor0 to maincolor3; the loop appends the index to
    // the name, so the array order is the attribute order.
    const char* const colours[4] = {"F9A002B6", "F9A002FF", "E7DE81DC", "2CE312FF"};
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(NuToStdString(saved.GetAttribute(NuString::Concat(NuString("maincolor"), NuString::FromInteger(i)),
                                                   NuString())),
                  colours[i])
            << i;
}

TEST_F(StyleSetUp, WithoutAFileTheStyleIsTheDefaultLight) {
    ASSERT_TRUE(plugin_->InitializeNuWindows());
    ASSERT_NE(NuGetWindows(), nullptr);
    ExpectDefaultLight(*plugin_, Configured());
    // A second call finds the window system and makes no other.
    NuWindows* made = NuGetWindows();
    EXPECT_TRUE(plugin_->InitializeNuWindows());
    // Comparing the pointers shows that the second call kept the window system; a true result
    // alone would not tell.
    EXPECT_EQ(NuGetWindows(), made);
}

TEST_F(StyleSetUp, AFileThatIsNoDocumentGivesTheDefaultLight) {
    // Content that cannot be parsed must neither fail the set-up nor leave a half-configured
    // style: the same defaults are expected as with no file.
    WriteStyleFile("\x01\x02 not a document <<");
    ASSERT_TRUE(plugin_->InitializeNuWindows());
    ExpectDefaultLight(*plugin_, Configured());
}

TEST_F(StyleSetUp, ASavedConfigurationIsWhatTheStyleLoads) {
    // maincolor0 is the one colour here that differs from the defaults (10203040 against
    // F9A002B6), so finding it in the style proves that the file was loaded.
    WriteStyleFile("<StyleConfiguration Style=\"Default (light)\" maincolor0=\"10203040\" maincolor1=\"F9A002FF\" "
                   "maincolor2=\"E7DE81DC\" maincolor3=\"2CE312FF\"/>");
    ASSERT_TRUE(plugin_->InitializeNuWindows());
    EXPECT_EQ(Attribute(Configured(), "maincolor0"), "10203040");
}

}  // namespace

// The Presets button's direct action: a Ctrl-click loads a random preset,
// a plain click opens a new preset window in place of the kept one.
#include "tests/ui/presets/bar/preset_bar_fixture.h"


using namespace presets_test;

namespace {

// The shared generator's step, as the draws see it: bits 16 to 31 of the
// new state.
class SeededDraws {
public:
    // The source captures this object by address, so it must stay alive and in place while
    // installed. Each draw first advances the state and then returns its upper half: seed 0 gives
    // the state 2531011 and the draw 38.
    explicit SeededDraws(uint32_t seed) : state_(seed) {
        NuSetPresetDrawSource([this] {
            state_ = state_ * 214013u + 2531011u;
            return state_ >> 16;
        });
    }
    // Removes the source before the state it refers to disappears.
    ~SeededDraws() { NuSetPresetDrawSource(nullptr); }
    // The same step without changing any object, so a test can work out the first draw in advance.
    // Unsigned arithmetic wraps at 32 bits, as in the source above.
    static uint32_t Next(uint32_t state) { return state * 214013u + 2531011u; }

private:
    // Holds the state after the latest draw, or the seed before the first one.
    uint32_t state_;
};

const std::vector<std::string> kFive{"11", "12", "13", "14", "15"};


}  // namespace

TEST_F(BarTest, CtrlHeldAtHandlerTimeLoadsADrawnPresetAndLeavesTheOpenWindowAlone) {
    TestTypeInstance instance;
    Write(instance, kFive);
    // Writing the collection stores each value through the object and leaves it at 15. Setting 1,
    // which no preset carries, makes each later load visible.
    instance.SetValue(1);
    ShowBar(instance, true, false);
    Click("presetbutton");
    NuObject* open = instance.manager.GetKeptWindow();
    ASSERT_TRUE(Exists(open));
    EXPECT_TRUE(static_cast<NuWindow*>(open)->IsShown());

    // Seeds whose draws land on different presets, the last past 65535 / 2.
    for (uint32_t seed : {0u, 1u, 77u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(seed);
        SeededDraws draws(seed);
        // The draw is reduced by the number of presets. Seed 0 draws 38, which leaves 3 and so the
        // preset 14; seed 1 draws 41, which leaves 1 and so the preset 12.
        const auto index = static_cast<int32_t>((SeededDraws::Next(seed) >> 16) % 5);
        Click("presetbutton", NuSystemEvent::kControl);
        EXPECT_EQ(instance.GetValue(), 11 + index);
        EXPECT_EQ(instance.manager.GetCurrentPresetIndex(), index);
        EXPECT_EQ(instance.manager.GetKeptWindow(), open) << "no window made or deleted";
        EXPECT_TRUE(Exists(open));
        EXPECT_TRUE(static_cast<NuWindow*>(open)->IsShown());
    }
}

// The empty entry stands for a missing file, since nothing is written after the removal; the
// others are files that cannot be read as a collection.
TEST_F(BarTest, ACtrlClickOnAnUnreadableCollectionDoesNothing) {
    for (const char* bytes : {"", "not xml", "<r><preset name=\"a\""}) {
        SCOPED_TRACE(bytes);
        TestTypeInstance instance;
        Remove(instance);
        if (*bytes != 0)
            WriteRaw(instance, bytes);
        instance.SetValue(1);
        // The value 1 and the index 3 are markers: a load or a reset of the index would change
        // them.
        instance.manager.SetCurrentPresetIndex(3);
        ShowBar(instance, true, false);
        SeededDraws draws(5);
        Click("presetbutton", NuSystemEvent::kControl);
        EXPECT_EQ(instance.GetValue(), 1);
        EXPECT_EQ(instance.manager.GetCurrentPresetIndex(), 3);
        EXPECT_EQ(instance.manager.GetKeptWindow(), nullptr);
        owner.reset();
    }
}

TEST_F(BarTest, EveryPlainClickBuildsANewWindowAndDeletesTheOldOneOnlyAfterwards) {
    TestTypeInstance instance;
    Write(instance, kFive);
    ShowBar(instance, true, false);
    // The exchange check runs inside each construction: the kept window
    // must still be there then.
    std::vector<NuObject*> keptDuringConstruction;
    // With an address set, each new preset window calls the exchange function, which gives the
    // test a look at the manager in the middle of construction.
    instance.manager.SetExchangeAddress(S("http://x"));
    NuPresetWindowBase::SetExchangeFunction([&](NuPresetManagerBase& m, const NuString&, NuControl*) {
        keptDuringConstruction.push_back(m.GetKeptWindow());
        EXPECT_TRUE(m.GetKeptWindow() == nullptr || Exists(m.GetKeptWindow()));
        return 0;
    });
    Click("presetbutton");
    NuObject* first = instance.manager.GetKeptWindow();
    ASSERT_TRUE(Exists(first));
    EXPECT_TRUE(static_cast<NuWindow*>(first)->IsShown());
    EXPECT_EQ(static_cast<NuWindow*>(first)->GetOwnerWindow(), owner.get()) << "owned by the bar's window";
    Click("presetbutton");
    NuObject* second = instance.manager.GetKeptWindow();
    // The old window is still alive while the new one is built, so the two addresses cannot
    // coincide.
    EXPECT_NE(second, first);
    EXPECT_FALSE(Exists(first));
    ASSERT_TRUE(Exists(second));
    EXPECT_TRUE(static_cast<NuWindow*>(second)->IsShown());
    // Records one check for each construction: nothing was kept at the first, and the first window
    // was still kept at the second.
    EXPECT_EQ(keptDuringConstruction, (std::vector<NuObject*>{nullptr, first}));
}

TEST_F(BarTest, AConstructionThatThrowsKeepsTheWindowThatWasThere) {
    TestTypeInstance instance;
    Write(instance, kFive);
    ShowBar(instance, true, false);
    Click("presetbutton");
    NuObject* first = instance.manager.GetKeptWindow();
    ASSERT_TRUE(Exists(first));
    // Listing the presets needs the edited object.
    instance.manager.SetOwner(nullptr);
    // The construction fails inside this click. The exception must not leave the click's handling,
    // and the kept window may be replaced only after a successful construction.
    Click("presetbutton");
    EXPECT_EQ(instance.manager.GetKeptWindow(), first);
    EXPECT_TRUE(Exists(first));
    EXPECT_TRUE(static_cast<NuWindow*>(first)->IsShown());
    EXPECT_EQ(NuGetWindows()->GetWindowCount(), 2) << "the owner and the kept window";
    // Gives the manager its edited object back before the instance and the kept window are taken
    // down.
    instance.manager.SetOwner(&instance.edited);
}

TEST_F(BarTest, AWindowTheManagerDoesNotOwnIsOnlyForgotten) {
    TestTypeInstance instance;
    Write(instance, kFive);
    ShowBar(instance, true, false);
    // From here on the manager only remembers the window. The test must delete each one itself,
    // which the two unique pointers do.
    instance.manager.SetOwnsWindow(false);
    Click("presetbutton");
    std::unique_ptr<NuWindow> first(static_cast<NuWindow*>(instance.manager.GetKeptWindow()));
    Click("presetbutton");
    EXPECT_NE(instance.manager.GetKeptWindow(), first.get());
    EXPECT_TRUE(Exists(first.get()));
    std::unique_ptr<NuWindow> second(static_cast<NuWindow*>(instance.manager.GetKeptWindow()));
    // The manager must drop its reference first, because the locals are destroyed before the
    // instance and the second window would leave it with a stale address.
    instance.manager.KeepWindow(nullptr);
}

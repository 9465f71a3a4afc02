// The modal script drives real modal loops: clicks, keys with modifiers,
// nested windows, and the watchdog that ends a loop the script left open.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "core/content_data.h"
#include "tests/support/dialog_windows.h"
#include "tests/support/modal_script.h"
#include "tests/ui/controls/textured_fixture.h"
#include "ui/controls/button.h"
#include "ui/window/layout.h"
#include "ui/window/window.h"

namespace {

// A window with "Yes" (3) and "No" (4) buttons, No the default.
class Chooser : public NuWindow {
public:
    explicit Chooser(const char* caption) : NuWindow(nullptr, NuString("chooser")) {
        NuWindow::Create(*this, nullptr, NuString(caption), 0, 0, 0, 200, 80);
        GetFlags().autoSaveState = false;
        auto* row = new NuLayoutBottom(this);
        yes = NuButton::NuButtonStandard(this, NuString("yes"), 3);
        no = NuButton::NuButtonStandard(this, NuString("no"), 4);
        row->AddControl(yes);
        row->AddControl(no);
        no->SetDefault();
        NuWindow::SetFocus(*no);
    }
    NuButton* yes;
    NuButton* no;
};

class ModalScript : public ::testing::Test {
protected:
    void SetUp() override {
        if (!windows.IsAvailable())
            GTEST_SKIP() << "the system makes no windows here (no display)";
    }
    textured_test::SystemFonts fonts;
    NuDialogTestWindows windows{textured_test::MakeDefaultStyle()};
};

}  // namespace

TEST_F(ModalScript, AClickOrAKeyEndsTheLoopWithTheButtonsValue) {
    struct Case {
        const char* what;
        void (*script)(NuModalScript&);
        int32_t result;
    };
    const Case cases[] = {
        {"click Yes", [](NuModalScript& s) { s.Click(NuString("Pick"), NuString("yes")); }, 3},
        {"Enter on the default", [](NuModalScript& s) { s.Key(NuString("Pick"), NuModalScript::kEnter); }, 4},
        {"Shift+Tab, then Enter", [](NuModalScript& s) {
             s.Key(NuString("Pick"), NuModalScript::kTab, 0x40).Key(NuString("Pick"), NuModalScript::kEnter);
         }, 3},
        {"a forced end", [](NuModalScript& s) { s.End(NuString("chooser"), 7); }, 7},
    };
    for (const Case& c : cases) {
        Chooser window("Pick");
        NuModalScript script;
        c.script(script);
        EXPECT_EQ(window.ShowModal(nullptr), c.result) << c.what;
        EXPECT_TRUE(script.IsDone()) << c.what;
        ASSERT_EQ(script.GetLoopWindows().size(), 1u);
        EXPECT_EQ(script.GetLoopWindows()[0], NuString("Pick"));
    }
}

TEST_F(ModalScript, StepsWaitForTheWindowTheyNameInANestedLoop) {
    Chooser outer("Outer");
    Chooser inner("Inner");
    int32_t innerResult = -1;
    struct Context {
        Chooser* inner;
        int32_t* result;
    } context{&inner, &innerResult};
    NuModalScript script;
    script.Call(NuString("Outer"), [](NuWindow&, void* p) {
        auto* c = static_cast<Context*>(p);
        *c->result = c->inner->ShowModal(nullptr);
    }, &context);
    script.Click(NuString("Inner"), NuString("yes"));
    script.Click(NuString("Outer"), NuString("no"));
    EXPECT_EQ(outer.ShowModal(nullptr), 4);
    EXPECT_EQ(innerResult, 3);
    EXPECT_TRUE(script.IsDone());
}

TEST_F(ModalScript, TheWatchdogEndsALoopTheScriptLeftOpen) {
    Chooser window("Forgotten");
    NuModalScript script;
    script.SetExpectWatchdog(true);
    EXPECT_EQ(window.ShowModal(nullptr), 0);
    EXPECT_EQ(script.GetWatchdogCount(), 1);
}

TEST_F(ModalScript, AnOpenLoopFailsTheTest) {
    EXPECT_NONFATAL_FAILURE(
        {
            Chooser window("Forgotten");
            NuModalScript script;
            window.ShowModal(nullptr);
        },
        "watchdog");
    EXPECT_NONFATAL_FAILURE(
        {
            NuModalScript script;
            script.Click(NuString("Never"), NuString("yes"));
        },
        "left 1 steps");
}

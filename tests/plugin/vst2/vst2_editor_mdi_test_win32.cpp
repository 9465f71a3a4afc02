#include "plugin/audio_plugin_editor.h"
#include "tests/plugin/vst2/vst2_stand_in.h"
#include "ui/window/native_window.h"

// Last: its macros rename framework members (GetObject).
#include <windows.h>

using namespace Vst2;

namespace {

SIZE OuterSize(HWND window) {
    RECT area{};
    GetWindowRect(window, &area);
    return SIZE{area.right - area.left, area.bottom - area.top};
}

}  // namespace

class Vst2EditorMDITest : public NuVst2AdapterTest {};

TEST_F(Vst2EditorMDITest, ARefusingMDIHostGetsItsContainerResized) {
    HWND frame = nullptr;
    try {
        frame = static_cast<HWND>(NuNativeWindow::CreateFrame(NuString("MDI host"), 900, 700));
    } catch (const NuException&) {
    }
    if (frame == nullptr)
        GTEST_SKIP() << "no display for host windows (run under Xvfb)";
    CLIENTCREATESTRUCT client{};
    HWND mdiClient = CreateWindowExW(0, L"MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 800,
                                     600, frame, nullptr, GetModuleHandleW(nullptr), &client);
    ASSERT_NE(mdiClient, nullptr);
    HWND container = CreateWindowExW(0, L"STATIC", nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, 0, 0, 100, 100,
                                     mdiClient, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(container, nullptr);
    const SIZE clientBefore = OuterSize(mdiClient);

    auto* plugin = new NuVst2StandIn();
    plugin->SetEditorSize(300, 200);
    NuAudioPluginVSTAdapter* adapter = Make(plugin);
    AEffect* effect = adapter->getAeffect();
    ASSERT_EQ(Dispatch(effect, effEditOpen, 0, 0, container), 1);
    host.sizeWindowAnswer = 0;
    EXPECT_TRUE(adapter->ChangeEditorSize(640, 480));
    EXPECT_EQ(host.CountOf(audioMasterSizeWindow), 1);
    const SIZE resized = OuterSize(container);
    EXPECT_EQ(resized.cx, 641);
    EXPECT_EQ(resized.cy, 481);
    EXPECT_EQ(OuterSize(mdiClient).cx, clientBefore.cx);
    Dispatch(effect, effEditClose);
    Close(adapter);
    NuNativeWindow::DestroyFrame(frame);
}

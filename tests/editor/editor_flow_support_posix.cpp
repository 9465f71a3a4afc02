/*
 * Simulates a file drop by handing the paths to the headless window system, then posting a drop
 * message.
 */
#include "tests/support/dialog_windows_posix.cpp"

#include "tests/editor/editor_flow_fixture.h"
#include "ui/window/message_loops.h"
#include "ui/window/window.h"
#include "ui/window/window_system_headless.h"

namespace nu_editor_flow {

void PostDroppedFiles(NuWindow& window, const std::vector<NuString>& paths) {
    auto* headless = dynamic_cast<NuWindowSystemHeadless*>(NuWindowSystem::GetInstalled());
    // A failed assertion returns from this helper only; the calling test runs on with nothing
    // posted.
    ASSERT_NE(headless, nullptr);
    headless->SetDroppedFiles(paths);
    constexpr uint32_t kDropFiles = 563;
    headless->Post(window.GetNativeHandle(), kDropFiles, 1, 0);
}

}  // namespace nu_editor_flow

#include "tests/support/dialog_windows_win32.cpp"

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstring>

#include "tests/editor/editor_flow_fixture.h"
#include "ui/window/window.h"

namespace nu_editor_flow {

// The drop handle as the shell makes it: the header, then the wide names,
// each ended by a zero, and one more zero. DragFinish frees it.
void PostDroppedFiles(NuWindow& window, const std::vector<NuString>& paths) {
    size_t units = 1;
    for (const NuString& path : paths)
        units += static_cast<size_t>(path.GetLength()) + 1;
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + units * sizeof(wchar_t));
    ASSERT_NE(memory, nullptr);
    auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
    header->pFiles = sizeof(DROPFILES);
    header->fWide = TRUE;
    auto* names = reinterpret_cast<wchar_t*>(reinterpret_cast<char*>(header) + sizeof(DROPFILES));
    for (const NuString& path : paths) {
        for (int32_t i = 0; i < path.GetLength(); ++i)
            *names++ = static_cast<wchar_t>(path.GetChar(i));
        *names++ = 0;
    }
    GlobalUnlock(memory);
    const BOOL posted = PostMessageW(static_cast<HWND>(window.GetNativeHandle()), WM_DROPFILES,
                                     reinterpret_cast<WPARAM>(memory), 0);
    if (!posted)
        GlobalFree(memory);
    EXPECT_TRUE(posted);
}

}  // namespace nu_editor_flow

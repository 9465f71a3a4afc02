/*
 * Loads plug-in libraries and gives an editor a real host window, with its messages run on the
 * calling thread. Windows queues messages per thread, so the thread that made the windows has to
 * make these calls too. RunEditorTicks and RunEditorMessages take one message at a time and
 * measure a paint before dispatching it, while PumpEditorParent dispatches without recording.
 */
#include <string>
#include <windows.h>

#include <vector>

#include "host_platform.h"

namespace {

std::wstring Widen(const std::string& text) {
    // With -1 the length includes the closing zero, 4 for "abc", and pop_back takes it off again.
    // A failed conversion gives 0 and so an empty string.
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    std::wstring wide(n > 0 ? static_cast<size_t>(n) : 0u, L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, &wide[0], n);
    if (!wide.empty())
        wide.pop_back();
    return wide;
}

const wchar_t kParentClass[] = L"Vst2HostEditorParent";

// Where the region can't be read, the rectangle count stays 0, which CheckEditorIdle reports as
// not being one rectangle.
EditorPaint PaintOf(HWND window, int ticks) {
    EditorPaint paint;
    paint.afterTicks = ticks;
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    if (region == nullptr)
        return paint;
    // FALSE keeps this look from erasing the background, which is left to the window's own paint.
    if (GetUpdateRgn(window, region, FALSE) != ERROR) {
        RECT box{};
        GetRgnBox(region, &box);
        paint.left = box.left;
        paint.top = box.top;
        paint.right = box.right;
        paint.bottom = box.bottom;
        // Asked without a buffer, GetRegionData answers the size it needs; the second call fills
        // that many bytes.
        const DWORD bytes = GetRegionData(region, 0, nullptr);
        std::vector<unsigned char> data(bytes);
        if (bytes != 0 && GetRegionData(region, bytes, reinterpret_cast<RGNDATA*>(data.data())) == bytes)
            paint.rectangles = static_cast<int>(reinterpret_cast<RGNDATA*>(data.data())->rdh.nCount);
    }
    DeleteObject(region);
    return paint;
}

// Runs one waiting message (false: none waited); counts timer messages and
// records paints of the windows inside the host window.
bool RunOneMessage(HWND host, int& ticks, std::vector<EditorPaint>& paints) {
    MSG message;
    // The null window takes messages for all windows of this thread, so the host window's own are
    // dispatched as well, though not recorded.
    if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        return false;
    // IsChild also holds for deeper descendants, so an editor's nested windows count.
    const bool inside = message.hwnd != nullptr && message.hwnd != host && IsChild(host, message.hwnd);
    if (inside && message.message == WM_TIMER)
        ++ticks;
    // The update region is still whole before the window's own paint runs.
    if (inside && message.message == WM_PAINT)
        paints.push_back(PaintOf(message.hwnd, ticks));
    TranslateMessage(&message);
    DispatchMessageW(&message);
    return true;
}

}  // namespace

void* LoadPluginLibrary(const std::string& path, std::string& error) {
    HMODULE library = LoadLibraryW(Widen(path).c_str());
    if (library == nullptr)
        error = "LoadLibrary failed with error " + std::to_string(GetLastError());
    return reinterpret_cast<void*>(library);
}

void* FindPluginSymbol(void* library, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void UnloadPluginLibrary(void* library) {
    if (library != nullptr)
        FreeLibrary(static_cast<HMODULE>(library));
}

bool PluginsOfferEditors() { return true; }

void* CreateEditorParent(int width, int height, const char* title) {
    // A class name can be registered only once at a time, so later windows reuse it. After a
    // failure the flag stays false and the next call tries again.
    static bool registered = false;
    if (!registered) {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kParentClass;
        registered = RegisterClassW(&windowClass) != 0;
    }
    // The caption names the host tool (plain ASCII).
    std::wstring caption;
    // The step through unsigned char keeps a byte above 127 from being widened as a negative
    // number; a null title gives an empty caption.
    for (const char* c = title; c != nullptr && *c != 0; ++c)
        caption.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*c)));
    // These are outer sizes with frame and caption, unlike those of ResizeEditorParent, which are
    // client sizes.
    HWND window = CreateWindowExW(0, kParentClass, caption.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, CW_USEDEFAULT,
                                  CW_USEDEFAULT, width, height, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    return reinterpret_cast<void*>(window);
}

void PumpEditorParent() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

int RunEditorTicks(void* parent, int ticks, int limitMs, std::vector<EditorPaint>& paints) {
    HWND host = static_cast<HWND>(parent);
    int seen = 0;
    const DWORD start = GetTickCount();
    // The unsigned difference survives the wrap of GetTickCount: from 0xFFFFFFF0 to 0x10 is 32 ms.
    // With no message waiting, the loop sleeps up to 10 ms and then tests the limit again.
    while (seen < ticks && static_cast<int>(GetTickCount() - start) < limitMs)
        if (!RunOneMessage(host, seen, paints))
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    return seen;
}

// Uses up the whole time even when nothing arrives; the ticks given to its paints start from 0 at
// each call.
void RunEditorMessages(void* parent, int milliseconds, std::vector<EditorPaint>& paints) {
    HWND host = static_cast<HWND>(parent);
    int ticks = 0;
    const DWORD start = GetTickCount();
    while (static_cast<int>(GetTickCount() - start) < milliseconds)
        if (!RunOneMessage(host, ticks, paints))
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
}

void ResizeEditorParent(void* parent, int width, int height) {
    HWND host = static_cast<HWND>(parent);
    RECT frame{0, 0, width, height};
    // The frame grows outwards from the client rectangle, so left and top can turn negative and
    // the size is a difference: -8 to 408 is 416 wide.
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(host, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(host, GWL_EXSTYLE)));
    SetWindowPos(host, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void DestroyEditorParent(void* parent) {
    if (parent != nullptr)
        DestroyWindow(static_cast<HWND>(parent));
    // Runs what the destruction left in the queue, so that it doesn't reach a later check.
    PumpEditorParent();
}

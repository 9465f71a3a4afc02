#include <windows.h>

#include "host_platform.h"

namespace {

std::wstring Widen(const std::string& text) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    std::wstring wide(n > 0 ? static_cast<size_t>(n) : 0u, L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, &wide[0], n);
    if (!wide.empty())
        wide.pop_back();
    return wide;
}

const wchar_t kParentClass[] = L"Vst2HostEditorParent";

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

void* CreateEditorParent(int width, int height) {
    static bool registered = false;
    if (!registered) {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kParentClass;
        registered = RegisterClassW(&windowClass) != 0;
    }
    HWND window = CreateWindowExW(0, kParentClass, L"vst2host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CW_USEDEFAULT,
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

void DestroyEditorParent(void* parent) {
    if (parent != nullptr)
        DestroyWindow(static_cast<HWND>(parent));
    PumpEditorParent();
}

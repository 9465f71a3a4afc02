// Two copies of one plug-in library in one host: each registers a window
// class of its own, and each copy's editor window reaches that copy's
// window procedure.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "core/file.h"
#include "core/module.h"
#include "plugin/vst2/vst2_interface.h"

namespace {

// Copies the text unit by unit and turns slashes into backslashes, so C:/a/b becomes C:\a\b for
// the Windows calls.
std::wstring Wide(const NuString& text) {
    std::wstring wide;
    for (int32_t i = 0; i < text.GetLength(); ++i)
        wide += static_cast<wchar_t>(text.GetChar(i) == u'/' ? u'\\' : text.GetChar(i));
    return wide;
}

// Climbs one folder from the program's own for each leading "../" and appends the rest. The result
// is the file that both copies are made from.
std::wstring TestLibraryPath() {
    NuString folder = NuFile::ExtractDirectory(NuGetLibraryFileName(NuGetMainProgramHandle()));
    std::string relative = NU_TEST_LIBRARY_FOLDER;
    while (relative.compare(0, 3, "../") == 0) {
        folder = NuFile::ExtractDirectory(folder);
        relative.erase(0, 3);
    }
    if (relative != "." && !relative.empty())
        folder = NuFile::CombinePath(folder, NuString::FromNarrow(relative.c_str()));
    return Wide(NuFile::CombinePath(folder, NuString("TonalignTest.dll")));
}

Vst2::VstIntPtr HostCallback(Vst2::AEffect*, Vst2::VstInt32 opcode, Vst2::VstInt32, Vst2::VstIntPtr, void*, float) {
    return opcode == Vst2::audioMasterVersion ? 2400 : 0;
}

std::wstring ClassOf(HWND hwnd) {
    // A failed call, such as one for a null window after an Open that stopped early, leaves the
    // zeroed buffer and so gives an empty name.
    wchar_t name[256] = {};
    GetClassNameW(hwnd, name, 256);
    return name;
}

// Accepts "NuWindow" followed by sixteen upper-case hex digits, 8 + 16 = 24 characters.
// "NuWindow00007FF6A1B20000" passes; the same name with a lower-case digit does not.
bool IsFrameworkClassName(const std::wstring& name) {
    if (name.size() != 24 || name.compare(0, 8, L"NuWindow") != 0)
        return false;
    for (size_t i = 8; i < name.size(); ++i)
        if (!((name[i] >= L'0' && name[i] <= L'9') || (name[i] >= L'A' && name[i] <= L'F')))
            return false;
    return true;
}

// The module that holds the code at an address.
HMODULE ModuleAt(const void* address) {
    HMODULE module = nullptr;
    // Without the unchanged-refcount flag each lookup would add a reference, and FreeLibrary in
    // Close would no longer unload the copy.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       static_cast<LPCWSTR>(address), &module);
    return module;
}

// One loaded copy with an editor open in a host window of its own.
struct Copy {
    // Open fills the fields from top to bottom, and those it did not reach stay null, so Close can
    // tell what there is to undo.
    std::wstring path;
    HMODULE library = nullptr;
    Vst2::AEffect* effect = nullptr;
    HWND frame = nullptr;
    HWND editor = nullptr;

    Vst2::VstIntPtr Dispatch(Vst2::VstInt32 opcode, void* ptr = nullptr) {
        return effect->dispatcher(effect, opcode, 0, 0, ptr, 0.0f);
    }
    // A failing ASSERT returns from Open only, not from the test, so the caller has to ask
    // HasFatalFailure before it goes on.
    void Open(const std::wstring& source, const std::wstring& name) {
        wchar_t folder[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, folder);
        // Windows answers a second load of the same path with the module already loaded, so each
        // copy needs a file of its own. The process id keeps programs running at the same time
        // from sharing one.
        path = std::wstring(folder) + name + std::to_wstring(GetCurrentProcessId()) + L".dll";
        ASSERT_TRUE(CopyFileW(source.c_str(), path.c_str(), FALSE)) << GetLastError();
        library = LoadLibraryW(path.c_str());
        ASSERT_NE(library, nullptr) << GetLastError();
        auto entry =
            reinterpret_cast<Vst2::MainProc>(reinterpret_cast<void*>(GetProcAddress(library, "VSTPluginMain")));
        ASSERT_NE(entry, nullptr);
        effect = entry(&HostCallback);
        ASSERT_NE(effect, nullptr);
        Dispatch(Vst2::effOpen);
        frame = CreateWindowExW(0, L"STATIC", L"host", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 900, 700, nullptr,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(frame, nullptr);
        ASSERT_EQ(Dispatch(Vst2::effEditOpen, frame), 1);
        // The dispatcher does not hand back the editor window. It is found as the first child of
        // the frame, which has no children before the editor opens.
        editor = GetWindow(frame, GW_CHILD);
        ASSERT_NE(editor, nullptr);
    }
    // Takes things down in order: editor, effect, waiting messages, frame, library, file. The
    // library has to outlive its windows, whose procedure is code inside it, and Windows does not
    // delete a DLL file that is still loaded.
    void Close() {
        if (effect != nullptr) {
            if (editor != nullptr)
                Dispatch(Vst2::effEditClose);
            Dispatch(Vst2::effClose);
            effect = nullptr;
        }
        MSG message;
        // Messages still queued for this thread are dispatched while the library is loaded, so
        // none can reach a procedure that is gone.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        if (frame != nullptr)
            DestroyWindow(frame);
        frame = nullptr;
        if (library != nullptr)
            FreeLibrary(library);
        library = nullptr;
        if (!path.empty())
            DeleteFileW(path.c_str());
    }
};

TEST(LibraryCopies, EachCopyHasItsOwnWindowClassAndProcedure) {
    const std::wstring source = TestLibraryPath();
    Copy copies[2];
    copies[0].Open(source, L"TonalignCopyA");
    if (!HasFatalFailure())
        copies[1].Open(source, L"TonalignCopyB");
    if (!HasFatalFailure()) {
        EXPECT_NE(copies[0].library, copies[1].library);
        const std::wstring first = ClassOf(copies[0].editor);
        const std::wstring second = ClassOf(copies[1].editor);
        EXPECT_TRUE(IsFrameworkClassName(first)) << std::string(first.begin(), first.end());
        EXPECT_TRUE(IsFrameworkClassName(second)) << std::string(second.begin(), second.end());
        EXPECT_NE(first, second);
        for (Copy& copy : copies) {
            // The wide call can matter here: asked through the other character set, Windows may
            // answer a special handle instead of the procedure's address, and ModuleAt needs the
            // address.
            const auto procedure = reinterpret_cast<const void*>(GetWindowLongPtrW(copy.editor, GWLP_WNDPROC));
            EXPECT_EQ(ModuleAt(procedure), copy.library) << "the window reaches its own copy's procedure";
            // The framework's answer, not the default procedure's.
            EXPECT_EQ(SendMessageW(copy.editor, WM_ERASEBKGND, 0, 0), 1);
        }
    }
    // The names are read before Close, because the windows they come from do not survive it.
    const std::wstring names[2] = {ClassOf(copies[0].editor), ClassOf(copies[1].editor)};
    for (Copy& copy : copies)
        copy.Close();
    // Unloaded copies leave no class behind whose procedure is gone.
    for (const std::wstring& name : names) {
        WNDCLASSEXW info{};
        // GetClassInfoExW expects its size to be set beforehand; a failure for that reason would
        // look the same as a missing class.
        info.cbSize = sizeof(info);
        EXPECT_FALSE(GetClassInfoExW(GetModuleHandleW(nullptr), name.c_str(), &info));
    }
}

}  // namespace

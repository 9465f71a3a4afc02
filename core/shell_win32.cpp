#include <windows.h>
#include <shellapi.h>

#include <string>

#include "core/native_path_win32.h"
#include "core/shell.h"

namespace {

bool IsLocalPath(const NuString& path) {
    if (path.GetLength() >= 2 && path.GetChar(1) == u':')
        return true;
    return path.GetLength() >= 2 && (path.GetChar(0) == u'/' || path.GetChar(0) == u'\\') &&
           (path.GetChar(1) == u'/' || path.GetChar(1) == u'\\');
}

class SystemShell : public NuShell {
public:
    bool Start(const NuString& program, const NuStringList& arguments, bool wait, int32_t& result) override {
        const std::wstring application = NuNativePath(program);
        // The program receives each argument as given: the command line is
        // built with the quoting it reads back.
        NuString programText(program);
        programText.ReplaceChar(u'/', NuString("\\"));
        std::wstring commandLine = NuNativeText(QuoteArgument(programText));
        for (const NuString& argument : arguments) {
            commandLine += L' ';
            commandLine += NuNativeText(QuoteArgument(argument));
        }
        STARTUPINFOW startup;
        ZeroMemory(&startup, sizeof startup);
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process;
        ZeroMemory(&process, sizeof process);
        if (!CreateProcessW(application.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                            &startup, &process))
            return false;
        CloseHandle(process.hThread);
        if (wait) {
            WaitForSingleObject(process.hProcess, INFINITE);
            DWORD code = 0;
            GetExitCodeProcess(process.hProcess, &code);
            result = static_cast<int32_t>(code);
        } else {
            result = static_cast<int32_t>(process.dwProcessId);
        }
        CloseHandle(process.hProcess);
        return true;
    }

    bool Open(const NuString& file, const NuString& parameters, const NuString& folder, bool wait,
              int32_t& result) override {
        // Addresses keep their slashes; only paths take the system's form.
        const std::wstring target = IsLocalPath(file) ? NuNativePath(file) : NuNativeText(file);
        const std::wstring line = NuNativeText(parameters);
        const std::wstring directory = NuNativePath(folder);
        SHELLEXECUTEINFOW info;
        ZeroMemory(&info, sizeof info);
        info.cbSize = sizeof info;
        info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
        info.lpVerb = L"open";
        info.lpFile = target.c_str();
        info.lpParameters = line.c_str();
        info.lpDirectory = folder.IsEmpty() ? nullptr : directory.c_str();
        info.nShow = SW_SHOWNORMAL;
        if (!ShellExecuteExW(&info))
            return false;
        result = 0;
        if (!info.hProcess)
            return true;
        if (wait) {
            WaitForSingleObject(info.hProcess, INFINITE);
            DWORD code = 0;
            GetExitCodeProcess(info.hProcess, &code);
            result = static_cast<int32_t>(code);
        }
        CloseHandle(info.hProcess);
        return true;
    }
};

}  // namespace

NuShell& NuShell::GetSystem() noexcept {
    static SystemShell shell;
    return shell;
}

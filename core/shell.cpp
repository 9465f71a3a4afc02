#include "core/shell.h"

#include <atomic>

#include "core/exception.h"
#include "core/file.h"
#include "core/file_system.h"
#include "core/locale.h"
#include "core/sorted_name_table.h"

namespace {

std::atomic<NuShell*> gInstalled{nullptr};

bool NeedsQuotes(const NuString& argument) {
    if (argument.IsEmpty())
        return true;
    for (int32_t i = 0; i < argument.GetLength(); ++i) {
        const char16_t c = argument.GetChar(i);
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'"')
            return true;
    }
    return false;
}

void AppendBackslashes(NuString& text, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        text += "\\";
}

bool StartsWithNoCase(const NuString& text, const char* prefix, int32_t length) {
    return text.GetLength() >= length && NuGlobalLocale.CompareNoCase(text, 0, NuString(prefix), 0, length) == 0;
}

bool HasControlCharacters(const NuString& text) {
    for (int32_t i = 0; i < text.GetLength(); ++i)
        if (text.GetChar(i) < 32 || text.GetChar(i) == 127)
            return true;
    return false;
}

bool IsWebAddress(const NuString& address) {
    int32_t scheme = 0;
    if (StartsWithNoCase(address, "http://", 7))
        scheme = 7;
    else if (StartsWithNoCase(address, "https://", 8))
        scheme = 8;
    return scheme > 0 && address.GetLength() > scheme && !HasControlCharacters(address);
}

// Whether a path lies inside the folder (compared as the framework compares
// names, so the check holds whatever letter case the path was given in).
bool IsInside(const NuString& path, const NuString& folder) {
    const int32_t length = folder.GetLength();
    return length > 0 && path.GetLength() > length + 1 && path.GetChar(length) == u'/' &&
           NuGlobalLocale.CompareNoCase(path, 0, folder, 0, length) == 0;
}

// The system's own local pages: existing ".htm" and ".html" files inside
// the maker's data folders, such as the generated documentation.
bool IsLocalPage(const NuString& address, NuString& path) {
    path = address;
    path.ReplaceChar(u'\\', NuString("/"));
    if (!NuFileSystem::IsAbsolutePath(path) || HasControlCharacters(path))
        return false;
    if (path.GetChar(0) == u'/' && path.GetLength() > 1 && path.GetChar(1) == u'/')
        return false;  // network paths are not local
    const NuString extension = NuFile::GetExtension(path);
    if (NuSortedNameTable::CompareNames(extension, NuString("htm")) != 0 &&
        NuSortedNameTable::CompareNames(extension, NuString("html")) != 0)
        return false;
    NuStringList parts;
    path.Split(u'/', parts);
    for (const NuString& part : parts)
        if (part == NuString("..") || part == NuString("."))
            return false;
    bool inside = false;
    for (const int32_t kind : {kNuPathUserData, kNuPathData}) {
        try {
            if (IsInside(path, NuFile::GetSystemPath(kind)))
                inside = true;
        } catch (const NuException&) {
        }
    }
    return inside && NuFile::Exists(path) && !NuFile::IsDirectory(path);
}

// The shell's "open" alone: a page or address is never started as a program.
void OpenInShell(const NuString& target) {
    int32_t result = 0;
    NuShell::GetCurrent().Open(target, NuString(), NuString(), false, result);
}

}  // namespace

NuShell::~NuShell() = default;

NuShell& NuShell::GetCurrent() noexcept {
    NuShell* installed = gInstalled.load(std::memory_order_acquire);
    return installed ? *installed : GetSystem();
}

NuShell* NuShell::SetCurrent(NuShell* shell) noexcept { return gInstalled.exchange(shell, std::memory_order_acq_rel); }

NuString NuShell::QuoteArgument(const NuString& argument) {
    if (!NeedsQuotes(argument))
        return argument;
    NuString result("\"");
    int32_t backslashes = 0;
    for (int32_t i = 0; i < argument.GetLength(); ++i) {
        const char16_t c = argument.GetChar(i);
        if (c == u'\\') {
            ++backslashes;
            continue;
        }
        if (c == u'"') {
            AppendBackslashes(result, 2 * backslashes + 1);
            result += "\"";
        } else {
            AppendBackslashes(result, backslashes);
            result += NuString(c);
        }
        backslashes = 0;
    }
    // Backslashes before the closing quote would escape it.
    AppendBackslashes(result, 2 * backslashes);
    result += "\"";
    return result;
}

NuString NuShell::JoinArguments(const NuStringList* arguments) {
    NuString result;
    if (!arguments)
        return result;
    for (int32_t i = 0; i < arguments->GetCount(); ++i) {
        if (i > 0)
            result += " ";
        result += QuoteArgument((*arguments)[i]);
    }
    return result;
}

int32_t NuFile::Execute(const NuString& path, const NuStringList* arguments, const NuString& workingFolder,
                        bool wait) {
    if (!workingFolder.IsEmpty())
        NuFileSystem::SetCurrentFolder(workingFolder);
    NuShell& shell = NuShell::GetCurrent();
    const NuStringList none;
    int32_t result = 0;
    if (shell.Start(path, arguments ? *arguments : none, wait, result))
        return result;
    // A failed direct start only leads to the shell.
    result = 0;
    if (!shell.Open(path, NuShell::JoinArguments(arguments), workingFolder, wait, result))
        ThrowSystemError("Could not execute file \"{0}\".", &path);
    return result;
}

void NuFile::ExecuteWWW(const NuString& address) {
    if (address.IsEmpty())
        return;
    NuGuardBoundary("NuFile::ExecuteWWW", [&] {
        NuString target;
        if (IsLocalPage(address, target)) {
            OpenInShell(target);
            return;
        }
        // Any other path is no web address, whether it has a colon or not.
        if (NuFileSystem::IsAbsolutePath(target) || target.GetChar(0) == u'/')
            return;
        target = address;
        bool hasColon = false;
        for (int32_t i = 0; i < address.GetLength() && !hasColon; ++i)
            hasColon = address.GetChar(i) == u':';
        if (!hasColon)
            target = NuString("http://") + address;
        // Nothing but web pages reaches the shell from here: another scheme
        // or a path could start a program.
        if (IsWebAddress(target))
            OpenInShell(target);
    });
}

void NuFile::ExecuteMail(const NuString& address, const NuString& subject) {
    NuGuardBoundary("NuFile::ExecuteMail", [&] {
        NuString text = NuString("mailto: ") + address;
        if (!subject.IsEmpty()) {
            text += "?subject=";
            text += subject;
        }
        OpenInShell(text);
    });
}

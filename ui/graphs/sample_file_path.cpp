/*
 * Decides whether a stored sample path may be opened without the user picking it. The tests on the
 * text run first, and GetAttributes is asked only when all of them pass. The helpers read a
 * component in place, by start and count, without building substrings.
 */
#include "ui/graphs/sample_file_path.h"

#include "core/file.h"
#include "core/file_system.h"

namespace {

char16_t Lower(char16_t c) noexcept { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

// ascii must be given in lower case, since only the text side is folded.
bool EqualsAscii(const NuString& text, int32_t start, int32_t count, const char* ascii) {
    int32_t i = 0;
    for (; ascii[i] != 0; ++i)
        if (i >= count || Lower(text.GetChar(start + i)) != static_cast<char16_t>(ascii[i]))
            return false;
    // Refuses longer text: "wave" against "wav" arrives here with i = 3 and count = 4.
    return i == count;
}

bool IsSeparator(char16_t c) noexcept { return c == u'/' || c == u'\\'; }

// CON, PRN, AUX, NUL, COM1..9 and LPT1..9 open devices on Windows whatever
// folder or extension follows them.
// The component is count characters of path from start.
bool IsDeviceName(const NuString& path, int32_t start, int32_t count) {
    int32_t stem = 0;
    // The stem ends at the first dot, so "nul.tar.wav" is judged as "nul".
    while (stem < count && path.GetChar(start + stem) != u'.')
        ++stem;
    while (stem > 0 && path.GetChar(start + stem - 1) == u' ')
        --stem;
    for (const char* device : {"con", "prn", "aux", "nul", "conin$", "conout$"})
        if (EqualsAscii(path, start, stem, device))
            return true;
    // "com1.wav" has a stem of 4 and is refused, while "com10.wav" has 5 and passes.
    if (stem == 4 && (EqualsAscii(path, start, 3, "com") || EqualsAscii(path, start, 3, "lpt"))) {
        const char16_t digit = path.GetChar(start + 3);
        return digit >= u'1' && digit <= u'9';
    }
    return false;
}

}  // namespace

bool NuIsOpenableSampleFilePath(const NuString& path) {
    const int32_t length = path.GetLength();
    // The length test comes first, so both reads are in range.
    if (length < 2 || (IsSeparator(path.GetChar(0)) && IsSeparator(path.GetChar(1))))
        return false;
    if (!NuFileSystem::IsAbsolutePath(path))
        return false;
    const NuString extension = NuFile::GetExtension(path);
    bool audio = false;
    for (const char* known : {"wav", "mp3", "flac"})
        audio = audio || EqualsAscii(extension, 0, extension.GetLength(), known);
    if (!audio)
        return false;
    // Every component, as a device name anywhere in the path is one too.
    int32_t start = 0;
    // The end of the path counts as a separator, so the file name is tested too.
    for (int32_t i = 0; i <= length; ++i) {
        if (i == length || IsSeparator(path.GetChar(i))) {
            if (i > start && IsDeviceName(path, start, i - start))
                return false;
            start = i + 1;
        }
    }
    NuFileSystem::Attributes attributes;
    return NuFileSystem::GetAttributes(path, attributes) && attributes.regular;
}

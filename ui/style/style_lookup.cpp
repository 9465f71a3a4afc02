/*
 * Picks the definition file for the style named in the configuration and loads it. The search
 * falls from the named style to the default one, then to the first definition found in the styles
 * folder, and last to the built-in definition; StyleName follows the choice.
 */
#include "core/exception.h"
#include "core/file.h"
#include "core/locale.h"
#include "core/string_list.h"
#include "io/file_stream.h"
#include "io/xml_item.h"
#include "ui/style/textured_style.h"

// Names become part of a path, so separators, colons, control characters and ".." are refused:
// "a.b" passes, "a..b" does not. An empty name passes, but LoadConfiguration replaces it
// beforehand.
bool NuTexturedStyle::IsSafeStyleName(const NuString& name) noexcept {
    const int32_t length = name.GetLength();
    for (int32_t i = 0; i < length; ++i) {
        const char16_t c = name.GetChar(i);
        if (c < 0x20 || c == 0x7F || c == u'/' || c == u'\\' || c == u':')
            return false;
        if (c == u'.' && i + 1 < length && name.GetChar(i + 1) == u'.')
            return false;
    }
    return true;
}

void NuTexturedStyle::LoadConfiguration(NuXMLItem& configuration) {
    const NuString extension(".nurf");
    NuString name = configuration.GetAttribute(NuString("Style"), NuString());
    if (name.IsEmpty())
        name = DefaultStyleName;
    StyleName = name;
    const NuString folder = GetStylesFolder();
    NuString path = NuFile::CombinePath(folder, NuString::Concat(name, extension));
    if (!IsSafeStyleName(name) || !NuFile::Exists(path)) {
        StyleName = DefaultStyleName;
        path = NuFile::CombinePath(folder, NuString::Concat(DefaultStyleName, extension));
        if (!NuFile::Exists(path)) {
            NuStringList files;
            if (NuFile::IsDirectory(folder))
                NuFile::FindFiles(false, true, NuString(), folder, false, files);
            // An empty path from here on means that no file was found.
            path = NuString();
            for (int32_t i = 0; i < files.GetCount(); ++i) {
                const NuString& file = files[i];
                if (NuGlobalLocale.CompareNoCase(NuFile::GetExtension(file), 0, NuString("nurf"), 0, 2147483647) ==
                    0) {
                    path = file;
                    StyleName = NuFile::GetNameWithoutExtension(NuFile::GetFileName(file));
                    break;
                }
            }
        }
    }
    if (path.IsEmpty()) {
        // No definition file at all: the plug-ins install no folder, so
        // the built-in definition serves under the default name.
        try {
            // Only a NuException turns into the translated message; other exceptions pass through.
            FindDefaultDefinition();
        } catch (const NuException&) {
            throw NuException(NuTranslate(NuString("No styles are available. Please reinstall the software.")),
                              kNuErrorGeneral);
        }
    } else {
        NuStdFileStream file;
        file.Open(path, NuStdFileStream::kRead);
        LoadDefinition(file);
    }
    // Comes last, so the base class reads its settings only once a definition has loaded.
    NuBaseStyle::LoadConfiguration(configuration);
}

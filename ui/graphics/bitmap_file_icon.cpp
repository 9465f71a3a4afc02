/*
 * Finds the picture for a path by climbing from a folder towards its root in search of a readable
 * image file, and asks the shell when that yields nothing.
 */
#include "core/exception.h"
#include "core/file.h"
#include "io/file_stream.h"
#include "ui/graphics/bitmap.h"

namespace {

bool IsDriveName(const NuString& path) { return path.GetLength() == 2 && path.GetChar(1) == u':'; }

}  // namespace

void NuBitmap::LoadSystemFileIcon(const NuString& path, NuBitmap& bitmap, int32_t size) {
    // An empty path counts as a folder, but the loop below has no level to visit, so it goes
    // straight to the shell.
    const bool folder = path.IsEmpty() || IsDriveName(path) || NuFile::IsDirectory(path);
    if (folder && NuFile::IsDriveReady(path)) {
        const NuString name(".directoryicon");
        for (NuString level = path; !level.IsEmpty(); level = NuFile::ExtractDirectory(level)) {
            const NuString candidate = NuFile::CombinePath(level, name);
            if (!NuFile::Exists(candidate) || NuFile::IsDirectory(candidate))
                continue;
            // Read into a scratch image so that an unreadable file leaves
            // the target as it was.
            NuBitmap loaded;
            try {
                NuStdFileStream stream;
                stream.Open(candidate, NuStdFileStream::kRead);
                loaded.LoadPNG(stream);
            } catch (const NuException&) {
                // A broken file does not end the search; the folder above is tried next.
                continue;
            }
            if (loaded.IsEmpty())
                continue;
            bitmap.Assign(loaded);
            return;
        }
    }
    NuString shellPath = path;
    if (shellPath.IsEmpty() || IsDriveName(shellPath) || NuFile::IsDirectory(shellPath))
        shellPath += NuString("/");
    // Runs after the slash is appended, so "C:" reaches the shell as "C:\".
    shellPath.ReplaceChar(u'/', NuString("\\"));
    LoadShellFileIcon(shellPath, bitmap, size);
}

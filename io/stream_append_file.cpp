#include "core/file.h"
#include "io/file_stream.h"
#include "io/stream.h"

void NuStream::AppendFile(const NuString& path, NuStream& output) {
    if (!path.IsEmpty() && !NuFile::Exists(path))
        return;
    NuStdFileStream file;
    file.Open(path, NuStdFileStream::kRead);
    char block[4096];
    for (;;) {
        const int32_t read = file.Read(block, int32_t(sizeof block));
        if (read > 0)
            output.Write(block, read);
        if (read < int32_t(sizeof block))
            break;
    }
    file.Close();
}

// Which stored sample file paths the harmonics generator opens by itself.
#include <gtest/gtest.h>

#include <string>

#include "core/file.h"
#include "io/file_stream.h"
#include "tests/core/scratch_folder.h"
#include "ui/graphs/sample_file_path.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Writes the same four bytes to each path, so the cases differ only in name, extension and kind of
// file, not in content.
void Touch(const NuString& path) {
    NuStdFileStream file;
    file.Open(path, NuStdFileStream::kWrite | NuStdFileStream::kCreate);
    file.Write("RIFF", 4);
}

}  // namespace

// A path opens only when it is a full local path to an existing regular file with an audio
// extension. The extension counts in upper case too, as b.FLAC shows.
TEST(SampleFilePath, OnlyLocalRegularAudioFilesOpen) {
    NuScratchFolder scratch;
    Touch(scratch / "a.wav");
    Touch(scratch / "b.FLAC");
    Touch(scratch / "c.mp3");
    Touch(scratch / "d.txt");
    // Where nul.wav can be made as a plain file, it exists and has a good extension, so its row
    // fails for the name alone.
    Touch(scratch / "nul.wav");
    // The folder exists and ends in .wav, so only the check for a regular file can turn it down.
    NuFile::CreateFolder(scratch / "folder.wav");
    const std::string root = NuToStdString(scratch.GetPath());
    const struct {
        std::string path;
        bool opens;
    } cases[] = {
        {root + "/a.wav", true},
        {root + "/b.FLAC", true},
        {root + "/c.mp3", true},
        {root + "/d.txt", false},
        {root + "/missing.wav", false},
        {root + "/folder.wav", false},
        // A device name opens a device on Windows, whatever the folder.
        {root + "/nul.wav", false},
        {root + "/COM1.wav", false},
        {"a.wav", false},
        {"", false},
        {"//server/share/a.wav", false},
        {"\\\\server\\share\\a.wav", false},
        {"\\\\?\\C:\\a.wav", false},
        {"\\\\.\\pipe\\a.wav", false},
        {"//./pipe/a.wav", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NuIsOpenableSampleFilePath(NuString::FromNarrow(c.path.c_str())), c.opens) << c.path;
}

#ifndef _WIN32
// A fifo can block its reader and a device may have no end, so a .wav name must not let either
// through.
TEST(SampleFilePath, FifosAndDeviceNodesDoNotOpen) {
    NuScratchFolder scratch;
    const std::string root = NuToStdString(scratch.GetPath());
    const std::string fifo = root + "/pipe.wav";
    // A missing file is refused as well, so without this assert a failed mkfifo would let the next
    // check pass for the wrong reason.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(NuIsOpenableSampleFilePath(NuString::FromNarrow(fifo.c_str())));
    // A link is judged by what it leads to.
    const std::string device = root + "/zero.wav";
    ASSERT_EQ(symlink("/dev/zero", device.c_str()), 0);
    EXPECT_FALSE(NuIsOpenableSampleFilePath(NuString::FromNarrow(device.c_str())));
    // The counterpart to the device link: a link to a regular file opens, so links as such are not
    // refused.
    Touch(scratch / "real.wav");
    const std::string link = root + "/link.wav";
    ASSERT_EQ(symlink((root + "/real.wav").c_str(), link.c_str()), 0);
    EXPECT_TRUE(NuIsOpenableSampleFilePath(NuString::FromNarrow(link.c_str())));
}
#endif

/*
 * Checks NuStdFileStream on real files in a scratch folder, then its SaveSafely function and
 * NuConsoleStream, which is run over the handles of an open file. Most tests make a file with
 * Make, work on it through a stream of their own and read the result back with Content. Errors are
 * compared by message, code and empty context, so the exact wording belongs to what is checked.
 * The SaveSafely tests also list the folder, because a temporary file left behind would show
 * there.
 */
#include "io/file_stream.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/file.h"
#include "io/console_stream.h"
#include "tests/core/scratch_folder.h"
#include "tests/core/test_environment.h"
#include "tests/io/read_only.h"

namespace {

NuString U(const char* text) { return NuString::FromNarrow(text); }

// The two texts tell a failed open from a failed create. The {0} is filled with the path by Named.
const char kCouldNotOpen[] = "File \"{0}\" could not be open. Make sure it exists.";
const char kCouldNotCreate[] =
    "File \"{0}\" could not be created. Make sure there is no write-protected file already existing.";

std::string Named(const char* pattern, const NuString& name) {
    std::string text(pattern);
    // The pattern must contain {0}. Without it find returns npos and replace throws
    // std::out_of_range.
    text.replace(text.find("{0}"), 3, NuToStdString(name));
    return text;
}

template <typename Body>
void ExpectFailure(Body body, const std::string& message, int32_t code) {
    // Just NuException is caught. An exception of another type passes through and fails the test
    // by itself.
    try {
        body();
        ADD_FAILURE() << "no exception, expected " << message;
    } catch (const NuException& e) {
        EXPECT_EQ(NuToStdString(e.GetMessageText()), message);
        EXPECT_EQ(e.GetCode(), code);
        EXPECT_TRUE(e.GetContext().IsEmpty());
    }
}

// GoogleTest builds a new fixture for each test, so the files of one test are not in the way of
// the next.
class FileStreamTest : public ::testing::Test {
protected:
    // A file holding the text.
    NuString Make(const char* name, const std::string& content) {
        // The name may contain a subfolder, but that folder has to exist already, since opening a
        // file does not create it.
        const NuString path = scratch / name;
        NuStdFileStream stream;
        stream.Open(path, NuStdFileStream::kWrite | NuStdFileStream::kCreate);
        stream.Write(content.data(), static_cast<int32_t>(content.size()));
        // Closed before the path is handed out, so the content is in the file when a test opens it
        // again.
        stream.Close();
        return path;
    }

    std::string Content(const NuString& path) {
        NuStdFileStream stream;
        stream.Open(path, NuStdFileStream::kRead);
        std::string text;
        char buffer[256];
        int32_t got = 0;
        // Read may return fewer bytes than the buffer holds and gives 0 at the end, so the loop
        // goes by the returned count and files longer than 256 bytes are read in several steps.
        while ((got = stream.Read(buffer, sizeof buffer)) > 0)
            text.append(buffer, static_cast<std::size_t>(got));
        return text;
    }

    std::vector<std::string> Listing() {
        NuStringList names;
        // The names come back relative to the scratch folder. A subfolder is listed by its name
        // without its contents, which the test with the occupied target relies on.
        NuFile::FindFiles(true, true, scratch.GetPath(), scratch.GetPath(), false, names);
        std::vector<std::string> result;
        for (const NuString& name : names)
            result.push_back(NuToStdString(name));
        return result;
    }

    NuScratchFolder scratch;
};

using Names = std::vector<std::string>;

}  // namespace

TEST_F(FileStreamTest, AClosedStreamRefusesEveryOperation) {
    NuStdFileStream stream;
    const std::string message = "File stream is not initialized.";
    char buffer[8];
    // A stream that was never opened reports the same message and code for all these calls. Close
    // is the exception: it may be called on a closed stream, and more than once.
    ExpectFailure([&] { stream.Write("x", 1); }, message, 258);
    ExpectFailure([&] { stream.Read(buffer, 1); }, message, 258);
    ExpectFailure([&] { stream.ReadLine(buffer, 8); }, message, 258);
    ExpectFailure([&] { stream.Seek(0, 0); }, message, 258);
    ExpectFailure([&] { stream.GetPosition(); }, message, 258);
    ExpectFailure([&] { stream.Flush(); }, message, 258);
    ExpectFailure([&] { stream.IsEndOfStream(); }, message, 258);
    ExpectFailure([&] { stream.Truncate(); }, message, 258);
    ExpectFailure([&] { stream.GetSize(); }, message, 258);
    EXPECT_FALSE(stream.IsOpen());
    EXPECT_NO_THROW(stream.Close());
    EXPECT_NO_THROW(stream.Close());
}

TEST_F(FileStreamTest, OpenFailuresNameTheFile) {
    NuStdFileStream stream;
    // An empty path means the last file, but this stream has not had one, so the message carries
    // an empty name.
    ExpectFailure([&] { stream.Open(NuString(), NuStdFileStream::kRead); }, Named(kCouldNotOpen, NuString()), 257);
    const NuString missing = scratch / "missing.bin";
    ExpectFailure([&] { stream.Open(missing, NuStdFileStream::kRead); }, Named(kCouldNotOpen, missing), 257);
    // Without the create bit nothing is created.
    ExpectFailure([&] { stream.Open(missing, NuStdFileStream::kWrite); }, Named(kCouldNotOpen, missing), 257);
    EXPECT_FALSE(NuFile::Exists(missing));
    const NuString nowhere = scratch / "no/such/folder.bin";
    // The missing parent folders are not created. Because the create bit is set, the other of the
    // two messages is expected.
    ExpectFailure([&] { stream.Open(nowhere, NuStdFileStream::kWrite | NuStdFileStream::kCreate); },
                  Named(kCouldNotCreate, nowhere), 257);
    EXPECT_EQ(stream.GetFileName(), nowhere) << "a failed open keeps the new name";
    EXPECT_FALSE(stream.IsOpen());
    // A folder is no file.
    ExpectFailure([&] { stream.Open(scratch.GetPath(), NuStdFileStream::kRead); },
                  Named(kCouldNotOpen, scratch.GetPath()), 257);
}

TEST_F(FileStreamTest, AnEmptyPathReopensTheLastFile) {
    const NuString path = Make("data.bin", "hello");
    NuStdFileStream stream;
    stream.Open(path, NuStdFileStream::kRead);
    stream.Close();
    EXPECT_EQ(stream.GetFileName(), path);
    // The name outlives Close, which is what makes this possible.
    stream.Open(NuString(), NuStdFileStream::kRead);
    // Zeroed so that the five bytes read are followed by a terminator and can be compared as a
    // string.
    char buffer[8] = {0};
    EXPECT_EQ(stream.Read(buffer, 8), 5);
    EXPECT_EQ(std::string(buffer), "hello");
}

TEST_F(FileStreamTest, CreatingReplacesAReadOnlyFile) {
    const NuString path = Make("locked.bin", "old content");
    NuTestMakeReadOnly(path);
    // If the file were still writable, the rest would pass without showing anything about
    // read-only files.
    ASSERT_FALSE(NuTestIsWritable(path));
    NuStdFileStream stream;
    stream.Open(path, NuStdFileStream::kWrite | NuStdFileStream::kCreate);
    // The old content is gone as soon as the file is opened, before the first write.
    EXPECT_EQ(stream.GetSize(), 0);
    stream.Write("new", 3);
    stream.Close();
    EXPECT_EQ(Content(path), "new");
}

TEST_F(FileStreamTest, ShortReadsAtTheEndAreNoError) {
    std::string content;
    for (int i = 0; i < 50; ++i)
        content.push_back(static_cast<char>('A' + i % 26));
    const NuString path = Make("fifty.bin", content);
    NuStdFileStream stream;
    stream.Open(path, NuStdFileStream::kRead);
    EXPECT_EQ(stream.GetSize(), 50);
    stream.Seek(40, NuStream::kSeekBegin);
    EXPECT_FALSE(stream.IsEndOfStream());
    char buffer[100];
    // Ten bytes remain from position 40. The call returns that count instead of failing, and once
    // the end is reached the next one returns 0.
    EXPECT_EQ(stream.Read(buffer, 100), 10);
    EXPECT_EQ(std::string(buffer, 10), content.substr(40));
    EXPECT_TRUE(stream.IsEndOfStream());
    EXPECT_EQ(stream.Read(buffer, 100), 0);

    // Four bytes before the end of 50 is position 46. Reading them leads back to 50, and ten bytes
    // back from there is 40.
    stream.Seek(-4, NuStream::kSeekEnd);
    EXPECT_EQ(stream.Read(buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), content.substr(46));
    stream.Seek(-10, NuStream::kSeekCurrent);
    EXPECT_EQ(stream.GetPosition(), 40);
    // 5 is not one of the three seek origins. The call after it has a valid origin but would land
    // before the start of the file.
    ExpectFailure([&] { stream.Seek(0, 5); }, "Could not perform file seek.", 256);
    ExpectFailure([&] { stream.Seek(-1, NuStream::kSeekBegin); }, "Could not perform file seek.", 256);
}

TEST_F(FileStreamTest, EndOfStreamComparesWithTheSizeAtOpen) {
    const NuString path = Make("grow.bin", "0123456789");
    NuStdFileStream stream;
    stream.Open(path, NuStdFileStream::kRead | NuStdFileStream::kWrite);
    stream.Seek(0, NuStream::kSeekEnd);
    EXPECT_TRUE(stream.IsEndOfStream());
    // The stream now stands at 14, and the size is reported as 14 too. IsEndOfStream still
    // compares with the 10 bytes found at open, so position 9 is not the end but 10 and above are.
    // Code that writes and then reads the new part cannot use it as a loop condition.
    stream.Write("more", 4);
    EXPECT_EQ(stream.GetSize(), 14);
    EXPECT_TRUE(stream.IsEndOfStream());
    stream.Seek(9, NuStream::kSeekBegin);
    EXPECT_FALSE(stream.IsEndOfStream());
}

TEST_F(FileStreamTest, ReadingAndWritingMayFollowEachOther) {
    const NuString path = Make("mixed.bin", "0123456789");
    NuStdFileStream stream;
    stream.Open(path, NuStdFileStream::kRead | NuStdFileStream::kWrite);
    char buffer[4] = {0};
    ASSERT_EQ(stream.Read(buffer, 2), 2);
    // No seek separates the read from the write. Both share one position: two bytes are read, XY
    // replaces bytes 2 and 3, and the next read starts at 4 and ends at 6.
    stream.Write("XY", 2);
    ASSERT_EQ(stream.Read(buffer, 2), 2);
    EXPECT_EQ(std::string(buffer, 2), "45");
    EXPECT_EQ(stream.GetPosition(), 6);
    stream.Close();
    EXPECT_EQ(Content(path), "01XY456789");
}

TEST_F(FileStreamTest, TruncateCutsAtThePosition) {
    NuStdFileStream stream;
    const NuString path = scratch / "cut.bin";
    stream.Open(path, NuStdFileStream::kWrite | NuStdFileStream::kCreate);
    stream.Write("0123456789", 10);
    stream.Seek(4, NuStream::kSeekBegin);
    // Cuts off bytes 4 to 9 and leaves the position at 4, so the following write continues right
    // at the new end without a gap.
    stream.Truncate();
    EXPECT_EQ(stream.GetSize(), 4);
    EXPECT_EQ(stream.GetPosition(), 4);
    stream.Write("ab", 2);
    stream.Close();
    EXPECT_EQ(Content(path), "0123ab");
}

TEST_F(FileStreamTest, LinesAndTextComeThroughTheBaseHelpers) {
    const NuString path = Make("lines.txt", "ab\r\ncd");
    NuStdFileStream stream;
    stream.Open(path, NuStdFileStream::kRead);
    NuString line;
    // The CR LF is removed from the line. The last line has no line end and is still delivered;
    // only the call after it returns false.
    ASSERT_TRUE(stream.TryLoadLine(line));
    EXPECT_EQ(line, U("ab"));
    ASSERT_TRUE(stream.TryLoadLine(line));
    EXPECT_EQ(line, U("cd"));
    EXPECT_FALSE(stream.TryLoadLine(line));
    // Gives the whole text although the lines have been read to the end, with CR LF turned into a
    // single LF.
    EXPECT_EQ(stream.ReadAllText(true), U("ab\ncd"));

    NuStdFileStream writer;
    writer.Open(scratch / "out.txt", NuStdFileStream::kWrite | NuStdFileStream::kCreate);
    // The text is written as UTF-8, where U+00E9 takes the bytes 0xC3 0xA9, and the line end is a
    // lone LF.
    writer.WriteLine(NuString(u"x\u00E9"));
    writer.Close();
    EXPECT_EQ(Content(scratch / "out.txt"), "x\xC3\xA9\n");
}

TEST_F(FileStreamTest, WritingToAFileOpenForReadingFails) {
    const NuString path = Make("ro.bin", "abc");
    NuStdFileStream stream;
    stream.Open(path, NuStdFileStream::kRead);
    ExpectFailure(
        [&] {
            // Both calls stand in the same body, so the error may come from the write itself or
            // from the flush after it.
            stream.Write("x", 1);
            stream.Flush();
        },
        Named("Error writing to file \"{0}\". Probably disk full.", path), 256);
    stream.Close();
    EXPECT_EQ(Content(path), "abc");
}

// ---------------------------------------------------------------------------
// Saving through a temporary file

TEST_F(FileStreamTest, SaveSafelyWritesANewFileAndReplacesAnOldOne) {
    const NuString path = scratch / "preset.xml";
    // The callback fills the stream and SaveSafely does the rest. The target takes the new content
    // after the callback has returned.
    NuStdFileStream::SaveSafely(path, [](NuStream& stream) { stream.WriteString(U("first")); });
    EXPECT_EQ(Content(path), "first");
    NuStdFileStream::SaveSafely(path, [](NuStream& stream) {
        stream.WriteString(U("second, longer"));
        // The callback may move around in the stream. Here the first letter is overwritten, which
        // turns second into Second and leaves the rest in place.
        stream.Seek(0, NuStream::kSeekBegin);
        stream.WriteString(U("S"));
    });
    EXPECT_EQ(Content(path), "Second, longer");
    EXPECT_EQ(Listing(), Names{"preset.xml"}) << "no temporary file is left";

    // A read-only target is replaced as well, just as with a direct open for creating.
    NuTestMakeReadOnly(path);
    NuStdFileStream::SaveSafely(path, [](NuStream& stream) { stream.WriteString(U("third")); });
    EXPECT_EQ(Content(path), "third");
}

TEST_F(FileStreamTest, AnInterruptedSaveKeepsTheOldFile) {
    const NuString path = Make("state.xml", "the old state");
    // A failure while writing, of the framework's kind or any other.
    ExpectFailure(
        [&] {
            NuStdFileStream::SaveSafely(path, [](NuStream& stream) {
                stream.WriteString(U("half of the new"));
                // Thrown when part of the text has been written. The caller must get this same
                // exception, and neither the half-written text nor the temporary file may remain.
                throw NuException(U("Simulated failure."), kNuErrorStream);
            });
        },
        "Simulated failure.", 256);
    EXPECT_EQ(Content(path), "the old state");
    EXPECT_EQ(Listing(), Names{"state.xml"});

    EXPECT_THROW(NuStdFileStream::SaveSafely(path,
                                             [](NuStream& stream) {
                                                 // A larger amount is written before the failure, and
                                                 // the exception is not a NuException. It has to
                                                 // reach the caller with its type unchanged, and the
                                                 // clean-up must not depend on that type.
                                                 stream.WritePadding(100000);
                                                 throw std::runtime_error("simulated");
                                             }),
                 std::runtime_error);
    EXPECT_EQ(Content(path), "the old state");
    EXPECT_EQ(Listing(), Names{"state.xml"});
}

TEST_F(FileStreamTest, ASaveThatCannotReplaceTheTargetCleansUp) {
    // The target name belongs to a folder with a file in it, so it cannot be replaced by a file.
    // The failure comes at the last step, when the temporary file is already there and has to be
    // removed.
    const NuString folder = scratch / "taken";
    NuFile::CreateFolder(folder);
    Make("taken/inside.txt", "keep");
    ExpectFailure([&] { NuStdFileStream::SaveSafely(folder, [](NuStream& stream) { stream.Write("x", 1); }); },
                  Named(kCouldNotCreate, folder), 257);
    EXPECT_EQ(Listing(), Names{"taken"});
    EXPECT_EQ(Content(scratch / "taken/inside.txt"), "keep");

    const NuString nowhere = scratch / "missing/file.xml";
    // With no folder to write into, the save fails before the callback is run, so callers can
    // count on no work being done.
    bool called = false;
    ExpectFailure([&] { NuStdFileStream::SaveSafely(nowhere, [&](NuStream&) { called = true; }); },
                  Named(kCouldNotCreate, nowhere), 257);
    EXPECT_FALSE(called);
}

// ---------------------------------------------------------------------------
// Console stream (over a file in place of the standard handles)

TEST_F(FileStreamTest, ConsoleStreamReadsLinesInPieces) {
    NuStdFileStream file;
    file.Open(scratch / "console.txt", NuStdFileStream::kWrite | NuStdFileStream::kCreate);
    file.WriteString(U("0123456789\r\nab\ncd"));
    // The console stream uses the handles of this file, so the file has to be rewound or reading
    // would start at its end.
    file.Seek(0, NuStream::kSeekBegin);
    {
        NuConsoleStream console(file.GetReadHandle(), file.GetWriteHandle());
        // Room for four characters and the terminator. The ten digits therefore arrive as 0123,
        // 4567 and 89, and the status is kLineRead for pieces and whole lines alike.
        char buffer[5];
        EXPECT_EQ(console.ReadLine(buffer, 5), NuStream::kLineRead);
        EXPECT_EQ(std::string(buffer), "0123");
        EXPECT_EQ(console.ReadLine(buffer, 5), NuStream::kLineRead);
        EXPECT_EQ(std::string(buffer), "4567");
        EXPECT_EQ(console.ReadLine(buffer, 5), NuStream::kLineRead);
        EXPECT_EQ(std::string(buffer), "89") << "cut at the CR";
        EXPECT_EQ(console.ReadLine(buffer, 5), NuStream::kLineRead);
        EXPECT_EQ(std::string(buffer), "ab");
        char two[3];
        // Three bytes are asked for and two are left. Read adds no terminator, which is why the
        // text is built with its length.
        EXPECT_EQ(console.Read(two, 3), 2);
        EXPECT_EQ(std::string(two, 2), "cd");
        EXPECT_EQ(console.ReadLine(buffer, 5), NuStream::kLineEndOfStream);
    }
    // The console stream leaves its handles open.
    EXPECT_TRUE(file.IsOpen());
    // Ten digits, CR LF, two letters with LF and the last two letters make 17 bytes, so reading
    // through the console stream has changed nothing.
    EXPECT_EQ(file.GetSize(), 17);
}

TEST_F(FileStreamTest, ConsoleStreamWritesBytesAndText) {
    NuStdFileStream file;
    const NuString path = scratch / "out.txt";
    file.Open(path, NuStdFileStream::kWrite | NuStdFileStream::kCreate);
    {
        NuConsoleStream console(file.GetReadHandle(), file.GetWriteHandle());
        // Raw bytes and text may be mixed and land in the file in the order of the calls. Text is
        // converted to UTF-8, and WriteLine adds a single LF.
        console.Write("ab", 2);
        console.WriteString(NuString(u"\u00E9"));
        console.WriteLine(U("z"));
    }
    file.Close();
    EXPECT_EQ(Content(path), "ab\xC3\xA9z\n");
}

#include "core/shell.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "core/exception.h"
#include "core/file.h"
#include "core/file_system.h"
#include "tests/core/recording_shell.h"
#include "tests/core/scratch_folder.h"
#include "tests/core/test_environment.h"

namespace {

NuString U(const char* text) { return NuString::FromNarrow(text); }

NuStringList Arguments(std::initializer_list<const char*> texts) {
    NuStringList list;
    for (const char* text : texts)
        list.Append(U(text));
    return list;
}

class ShellTest : public ::testing::Test {
protected:
    NuScratchFolder scratch;
    NuRecordingShell shell;
};

void Touch(const NuString& path) {
    std::FILE* file = NuFileSystem::OpenFile(path, "w+b");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
}

}  // namespace

TEST(NuShell, QuoteArgumentFollowsTheCommandLineRules) {
    const char* const cases[][2] = {
        {"a", "a"},
        {"", "\"\""},
        {"b c", "\"b c\""},
        {"tab\there", "\"tab\there\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"C:\\path with space\\", "\"C:\\path with space\\\\\""},
        {"a\\\\b", "a\\\\b"},  // backslashes alone stay
        {"x\\\"y", "\"x\\\\\\\"y\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NuShell::QuoteArgument(U(c[0])), U(c[1])) << c[0];
    const NuStringList list = Arguments({"a", "b c"});
    EXPECT_EQ(NuShell::JoinArguments(&list), U("a \"b c\""));
    EXPECT_TRUE(NuShell::JoinArguments(nullptr).IsEmpty());
}

TEST_F(ShellTest, ExecuteStartsTheProgramDirectlyFirst) {
    shell.startSucceeds = true;
    shell.startResult = 7;
    const NuStringList arguments = Arguments({"a", "b c"});
    EXPECT_EQ(NuFile::Execute(U("C:/tools/prog.exe"), &arguments, NuString(), true), 7);
    ASSERT_EQ(shell.calls.size(), 1u);
    const NuRecordingShell::Call& call = shell.calls[0];
    EXPECT_FALSE(call.open);
    EXPECT_EQ(call.target, U("C:/tools/prog.exe"));
    ASSERT_EQ(call.arguments.GetCount(), 2);
    EXPECT_EQ(call.arguments[1], U("b c")) << "each argument stays whole";
    EXPECT_TRUE(call.wait);
}

TEST_F(ShellTest, ExecuteFallsBackToTheShellWithQuotedParameters) {
    shell.openResult = 0;
    const NuStringList arguments = Arguments({"a", "b c"});
    EXPECT_EQ(NuFile::Execute(U("http://example.com/"), &arguments, NuString(), false), 0);
    ASSERT_EQ(shell.calls.size(), 2u);
    EXPECT_FALSE(shell.calls[0].open);
    const NuRecordingShell::Call& open = shell.calls[1];
    EXPECT_TRUE(open.open);
    EXPECT_EQ(open.target, U("http://example.com/"));
    EXPECT_EQ(open.parameters, U("a \"b c\""));
    EXPECT_TRUE(open.folder.IsEmpty());
    EXPECT_FALSE(open.wait);

    shell.calls.clear();
    shell.openResult = 3;
    EXPECT_EQ(NuFile::Execute(U("doc.txt"), nullptr, NuString(), true), 3) << "the exit code when waiting";
    EXPECT_TRUE(shell.calls[1].parameters.IsEmpty());
}

TEST_F(ShellTest, ExecuteThrowsWhenTheShellFails) {
    shell.openSucceeds = false;
    try {
        NuFile::Execute(U("C:/missing.exe"), nullptr, NuString(), false);
        FAIL() << "no exception";
    } catch (const NuException& e) {
        const std::string text = NuToStdString(e.GetMessageText());
        EXPECT_EQ(text.rfind("Could not execute file \"C:/missing.exe\". ", 0), 0u) << text;
        EXPECT_EQ(e.GetCode(), 0);
    }
}

TEST_F(ShellTest, ExecuteMakesTheWorkingFolderCurrent) {
    const NuString previous = NuFileSystem::GetCurrentFolder();
    NuFile::CreateFolder(scratch / "work");
    NuFile::Execute(U("tool"), nullptr, scratch / "work", false);
    const NuString current = NuFileSystem::MakeAbsolutePath(NuFileSystem::GetCurrentFolder());
    NuFileSystem::SetCurrentFolder(previous);
    EXPECT_EQ(NuFile::GetFileName(current), U("work"));
    ASSERT_EQ(shell.calls.size(), 2u);
    EXPECT_EQ(shell.calls[1].folder, scratch / "work");
}

TEST_F(ShellTest, ExecuteWWWOpensOnlyWebAddressesInTheShell) {
    struct Case {
        const char* address;
        const char* opened;  // null: nothing reaches the shell
    };
    const Case cases[] = {
        {"www.korvell.com/tonalign", "http://www.korvell.com/tonalign"},
        {"http://www.korvell.com/", "http://www.korvell.com/"},
        {"HTTPS://secure.example.com/a?b=c", "HTTPS://secure.example.com/a?b=c"},
        {"", nullptr},
        {"http://", nullptr},
        {"ftp://example.com/file", nullptr},
        {"file:///etc/passwd", nullptr},
        {"javascript:alert(1)", nullptr},
        {"C:/Windows/System32/calc.exe", nullptr},
        {"\\\\server\\share\\page.htm", nullptr},
        {"/usr/share/doc/page.htm", nullptr},
        {"http://example.com/\r\nline", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        shell.calls.clear();
        NuFile::ExecuteWWW(U(c.address));
        if (!c.opened) {
            EXPECT_TRUE(shell.calls.empty());
            continue;
        }
        ASSERT_EQ(shell.calls.size(), 1u);
        EXPECT_TRUE(shell.calls[0].open) << "never started as a program";
        EXPECT_EQ(shell.calls[0].target, U(c.opened));
        EXPECT_TRUE(shell.calls[0].parameters.IsEmpty());
        EXPECT_FALSE(shell.calls[0].wait);
    }
}

TEST_F(ShellTest, ExecuteWWWOpensTheSystemsOwnLocalPages) {
    const NuString folder = NuFile::CombinePath(NuFile::GetSystemPath(kNuPathUserData), U("Documentations/EQ"));
    NuFile::CreatePath(folder);
    const NuString page = NuFile::CombinePath(folder, U("EQ_documentation.htm"));
    Touch(page);
    const NuString script = NuFile::CombinePath(folder, U("tool.exe"));
    Touch(script);
    const NuString outside = scratch / "page.htm";
    Touch(outside);

    NuFile::ExecuteWWW(page);
    ASSERT_EQ(shell.calls.size(), 1u);
    EXPECT_TRUE(shell.calls[0].open);
    EXPECT_EQ(shell.calls[0].target, page);

    shell.calls.clear();
    NuString backslashed(page);
    backslashed.ReplaceChar(u'/', U("\\"));
    NuFile::ExecuteWWW(backslashed);
    ASSERT_EQ(shell.calls.size(), 1u);
    EXPECT_EQ(shell.calls[0].target, page) << "in path form";

    shell.calls.clear();
    NuFile::ExecuteWWW(script);  // not a page
    NuFile::ExecuteWWW(outside);  // not one of the system's folders
    NuFile::ExecuteWWW(NuFile::CombinePath(folder, U("missing.htm")));
    NuFile::ExecuteWWW(NuFile::CombinePath(folder, U("x/../../../../page.htm")));
    EXPECT_TRUE(shell.calls.empty());
}

TEST_F(ShellTest, ExecuteMailBuildsTheMailtoText) {
    NuFile::ExecuteMail(U("support@korvell.com"), NuString());
    NuFile::ExecuteMail(U("support@korvell.com"), U("Tonalign EQ Pro"));
    ASSERT_EQ(shell.calls.size(), 2u);
    EXPECT_EQ(shell.calls[0].target, U("mailto: support@korvell.com"));
    EXPECT_EQ(shell.calls[1].target, U("mailto: support@korvell.com?subject=Tonalign EQ Pro"));
    EXPECT_TRUE(shell.calls[1].open);
}

TEST_F(ShellTest, WebAndMailSwallowEveryFailure) {
    class ThrowingShell : public NuRecordingShell {
    public:
        bool Open(const NuString&, const NuString&, const NuString&, bool, int32_t&) override {
            ++opens;
            if (opens == 1)
                throw NuException(U("Recorded failure."));
            throw std::runtime_error("unexpected");
        }
        int opens = 0;
    } throwing;
    EXPECT_NO_THROW(NuFile::ExecuteWWW(U("www.korvell.com")));
    EXPECT_NO_THROW(NuFile::ExecuteMail(U("a@b.c"), U("s")));
    EXPECT_EQ(throwing.opens, 2);
}

TEST(NuShell, SetCurrentRestoresThePreviousShell) {
    NuShell* before = &NuShell::GetCurrent();
    {
        NuRecordingShell shell;
        EXPECT_EQ(&NuShell::GetCurrent(), &shell);
        {
            NuRecordingShell inner;
            EXPECT_EQ(&NuShell::GetCurrent(), &inner);
        }
        EXPECT_EQ(&NuShell::GetCurrent(), &shell);
    }
    EXPECT_EQ(&NuShell::GetCurrent(), before);
    NuShell* installed = NuShell::SetCurrent(nullptr);
    EXPECT_EQ(&NuShell::GetCurrent(), &NuShell::GetSystem()) << "null goes back to the system's";
    NuShell::SetCurrent(installed);
}

// The system's direct start runs a real program that exists everywhere the
// tests run; nothing reaches the desktop's shell.
TEST(NuShellSystem, StartPassesEachArgumentWholeAndReportsTheExitCode) {
    NuShell& system = NuShell::GetSystem();
    int32_t result = -1;
#if defined(_WIN32)
    const NuString cmd = NuFile::CombinePath(NuFile::GetSystemPath(kNuPathSystem), U("system32/cmd.exe"));
    ASSERT_TRUE(system.Start(cmd, Arguments({"/c", "exit", "7"}), true, result));
    EXPECT_EQ(result, 7);
#else
    ASSERT_TRUE(system.Start(U("/bin/sh"), Arguments({"-c", "exit 7"}), true, result));
    EXPECT_EQ(result, 7);
    ASSERT_TRUE(system.Start(U("/bin/sh"), Arguments({"-c", "test \"$1\" = 'b \"c'", "x", "b \"c"}), true, result));
    EXPECT_EQ(result, 0) << "an argument with a blank and a quote arrives whole";
#endif
    EXPECT_FALSE(system.Start(U("http://example.com/"), NuStringList(), true, result));
}

/*
 * Checks the editor script reader with text written to a scratch file, because the reader takes a
 * path and not a string. One test reads a script of mixed steps and compares kinds and numbers;
 * the other feeds it faulty scripts, and a path with no file, and compares the messages. The cases
 * share one scratch path, but the helper writes it anew and removes it on each call, so no content
 * carries over.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tools/vst3host/editor_script.h"

namespace {

// Writes the text to a scratch file and reads it as a script.
bool Read(const std::string& text, std::vector<EditorScriptStep>& steps, std::string& error) {
    const std::string path = ::testing::TempDir() + "editor_script_test.txt";
    // Binary mode keeps "\r\n" as written, so the reader itself has to cope with it.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    const bool read = ReadEditorScript(path, steps, error);
    std::remove(path.c_str());
    return read;
}

TEST(EditorScript, StepsWithTheirNumbers) {
    std::vector<EditorScriptStep> steps;
    std::string error;
    // The text mixes a comment, an empty line, a CRLF end, leading blanks and a last line without
    // a newline. Six steps come out, so none of these adds or loses one.
    ASSERT_TRUE(Read("# a comment\n\nclick 10 20\r\ndblclick 1 2\ndrag 1 2 30 40\ndrag 1 2 30 40 3\n"
                     "  wheel 5 6 -2\nwait 250",
                     steps, error))
        << error;
    ASSERT_EQ(steps.size(), 6u);
    EXPECT_EQ(steps[0].kind, EditorScriptStep::kClick);
    EXPECT_EQ(steps[0].x0, 10);
    EXPECT_EQ(steps[0].y0, 20);
    EXPECT_EQ(steps[1].kind, EditorScriptStep::kDoubleClick);
    EXPECT_EQ(steps[2].kind, EditorScriptStep::kDrag);
    EXPECT_EQ(steps[2].x1, 30);
    EXPECT_EQ(steps[2].y1, 40);
    EXPECT_EQ(steps[2].amount, 8);  // the moves of a drag without a count
    EXPECT_EQ(steps[3].amount, 3);
    EXPECT_EQ(steps[4].kind, EditorScriptStep::kWheel);
    EXPECT_EQ(steps[4].amount, -2);
    EXPECT_EQ(steps[5].kind, EditorScriptStep::kWait);
    EXPECT_EQ(steps[5].amount, 250);
}

TEST(EditorScript, FaultsNameTheirLineAndReadNothing) {
    const struct {
        const char* text;
        const char* message;
    } faults[] = {
        {"wait 10\nfly 1 2\n", ":2: unknown step \"fly\""},
        {"click 10\n", ":1: \"click\" takes 2 numbers"},
        {"drag 1 2 3 4 5 6\n", ":1: \"drag\" takes 4 or 5 numbers"},
        {"click 1x 2\n", ":1: \"1x\" is no whole number"},
        {"click 1 999999\n", ":1: \"999999\" is no whole number"},
        {"wait -5\n", ":1: a wait cannot be negative"},
        {"drag 1 2 3 4 0\n", ":1: a drag takes 1 to 1000 steps"},
    };
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault.text);
        // Starting with one step gives the emptiness check its meaning: a failed read has to clear
        // the vector, not merely leave it alone.
        std::vector<EditorScriptStep> steps(1);
        std::string error;
        EXPECT_FALSE(Read(fault.text, steps, error));
        EXPECT_NE(error.find(fault.message), std::string::npos) << error;
        EXPECT_TRUE(steps.empty());
    }
    std::vector<EditorScriptStep> steps;
    std::string error;
    EXPECT_FALSE(ReadEditorScript(::testing::TempDir() + "no_such_script.txt", steps, error));
    EXPECT_NE(error.find("cannot read the editor script"), std::string::npos) << error;
}

}  // namespace

/*
 * Covers the framework's exception type, the replaceable translation table, the text for the last
 * system error and the guard that turns exceptions into a plain result. The table is global:
 * NuTranslate and NuThrowOutOfMemory both consult it. Tests that touch it therefore use a fixture
 * that destroys it afterwards.
 */
#include "core/exception.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>

namespace {

class Uppercase : public NuTranslationTable {
public:
    explicit Uppercase(int& destroyed) : destroyed_(destroyed) {}
    // The count shows when the table is destroyed, and so who owns it.
    ~Uppercase() override { ++destroyed_; }
    // The prefix marks a text as translated; the context is ignored.
    NuString Translate(const NuString& text, const NuString& context) const override {
        return NuString::Concat(NuString("T:"), text);
    }

private:
    int& destroyed_;
};

// Leaves no table installed behind, whatever the test does.
class TranslationTest : public ::testing::Test {
protected:
    // Also runs when no table is installed, so destroying has to accept that state.
    void TearDown() override { NuDestroyTranslationTable(); }
};

}  // namespace

TEST(NuException, CarriesContextMessageAndCode) {
    try {
        throw NuException(NuString("Invalid filter type."), kNuErrorInvalidArgument);
    } catch (const NuException& e) {
        EXPECT_TRUE(e.GetContext().IsEmpty());
        EXPECT_EQ(e.GetMessageText(), "Invalid filter type.");
        EXPECT_EQ(e.GetCode(), 2);
    }
    NuException full(NuString("ctx"), NuString("msg"), kNuErrorHTTP);
    EXPECT_EQ(full.GetContext(), "ctx");
    EXPECT_EQ(full.GetCode(), 513);
    // A plain text leaves the code at 0.
    EXPECT_EQ(NuException("x").GetCode(), 0);
}

// The strings are reference counted: 1 for the message itself, 2 with the exception, 3 with its
// copy. The equal data pointers confirm that no characters were copied.
TEST(NuException, CopiesShareTheirStrings) {
    NuString message = NuString::FromNarrow("File could not be opened.");
    NuException original(message, kNuErrorOpen);
    EXPECT_EQ(message.GetReferenceCount(), 2u);
    NuException copy(original);
    EXPECT_EQ(message.GetReferenceCount(), 3u);
    EXPECT_EQ(copy.GetMessageText().GetWideData(), message.GetWideData());
    EXPECT_EQ(copy.GetCode(), 257);
}

TEST_F(TranslationTest, TranslateReturnsTheTextItselfWithoutATable) {
    EXPECT_EQ(NuGetTranslationTable(), nullptr);
    NuString text = NuString::FromNarrow("Out of memory.");
    NuString result = NuTranslate(text);
    // Equal pointers mean that the same buffer comes back, not a new string with equal text.
    EXPECT_EQ(result.GetWideData(), text.GetWideData());
    NuString out;
    NuTranslate(out, text, NuString());
    EXPECT_EQ(out, "Out of memory.");
}

TEST_F(TranslationTest, AnInstalledTableTranslatesUntilDestroyed) {
    int destroyed = 0;
    // Ownership passes to the framework, which deletes the table on replacement or destruction.
    NuSetTranslationTable(new Uppercase(destroyed));
    EXPECT_EQ(NuTranslate("Close"), "T:Close");
    try {
        NuThrowOutOfMemory();
        FAIL();
    } catch (const NuException& e) {
        // The text is already translated when the exception is caught.
        EXPECT_EQ(e.GetMessageText(), "T:Out of memory.");
        EXPECT_EQ(e.GetCode(), 0);
    }
    NuSetTranslationTable(new Uppercase(destroyed));  // replacing destroys the old one
    EXPECT_EQ(destroyed, 1);
    NuDestroyTranslationTable();
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(NuGetTranslationTable(), nullptr);
    EXPECT_EQ(NuTranslate("Close"), "Close");
}

TEST(NuFormatLastError, DescribesAMissingFile) {
    std::FILE* f = std::fopen("/nonexistent-folder-c1/missing-file.txt", "rb");
    ASSERT_EQ(f, nullptr);
    // Has to follow the failed open directly, since another system call could change the last
    // error.
    NuString text = NuFormatLastError();
    EXPECT_FALSE(text.IsEmpty());
    EXPECT_NE(text, "No error description available.");
    NuString again;
    NuFormatLastError(again);
    // Reading the error does not clear it, so the second form gives the same text.
    EXPECT_EQ(again, text);
}

// The second argument is what comes back when the body throws; otherwise the body's own result is
// returned.
TEST(NuGuardBoundary, SwallowsEveryExceptionAndReturnsTheNeutralResult) {
    EXPECT_EQ(NuGuardBoundary("Adapter::Dispatch", -1, [] { return 7; }), 7);
    EXPECT_EQ(NuGuardBoundary("Adapter::Dispatch", -1, []() -> int { throw NuException("failed"); }), -1);
    EXPECT_EQ(NuGuardBoundary("Adapter::Dispatch", false, []() -> bool { throw std::runtime_error("x"); }), false);
    // A thrown int has no base class to catch, so the guard needs a catch-all.
    EXPECT_EQ(NuGuardBoundary("Adapter::Dispatch", 0, []() -> int { throw 42; }), 0);
    // Shows that the body was entered and not merely skipped.
    bool ran = false;
    NuGuardBoundary("Window::Procedure", [&] {
        ran = true;
        throw std::logic_error("y");
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(NuSystemExceptionReport("NuThreadProc"), "SYSTEM EXCEPTION! NuThreadProc");
    EXPECT_EQ(NuSystemExceptionReport("NuWindow::OnPaint"), "SYSTEM EXCEPTION! NuWindow::OnPaint");
}

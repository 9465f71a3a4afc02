/*
 * Checks the text made from the thread's last-error code, for a code Windows can describe and for
 * one it cannot.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "core/exception.h"

TEST(NuFormatLastError, KeepsTheSystemTextWithItsLineBreak) {
    HANDLE h = CreateFileW(L"Z:\\nonexistent-folder-c1\\missing.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_EQ(h, INVALID_HANDLE_VALUE);
    // Read before any other API call can replace the code that the failed open left.
    NuString text = NuFormatLastError();
    ASSERT_GT(text.GetLength(), 2);
    EXPECT_NE(text, "No error description available.");
    EXPECT_EQ(text.GetChar(text.GetLength() - 1), u'\n');
}

TEST(NuFormatLastError, FallsBackWhenTheSystemHasNoText) {
    SetLastError(0x2000ABCDu);  // a customer-defined code without a message
    EXPECT_EQ(NuFormatLastError(), "No error description available.");
}

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugin/vst2/host_text.h"

TEST(Vst2HostText, CopiesAreBoundedAndAlwaysTerminated) {
    struct Case {
        const char* name;
        const char* text;
        size_t length;   // npos: up to the terminator
        size_t capacity;
        std::string expected;
    };
    const size_t npos = static_cast<size_t>(-1);
    const Case cases[] = {
        {"fits", "Korvell", npos, 64, "Korvell"},
        {"exactly fills", "12345678", npos, 9, "12345678"},
        {"one too long", "123456789", npos, 9, "12345678"},
        {"much too long", "a long name of an effect that goes on", npos, 8, "a long "},
        {"room for the terminator only", "abc", npos, 1, ""},
        {"null text", nullptr, npos, 8, ""},
        {"counted, without terminator", "abcdef", 3, 8, "abc"},
        {"counted, longer than the buffer", "abcdef", 6, 4, "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<char> buffer(c.capacity + 16, '\x5A');
        const size_t copied = Vst2::CopyHostText(buffer.data(), c.capacity, c.text, c.length);
        EXPECT_EQ(std::string(buffer.data()), c.expected);
        EXPECT_EQ(copied, c.expected.size());
        for (size_t i = c.capacity; i < buffer.size(); ++i)
            EXPECT_EQ(buffer[i], '\x5A') << "byte " << i;
    }
    char untouched = 'x';
    EXPECT_EQ(Vst2::CopyHostText(&untouched, 0, "abc"), 0u);
    EXPECT_EQ(untouched, 'x');
    EXPECT_EQ(Vst2::CopyHostText(nullptr, 8, "abc"), 0u);
}

TEST(Vst2HostText, HostTextsAreMeasuredWithinTheLimit) {
    const char unterminated[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(Vst2::HostTextLength(unterminated, 4), 4u);
    EXPECT_EQ(Vst2::HostTextLength("ab\0cd", 5), 2u);
    EXPECT_EQ(Vst2::HostTextLength(nullptr, 5), 0u);
    EXPECT_EQ(Vst2::HostTextLength("abc", 0), 0u);
}

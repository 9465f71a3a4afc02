/*
 * Checks how a reply body is split into lines and which limits a request's stream is given. Lines
 * calls NuReadReplyLine until a result other than kRead and keeps that last result too, so each
 * case spells out how its body ends.
 */
#include "io/server_reply.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/http_stream.h"
#include "io/memory_stream.h"

namespace {

// Every line NuReadReplyLine gives for a body, with its result.
std::vector<std::pair<NuReplyLine, std::string>> Lines(const std::string& body) {
    NuMemoryStream stream;
    stream.AttachData(body.data(), static_cast<int32_t>(body.size()));
    std::vector<std::pair<NuReplyLine, std::string>> lines;
    for (;;) {
        // Filled beforehand so that a call that leaves the text untouched shows up: the cases
        // expect an empty string with kEnded and kTooLong.
        std::string line = "left over";
        const NuReplyLine result = NuReadReplyLine(stream, line);
        lines.emplace_back(result, line);
        if (result != NuReplyLine::kRead)
            return lines;
    }
}

TEST(ServerReply, LinesAreTheBytesUpToEachLineFeedWithinTheLimit) {
    using L = NuReplyLine;
    // The line feed does not count towards the limit: this text plus "\n" is still read, while one
    // more x gives kTooLong and ends the collecting before "z".
    const std::string longest(size_t(kNuReplyLineLimit), 'x');
    const struct {
        const char* name;
        std::string body;
        std::vector<std::pair<NuReplyLine, std::string>> lines;
    } cases[] = {
        {"empty body", "", {{L::kEnded, ""}}},
        {"two lines", "OK\n7.11\n", {{L::kRead, "OK"}, {L::kRead, "7.11"}, {L::kEnded, ""}}},
        {"no final line feed", "OK\n8", {{L::kRead, "OK"}, {L::kRead, "8"}, {L::kEnded, ""}}},
        {"an empty line", "\n\n", {{L::kRead, ""}, {L::kRead, ""}, {L::kEnded, ""}}},
        // Carriage returns and zero bytes are the caller's to read.
        {"bytes kept", std::string("o\r\0k\r\n", 6), {{L::kRead, std::string("o\r\0k\r", 5)}, {L::kEnded, ""}}},
        {"the longest line", longest + "\nz", {{L::kRead, longest}, {L::kRead, "z"}, {L::kEnded, ""}}},
        {"a byte more", longest + "x\nz", {{L::kTooLong, ""}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Lines(c.body), c.lines) << c.name;
}

TEST(ServerReply, TheLimitsGoOnTheRequestsStream) {
    NuHTTPStream stream;
    // Both limits must start out higher, or the checks below could pass without the call having
    // lowered anything.
    ASSERT_GT(stream.GetMaxHeaderLine(), kNuReplyLineLimit);
    ASSERT_GT(stream.GetMaxBodySize(), kNuReplyBodyLimit);
    NuLimitServerReply(stream);
    EXPECT_EQ(stream.GetMaxHeaderLine(), kNuReplyLineLimit);
    EXPECT_EQ(stream.GetMaxBodySize(), kNuReplyBodyLimit);
}

}  // namespace

#pragma once

#include <cstdint>
#include <string>

class NuHTTPStream;
class NuStream;

// What the program reads of a server's short replies (the update check,
// the exchange's answers, a note's answer): a header line or a line of the
// body holds at most kNuReplyLineLimit bytes, a body at most
// kNuReplyBodyLimit bytes.
constexpr int32_t kNuReplyLineLimit = 1024;
constexpr int64_t kNuReplyBodyLimit = int64_t(64) << 10;

// Both limits on a request's stream, before it is sent.
void NuLimitServerReply(NuHTTPStream& stream);

// The next line of a reply's body: its bytes up to the line feed or the end
// of the body, without the line feed.
enum class NuReplyLine { kRead, kTooLong, kEnded };
// kEnded when the body ended before a byte; kTooLong for a line of more
// than kNuReplyLineLimit bytes (what was read of it is dropped).
NuReplyLine NuReadReplyLine(NuStream& body, std::string& line);

#include "io/server_reply.h"

#include "io/http_stream.h"
#include "io/stream.h"

void NuLimitServerReply(NuHTTPStream& stream) {
    stream.SetMaxHeaderLine(kNuReplyLineLimit);
    stream.SetMaxBodySize(kNuReplyBodyLimit);
}

NuReplyLine NuReadReplyLine(NuStream& body, std::string& line) {
    line.clear();
    bool any = false;
    for (;;) {
        uint8_t c = 0;
        if (body.Read(&c, 1) != 1)
            return any ? NuReplyLine::kRead : NuReplyLine::kEnded;
        any = true;
        if (c == '\n')
            return NuReplyLine::kRead;
        if (line.size() >= size_t(kNuReplyLineLimit)) {
            line.clear();
            return NuReplyLine::kTooLong;
        }
        line.push_back(static_cast<char>(c));
    }
}

#pragma once

#include <string>

#include "tests/io/loopback_server.h"

// The two reply shapes the HTTP tests script: bytes sent once, and bytes
// followed by others sent until the client goes.
inline NuLoopbackServer::Reply Answer(const std::string& bytes) {
    NuLoopbackServer::Reply reply;
    reply.bytes = bytes;
    return reply;
}

inline NuLoopbackServer::Reply Endless(const std::string& bytes, const std::string& repeat) {
    NuLoopbackServer::Reply reply;
    reply.bytes = bytes;
    reply.repeat = repeat;
    return reply;
}

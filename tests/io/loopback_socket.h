#pragma once

#include <cstdint>

// The server side of the network tests: listening sockets on 127.0.0.1
// only (loopback_socket_posix.cpp / _win32.cpp). Every wait is bounded.
namespace NuTestSocket {

using Handle = intptr_t;
constexpr Handle kInvalid = -1;

// Starts and stops the platform's socket library for the test server, apart
// from the library under test.
bool Start();
void Stop();

// A socket listening on 127.0.0.1 at a port the system picks.
Handle Listen(uint16_t& port);
// A connection, or kInvalid when none came within timeoutMs.
Handle Accept(Handle listener, int32_t timeoutMs);
// Whether a receive or send would not block within timeoutMs.
bool WaitReadable(Handle socket, int32_t timeoutMs);
bool WaitWritable(Handle socket, int32_t timeoutMs);
// Bytes moved; 0 when the peer closed (receive); -1 on an error.
int32_t Receive(Handle socket, void* buffer, int32_t count);
int32_t Send(Handle socket, const void* data, int32_t count);
void Close(Handle socket);

}  // namespace NuTestSocket

/*
 * Implements the test sockets over Winsock, with a SOCKET carried in Handle. The library must be
 * started before Listen, and each successful Start needs its own Stop. Accept and the two Wait
 * functions share WaitFor, which is built on select.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include "tests/io/loopback_socket.h"

namespace NuTestSocket {

namespace {

SOCKET ToSocket(Handle socket) { return static_cast<SOCKET>(socket); }

bool WaitFor(Handle socket, bool forWriting, int32_t timeoutMs) {
    fd_set ready;
    FD_ZERO(&ready);
    FD_SET(ToSocket(socket), &ready);
    timeval time;
    time.tv_sec = timeoutMs / 1000;
    // select takes seconds and microseconds: 1500 ms becomes 1 s and 500000 us, 50 ms becomes 0 s
    // and 50000 us.
    time.tv_usec = (timeoutMs % 1000) * 1000;
    // Winsock ignores the first argument. A connection closed by the peer counts as readable, so
    // the next Receive can return 0. A timeout and SOCKET_ERROR both give false.
    return select(0, forWriting ? nullptr : &ready, forWriting ? &ready : nullptr, nullptr, &time) > 0;
}

}  // namespace

bool Start() {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
}

void Stop() { WSACleanup(); }

Handle Listen(uint16_t& port) {
    const SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    if (s == INVALID_SOCKET)
        return kInvalid;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose; getsockname puts the choice into address in network byte
    // order, hence the ntohs below.
    address.sin_port = 0;
    int size = sizeof address;
    if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(s, 8) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        closesocket(s);
        return kInvalid;
    }
    port = ntohs(address.sin_port);
    return static_cast<Handle>(s);
}

Handle Accept(Handle listener, int32_t timeoutMs) {
    if (!WaitFor(listener, false, timeoutMs))
        return kInvalid;
    const SOCKET s = accept(ToSocket(listener), nullptr, nullptr);
    return s == INVALID_SOCKET ? kInvalid : static_cast<Handle>(s);
}

bool WaitReadable(Handle socket, int32_t timeoutMs) { return WaitFor(socket, false, timeoutMs); }

bool WaitWritable(Handle socket, int32_t timeoutMs) { return WaitFor(socket, true, timeoutMs); }

int32_t Receive(Handle socket, void* buffer, int32_t count) {
    const int n = recv(ToSocket(socket), static_cast<char*>(buffer), count, 0);
    return n == SOCKET_ERROR ? -1 : n;
}

int32_t Send(Handle socket, const void* data, int32_t count) {
    const int n = send(ToSocket(socket), static_cast<const char*>(data), count, 0);
    return n == SOCKET_ERROR ? -1 : n;
}

void Close(Handle socket) { closesocket(ToSocket(socket)); }

}  // namespace NuTestSocket

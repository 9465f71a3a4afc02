/*
 * Implements the test sockets over POSIX calls, with a file descriptor carried in Handle. Start
 * and Stop have nothing to do here. Accept and the two Wait functions share WaitFor, where a
 * caller waits with a timeout before it moves bytes.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/io/loopback_socket.h"

namespace NuTestSocket {

namespace {

bool WaitFor(Handle socket, short events, int32_t timeoutMs) {
    pollfd entry{};
    entry.fd = static_cast<int>(socket);
    entry.events = events;
    // poll reports a hang-up or error even when not asked for, so a closed peer ends the wait. A
    // timeout (0) and a failed poll (-1) both give false.
    return poll(&entry, 1, timeoutMs) > 0;
}

}  // namespace

bool Start() { return true; }

void Stop() {}

Handle Listen(uint16_t& port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return kInvalid;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose; getsockname reads the choice back, and port is written only
    // on success.
    address.sin_port = 0;
    socklen_t size = sizeof address;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 8) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        close(fd);
        return kInvalid;
    }
    port = ntohs(address.sin_port);
    return fd;
}

Handle Accept(Handle listener, int32_t timeoutMs) {
    if (!WaitFor(listener, POLLIN, timeoutMs))
        return kInvalid;
    const int fd = accept(static_cast<int>(listener), nullptr, nullptr);
    return fd < 0 ? kInvalid : fd;
}

bool WaitReadable(Handle socket, int32_t timeoutMs) { return WaitFor(socket, POLLIN, timeoutMs); }

bool WaitWritable(Handle socket, int32_t timeoutMs) { return WaitFor(socket, POLLOUT, timeoutMs); }

int32_t Receive(Handle socket, void* buffer, int32_t count) {
    return static_cast<int32_t>(recv(static_cast<int>(socket), buffer, static_cast<size_t>(count), 0));
}

int32_t Send(Handle socket, const void* data, int32_t count) {
    // Without MSG_NOSIGNAL, sending to a client that has gone could raise SIGPIPE and end the test
    // process; with it the result is -1.
    return static_cast<int32_t>(send(static_cast<int>(socket), data, static_cast<size_t>(count), MSG_NOSIGNAL));
}

void Close(Handle socket) { close(static_cast<int>(socket)); }

}  // namespace NuTestSocket

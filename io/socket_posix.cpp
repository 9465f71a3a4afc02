#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <climits>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "io/socket_platform.h"

namespace NuSocketPlatform {

namespace {

int ToFd(Handle socket) noexcept { return static_cast<int>(static_cast<intptr_t>(socket)); }

// Waits for the events, resuming after signals until the time is up.
bool WaitFor(Handle socket, short events, uint32_t timeoutMs) noexcept {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left < 0)
            return false;
        pollfd entry{};
        entry.fd = ToFd(socket);
        entry.events = events;
        const int n = poll(&entry, 1, left > INT_MAX ? INT_MAX : static_cast<int>(left));
        if (n > 0)
            return true;
        if (n == 0)
            return false;
        if (errno != EINTR)
            return true;  // the next call reports the failure
    }
}

}  // namespace

bool Start() noexcept { return true; }

void Stop() noexcept {}

bool LookUpName(const char* name, uint32_t& address, std::string& officialName) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_CANONNAME;
    addrinfo* found = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &found) != 0 || found == nullptr)
        return false;
    const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    address = ipv4->sin_addr.s_addr;
    officialName = found->ai_canonname != nullptr ? found->ai_canonname : "";
    freeaddrinfo(found);
    return true;
}

bool LookUpLocalHost(const char* name, uint32_t& address, std::string& officialName) {
    if (LookUpName(name, address, officialName))
        return true;
    // Many POSIX machines leave their own name out of the name service; the
    // loopback address then stands for this machine.
    address = htonl(INADDR_LOOPBACK);
    officialName = name;
    return true;
}

std::string LookUpAddress(uint32_t address) {
    sockaddr_in ipv4{};
    ipv4.sin_family = AF_INET;
    ipv4.sin_addr.s_addr = address;
    char host[NI_MAXHOST];
    if (getnameinfo(reinterpret_cast<const sockaddr*>(&ipv4), sizeof ipv4, host, sizeof host, nullptr, 0,
                    NI_NAMEREQD) != 0)
        return std::string();
    return host;
}

bool GetLocalHostName(std::string& name) {
    char buffer[256];
    if (gethostname(buffer, sizeof buffer) != 0)
        return false;
    buffer[sizeof buffer - 1] = 0;
    name = buffer;
    return true;
}

bool GetTCPProtocol(int32_t& protocol) noexcept {
    // Fixed by the internet standards; minimal systems lack the protocol
    // database that getprotobyname reads.
    protocol = IPPROTO_TCP;
    return true;
}

uint32_t ParseDottedAddress(const char* text) noexcept {
    if (text == nullptr || *text == 0)
        return kAddressNone;
    return inet_addr(text);
}

Handle CreateStreamSocket(int32_t protocol) noexcept {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, protocol);
    if (fd < 0)
        return kNoSocket;
    return static_cast<Handle>(fd);
}

void CloseSocket(Handle socket) noexcept { close(ToFd(socket)); }

bool SetBlocking(Handle socket, bool blocking) noexcept {
    const int fd = ToFd(socket);
    const int flags = fcntl(fd, F_GETFL, 0);
    if (flags < 0)
        return false;
    const int wanted = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
    return wanted == flags || fcntl(fd, F_SETFL, wanted) == 0;
}

ConnectResult Connect(Handle socket, uint32_t address, uint16_t port, uint32_t timeoutMs) noexcept {
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(port);
    server.sin_addr.s_addr = address;
    if (!SetBlocking(socket, false))
        return ConnectResult::kFailed;
    ConnectResult result = ConnectResult::kConnected;
    if (connect(ToFd(socket), reinterpret_cast<const sockaddr*>(&server), sizeof server) != 0) {
        if (errno != EINPROGRESS && errno != EINTR) {
            result = ConnectResult::kFailed;
        } else if (!WaitFor(socket, POLLOUT, timeoutMs)) {
            result = ConnectResult::kTimedOut;
        } else {
            int error = 0;
            socklen_t size = sizeof error;
            if (getsockopt(ToFd(socket), SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0)
                result = ConnectResult::kFailed;
        }
    }
    SetBlocking(socket, true);
    return result;
}

bool WaitReadable(Handle socket, uint32_t timeoutMs) noexcept { return WaitFor(socket, POLLIN, timeoutMs); }

bool WaitWritable(Handle socket, uint32_t timeoutMs) noexcept { return WaitFor(socket, POLLOUT, timeoutMs); }

int32_t Receive(Handle socket, void* buffer, int32_t count, bool& wouldBlock) noexcept {
    for (;;) {
        const ssize_t n = recv(ToFd(socket), buffer, static_cast<size_t>(count), 0);
        if (n >= 0)
            return static_cast<int32_t>(n);
        if (errno == EINTR)
            continue;
        wouldBlock = errno == EAGAIN || errno == EWOULDBLOCK;
        return -1;
    }
}

int32_t Send(Handle socket, const void* data, int32_t count, bool& wouldBlock) noexcept {
    for (;;) {
        // No SIGPIPE when the peer has gone: the error is reported instead.
        const ssize_t n = send(ToFd(socket), data, static_cast<size_t>(count), MSG_NOSIGNAL);
        if (n >= 0)
            return static_cast<int32_t>(n);
        if (errno == EINTR)
            continue;
        wouldBlock = errno == EAGAIN || errno == EWOULDBLOCK;
        return -1;
    }
}

}  // namespace NuSocketPlatform

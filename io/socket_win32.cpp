#include <winsock2.h>
#include <ws2tcpip.h>

#include <cstring>

#include "io/socket_platform.h"

namespace NuSocketPlatform {

namespace {

SOCKET ToSocket(Handle socket) noexcept { return static_cast<SOCKET>(socket); }

timeval ToTimeval(uint32_t milliseconds) noexcept {
    timeval time;
    time.tv_sec = static_cast<long>(milliseconds / 1000);
    time.tv_usec = static_cast<long>((milliseconds % 1000) * 1000);
    return time;
}

// True when the socket became ready for the direction (or failed) in time.
bool WaitFor(Handle socket, bool forWriting, uint32_t timeoutMs) noexcept {
    fd_set ready;
    FD_ZERO(&ready);
    FD_SET(ToSocket(socket), &ready);
    fd_set failed;
    FD_ZERO(&failed);
    FD_SET(ToSocket(socket), &failed);
    timeval time = ToTimeval(timeoutMs);
    const int n = select(0, forWriting ? nullptr : &ready, forWriting ? &ready : nullptr, &failed, &time);
    // An error of select itself is left for the next call to report.
    return n != 0;
}

}  // namespace

bool Start() noexcept {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
}

void Stop() noexcept { WSACleanup(); }

bool LookUpName(const char* name, uint32_t& address, std::string& officialName) {
    const hostent* entry = gethostbyname(name);
    if (entry == nullptr || entry->h_addrtype != AF_INET || entry->h_length != 4 || entry->h_addr_list == nullptr ||
        entry->h_addr_list[0] == nullptr)
        return false;
    std::memcpy(&address, entry->h_addr_list[0], 4);
    officialName = entry->h_name != nullptr ? entry->h_name : "";
    return true;
}

bool LookUpLocalHost(const char* name, uint32_t& address, std::string& officialName) {
    return LookUpName(name, address, officialName);
}

std::string LookUpAddress(uint32_t address) {
    const hostent* entry = gethostbyaddr(reinterpret_cast<const char*>(&address), 4, AF_INET);
    if (entry == nullptr || entry->h_name == nullptr)
        return std::string();
    return entry->h_name;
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
    const protoent* entry = getprotobyname("tcp");
    if (entry == nullptr)
        return false;
    protocol = entry->p_proto;
    return true;
}

uint32_t ParseDottedAddress(const char* text) noexcept {
    if (text == nullptr || *text == 0)
        return kAddressNone;
    return inet_addr(text);
}

Handle CreateStreamSocket(int32_t protocol) noexcept {
    const SOCKET s = socket(AF_INET, SOCK_STREAM, protocol);
    if (s == INVALID_SOCKET)
        return kNoSocket;
    return static_cast<Handle>(s);
}

void CloseSocket(Handle socket) noexcept { closesocket(ToSocket(socket)); }

bool SetBlocking(Handle socket, bool blocking) noexcept {
    u_long nonBlocking = blocking ? 0 : 1;
    return ioctlsocket(ToSocket(socket), FIONBIO, &nonBlocking) == 0;
}

ConnectResult Connect(Handle socket, uint32_t address, uint16_t port, uint32_t timeoutMs) noexcept {
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(port);
    server.sin_addr.s_addr = address;
    if (!SetBlocking(socket, false))
        return ConnectResult::kFailed;
    ConnectResult result = ConnectResult::kConnected;
    if (connect(ToSocket(socket), reinterpret_cast<const sockaddr*>(&server), sizeof server) == SOCKET_ERROR) {
        if (WSAGetLastError() != WSAEWOULDBLOCK) {
            result = ConnectResult::kFailed;
        } else {
            fd_set writable;
            FD_ZERO(&writable);
            FD_SET(ToSocket(socket), &writable);
            fd_set failed;
            FD_ZERO(&failed);
            FD_SET(ToSocket(socket), &failed);
            timeval time = ToTimeval(timeoutMs);
            const int n = select(0, nullptr, &writable, &failed, &time);
            if (n == 0) {
                result = ConnectResult::kTimedOut;
            } else if (n == SOCKET_ERROR || FD_ISSET(ToSocket(socket), &failed)) {
                result = ConnectResult::kFailed;
            } else {
                int error = 0;
                int size = sizeof error;
                if (getsockopt(ToSocket(socket), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size) != 0 ||
                    error != 0)
                    result = ConnectResult::kFailed;
            }
        }
    }
    SetBlocking(socket, true);
    return result;
}

bool WaitReadable(Handle socket, uint32_t timeoutMs) noexcept { return WaitFor(socket, false, timeoutMs); }

bool WaitWritable(Handle socket, uint32_t timeoutMs) noexcept { return WaitFor(socket, true, timeoutMs); }

int32_t Receive(Handle socket, void* buffer, int32_t count, bool& wouldBlock) noexcept {
    const int n = recv(ToSocket(socket), static_cast<char*>(buffer), count, 0);
    if (n != SOCKET_ERROR)
        return n;
    wouldBlock = WSAGetLastError() == WSAEWOULDBLOCK;
    return -1;
}

int32_t Send(Handle socket, const void* data, int32_t count, bool& wouldBlock) noexcept {
    const int n = send(ToSocket(socket), static_cast<const char*>(data), count, 0);
    if (n != SOCKET_ERROR)
        return n;
    wouldBlock = WSAGetLastError() == WSAEWOULDBLOCK;
    return -1;
}

}  // namespace NuSocketPlatform

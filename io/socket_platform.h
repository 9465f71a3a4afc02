#pragma once

#include <cstdint>
#include <string>

// The operating system's side of the socket classes (io/socket.h), one form
// per platform. Addresses are IPv4 in network byte order; ports are in host
// byte order. Nothing here throws.
namespace NuSocketPlatform {

using Handle = uintptr_t;
constexpr Handle kNoSocket = ~Handle(0);
// What a dotted-address parse gives for text that is no address.
constexpr uint32_t kAddressNone = 0xFFFFFFFFu;

enum class ConnectResult { kConnected, kFailed, kTimedOut };

// Starts and stops the platform's socket library; Start is false when the
// library refuses.
bool Start() noexcept;
void Stop() noexcept;

// name is UTF-8. The first IPv4 address and the official name (possibly
// empty); false when the name service knows no such host.
bool LookUpName(const char* name, uint32_t& address, std::string& officialName);
// This machine's own name into officialName and address; false when the
// name service does not know it.
bool LookUpLocalHost(const char* name, uint32_t& address, std::string& officialName);
// The name of the host at the address; empty when there is none.
std::string LookUpAddress(uint32_t address);
// The machine's host name (at most 255 bytes); false on failure.
bool GetLocalHostName(std::string& name);
// The protocol number of TCP; false when the platform cannot tell it.
bool GetTCPProtocol(int32_t& protocol) noexcept;
// The dotted IPv4 address in text, or kAddressNone.
uint32_t ParseDottedAddress(const char* text) noexcept;

// A new blocking IPv4 stream socket, or kNoSocket.
Handle CreateStreamSocket(int32_t protocol) noexcept;
void CloseSocket(Handle socket) noexcept;
bool SetBlocking(Handle socket, bool blocking) noexcept;
// Connects within timeoutMs; the socket is blocking again afterwards.
ConnectResult Connect(Handle socket, uint32_t address, uint16_t port, uint32_t timeoutMs) noexcept;

// Waits until a receive or send would not block (data, room, the peer's
// close or an error); false when timeoutMs passed first.
bool WaitReadable(Handle socket, uint32_t timeoutMs) noexcept;
bool WaitWritable(Handle socket, uint32_t timeoutMs) noexcept;
// The bytes moved, 0 when the peer closed (receive) or nothing went
// (send), -1 on an error; wouldBlock tells whether that error only means
// the call would have blocked.
int32_t Receive(Handle socket, void* buffer, int32_t count, bool& wouldBlock) noexcept;
int32_t Send(Handle socket, const void* data, int32_t count, bool& wouldBlock) noexcept;

}  // namespace NuSocketPlatform

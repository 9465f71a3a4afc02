#pragma once

#include <cstdint>

#include "core/string.h"
#include "io/stream.h"

// Blocking IPv4 TCP connections. Every failure throws NuException with code
// 512 (kNuErrorNetwork).
//
// The platform's socket library starts on the first network use (never
// during static initialisation, where starting it can deadlock under the
// loader lock) and stops with NuNetShutdown, which the library's teardown
// calls.

// Starts the socket library unless it runs; throws "WinSock could not be
// initializated." when the platform refuses. Safe from any thread.
void NuNetInitialize();
// Stops the socket library when it runs. No connection may be open.
void NuNetShutdown() noexcept;
bool NuNetIsStarted() noexcept;

// One host: its address, its name as the name service reports it, and a
// port kept with it.
class NuNetEntity {
public:
    NuNetEntity() noexcept = default;

    // Looks the name up (as UTF-8) and takes the first address and the
    // official name; throws "Could not resolve network name "{0}"." when the
    // name service knows no such host.
    void Resolve(const NuString& name);
    // The result of a lookup: valid, the address and the official name.
    void SetResolved(uint32_t address, const NuString& name);
    // Valid with this address; the name is what a reverse lookup gives, or
    // empty when it gives nothing.
    void SetAddress(uint32_t address);
    // This machine: its host name resolved as by Resolve; throws "Could not
    // resolve host network name." when the machine reports no name.
    void ResolveLocalHost();
    // Dotted decimal, first byte first.
    NuString AddressToText() const;

    bool IsValid() const noexcept { return valid_ != 0; }
    const NuString& GetName() const noexcept { return name_; }
    // Network byte order, as the platform's address structures hold it.
    uint32_t GetAddress() const noexcept { return address_; }
    uint16_t GetPort() const noexcept { return port_; }
    void SetPort(uint16_t port) noexcept { port_ = port; }

private:
    int32_t valid_ = 0;
    NuString name_;
    uint32_t address_ = 0;
    uint16_t port_ = 0;
};

// A stream whose reads and writes go to a TCP socket; the NuNetEntity part
// is the local host. Connect, send and receive each wait at most the
// stream's time-out and then throw "The network connection timed out.".
class NuSocketStream : public NuStream, public NuNetEntity {
public:
    static constexpr uint32_t kDefaultTimeout = 20000;  // milliseconds

    NuSocketStream() noexcept = default;
    // Closes the socket.
    ~NuSocketStream() override;

    // A new socket in place of the old one (which is closed first), then the
    // local host resolved. On a failure after the socket was made, the stream
    // keeps it.
    void CreateTCPSocket();
    // Throws "The network socket stream has not been initialized." without
    // a socket.
    void CheckInitialized() const;
    void Close() noexcept;
    bool HasSocket() const noexcept { return socket_ != kNoSocket; }
    // Puts the socket in blocking or non-blocking mode.
    void SetBlocking(bool blocking);

    // Milliseconds each connect, send and receive may wait (at least 1;
    // 0 throws "Invalid network time-out." with code 2).
    void SetTimeout(uint32_t milliseconds);
    uint32_t GetTimeout() const noexcept { return timeout_; }

    // Sends all count bytes; throws "Could not write to socket stream."
    // without a socket, "All data were not sent before target
    // disconnected." when the peer is gone before the first byte and "Not
    // all data have been sent." when it goes later.
    void Write(const void* data, int32_t count) override;
    // Waits until count bytes have come or the peer closes: the bytes that
    // came, or -1 when the connection ended before any came.
    int32_t Read(void* buffer, int32_t count) override;

protected:
    [[noreturn]] static void ThrowTimedOut();

    static constexpr uintptr_t kNoSocket = ~uintptr_t(0);

    uintptr_t socket_ = kNoSocket;
    int32_t protocol_ = 0;
    uint32_t timeout_ = kDefaultTimeout;
};

// A socket stream connected to a server.
class NuTCPClient : public NuSocketStream {
public:
    NuTCPClient() noexcept = default;
    ~NuTCPClient() override;

    // Connects the socket to the remote host at port; 0 keeps the port
    // stored before. Throws "Could not connect to a TCP server (host {0},
    // port {1}, code {2})." when the server refuses.
    void ConnectToServer(uint16_t port);
    // A new socket, the remote host set from the text (a dotted address is
    // used as it is, anything else is resolved), then ConnectToServer.
    void Connect(uint16_t port, const NuString& host);

    NuNetEntity& GetRemote() noexcept { return remote_; }
    const NuNetEntity& GetRemote() const noexcept { return remote_; }

protected:
    // The remote host from a dotted address or a name to resolve.
    void SetRemoteHost(const NuString& host);

private:
    NuNetEntity remote_;
};

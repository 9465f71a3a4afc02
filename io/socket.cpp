#include "io/socket.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>

#include "core/exception.h"
#include "core/memory_block.h"
#include "core/string_format.h"
#include "io/socket_platform.h"

namespace {

std::mutex gStartLock;
std::atomic<bool> gStarted{false};

[[noreturn]] void ThrowNetwork(const char* message) {
    throw NuException(NuTranslate(message), kNuErrorNetwork);
}

[[noreturn]] void ThrowUnresolved(const NuString& name) {
    NuStringFormat format(NuTranslate("Could not resolve network name \"{0}\"."));
    format.AddString(name);
    throw NuException(format.ToString(), kNuErrorNetwork);
}

// The text as a NUL-terminated byte string of the given form.
std::string ToBytes(NuMemoryBlock* adopted) {
    NuMemoryBlockRef block(adopted);
    if (!block || block->GetSize() == 0)
        return std::string();
    const char* data = reinterpret_cast<const char*>(block->GetData());
    // Up to the first zero: the platform reads C strings.
    return std::string(data, strnlen(data, block->GetSize()));
}

}  // namespace

void NuNetInitialize() {
    if (gStarted.load(std::memory_order_acquire))
        return;
    std::lock_guard<std::mutex> guard(gStartLock);
    if (gStarted.load(std::memory_order_relaxed))
        return;
    if (!NuSocketPlatform::Start())
        ThrowNetwork("WinSock could not be initializated.");
    gStarted.store(true, std::memory_order_release);
}

void NuNetShutdown() noexcept {
    std::lock_guard<std::mutex> guard(gStartLock);
    if (!gStarted.load(std::memory_order_relaxed))
        return;
    NuSocketPlatform::Stop();
    gStarted.store(false, std::memory_order_release);
}

bool NuNetIsStarted() noexcept { return gStarted.load(std::memory_order_acquire); }

// ---------------------------------------------------------------------------
// NuNetEntity

void NuNetEntity::Resolve(const NuString& name) {
    NuNetInitialize();
    const std::string utf8 = ToBytes(name.ToUTF8(true));
    uint32_t address = 0;
    std::string official;
    // An empty name would mean this machine on some platforms and nothing on
    // others.
    if (utf8.empty() || !NuSocketPlatform::LookUpName(utf8.c_str(), address, official))
        ThrowUnresolved(name);
    SetResolved(address, NuString::FromNarrow(official.c_str()));
}

void NuNetEntity::SetResolved(uint32_t address, const NuString& name) {
    valid_ = 1;
    address_ = address;
    name_ = name;
}

void NuNetEntity::SetAddress(uint32_t address) {
    NuNetInitialize();
    valid_ = 1;
    address_ = address;
    name_ = NuString::FromNarrow(NuSocketPlatform::LookUpAddress(address).c_str());
}

void NuNetEntity::ResolveLocalHost() {
    NuNetInitialize();
    std::string host;
    if (!NuSocketPlatform::GetLocalHostName(host))
        ThrowNetwork("Could not resolve host network name.");
    uint32_t address = 0;
    std::string official;
    if (!NuSocketPlatform::LookUpLocalHost(host.c_str(), address, official))
        ThrowUnresolved(NuString::FromNarrow(host.c_str()));
    SetResolved(address, NuString::FromNarrow(official.c_str()));
}

NuString NuNetEntity::AddressToText() const {
    uint8_t bytes[4];
    std::memcpy(bytes, &address_, sizeof bytes);
    NuStringFormat format(NuString("{0}.{1}.{2}.{3}"));
    for (uint8_t b : bytes)
        format.AddUnsigned(b);
    return format.ToString();
}

// ---------------------------------------------------------------------------
// NuSocketStream

NuSocketStream::~NuSocketStream() { Close(); }

void NuSocketStream::ThrowTimedOut() { ThrowNetwork("The network connection timed out."); }

void NuSocketStream::CreateTCPSocket() {
    NuNetInitialize();
    int32_t protocol = 0;
    if (!NuSocketPlatform::GetTCPProtocol(protocol))
        ThrowNetwork("Could not retrieve TCP protocol info.");
    protocol_ = protocol;
    Close();
    socket_ = NuSocketPlatform::CreateStreamSocket(protocol);
    if (socket_ == kNoSocket)
        ThrowNetwork("Could not create TCP socket.");
    ResolveLocalHost();
}

void NuSocketStream::CheckInitialized() const {
    if (socket_ == kNoSocket)
        ThrowNetwork("The network socket stream has not been initialized.");
}

void NuSocketStream::Close() noexcept {
    if (socket_ == kNoSocket)
        return;
    NuSocketPlatform::CloseSocket(socket_);
    socket_ = kNoSocket;
}

void NuSocketStream::SetBlocking(bool blocking) {
    CheckInitialized();
    NuSocketPlatform::SetBlocking(socket_, blocking);
}

void NuSocketStream::SetTimeout(uint32_t milliseconds) {
    if (milliseconds == 0)
        throw NuException(NuTranslate("Invalid network time-out."), kNuErrorInvalidArgument);
    timeout_ = milliseconds;
}

void NuSocketStream::Write(const void* data, int32_t count) {
    if (socket_ == kNoSocket)
        ThrowNetwork("Could not write to socket stream.");
    if (count <= 0)
        return;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    int32_t sent = 0;
    while (sent < count) {
        if (!NuSocketPlatform::WaitWritable(socket_, timeout_))
            ThrowTimedOut();
        bool wouldBlock = false;
        const int32_t n = NuSocketPlatform::Send(socket_, bytes + sent, count - sent, wouldBlock);
        if (n > 0) {
            sent += n;
            continue;
        }
        if (n < 0 && wouldBlock)
            break;
        // The connection is gone.
        if (sent == 0)
            ThrowNetwork("All data were not sent before target disconnected.");
        break;
    }
    if (sent < count)
        ThrowNetwork("Not all data have been sent.");
}

int32_t NuSocketStream::Read(void* buffer, int32_t count) {
    CheckInitialized();
    if (count <= 0)
        return 0;
    uint8_t* bytes = static_cast<uint8_t*>(buffer);
    int32_t total = 0;
    while (total < count) {
        if (!NuSocketPlatform::WaitReadable(socket_, timeout_))
            ThrowTimedOut();
        bool wouldBlock = false;
        const int32_t n = NuSocketPlatform::Receive(socket_, bytes + total, count - total, wouldBlock);
        if (n > 0) {
            total += n;
            continue;
        }
        if (n < 0 && wouldBlock)
            return total;
        // Closed by the peer, or failed.
        return total > 0 ? total : -1;
    }
    return total;
}

// ---------------------------------------------------------------------------
// NuTCPClient

NuTCPClient::~NuTCPClient() = default;

void NuTCPClient::ConnectToServer(uint16_t port) {
    CheckInitialized();
    if (port != 0)
        remote_.SetPort(port);
    const auto result =
        NuSocketPlatform::Connect(socket_, remote_.GetAddress(), remote_.GetPort(), timeout_);
    if (result == NuSocketPlatform::ConnectResult::kTimedOut)
        ThrowTimedOut();
    if (result == NuSocketPlatform::ConnectResult::kFailed) {
        NuStringFormat format(NuTranslate("Could not connect to a TCP server (host {0}, port {1}, code {2})."));
        format.AddString(remote_.AddressToText());
        format.AddUnsigned(remote_.GetPort());
        format.AddInteger(-1);
        throw NuException(format.ToString(), kNuErrorNetwork);
    }
}

void NuTCPClient::Connect(uint16_t port, const NuString& host) {
    CreateTCPSocket();
    SetRemoteHost(host);
    ConnectToServer(port);
}

void NuTCPClient::SetRemoteHost(const NuString& host) {
    const std::string narrow = ToBytes(host.ToNarrow(true));
    const uint32_t address = NuSocketPlatform::ParseDottedAddress(narrow.c_str());
    if (address != NuSocketPlatform::kAddressNone)
        remote_.SetAddress(address);
    else
        remote_.Resolve(host);
}

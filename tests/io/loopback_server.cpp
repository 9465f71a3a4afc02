/*
 * Runs a scripted TCP peer on its own thread. The constructor opens the listener, fills in the
 * port and starts Serve, which takes one connection per script entry and hands it to Answer to
 * read, send, repeat or hold. Waits on sockets go in steps of kStepMs with Expired checked between
 * them. The thread shares the requests with the test under lock_ and its other progress through
 * atomics.
 */
#include "tests/io/loopback_server.h"

#include <chrono>
#include <cstdlib>

namespace {

// No test exchange takes this long; past it the server gives up.
constexpr int64_t kLifetimeMs = 60000;
// Poll step, so that Stop is seen quickly.
constexpr int32_t kStepMs = 50;
// A request larger than this is a test fault.
constexpr size_t kMaxRequest = 1 << 20;
// Hostile repeats stop here even if the client never goes.
constexpr size_t kMaxRepeatBytes = size_t(256) << 20;

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

NuLoopbackServer::NuLoopbackServer(std::vector<Reply> script) : script_(std::move(script)) {
    started_ = NuTestSocket::Start();
    listener_ = NuTestSocket::Listen(port_);
    // Without a listener no thread starts, so done_ is set here to let WaitUntilDone return at
    // once.
    if (listener_ == NuTestSocket::kInvalid) {
        done_ = true;
        return;
    }
    const std::string port = std::to_string(port_);
    // The port is known only after Listen. It is all digits, so searching on from the same place
    // cannot match the inserted text again. The repeat text is left as given.
    for (Reply& reply : script_) {
        for (size_t at = reply.bytes.find("{PORT}"); at != std::string::npos; at = reply.bytes.find("{PORT}", at))
            reply.bytes.replace(at, 6, port);
    }
    // Set before the thread starts, since Serve reads deadline_ without a lock.
    deadline_ = NowMs() + kLifetimeMs;
    thread_ = std::thread([this] { Serve(); });
}

NuLoopbackServer::~NuLoopbackServer() {
    Stop();
    if (started_)
        NuTestSocket::Stop();
}

void NuLoopbackServer::Stop() {
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    // The thread polls listener_, so it is closed only after the join. A second call, such as the
    // destructor's, finds nothing left to join or close.
    if (listener_ != NuTestSocket::kInvalid) {
        NuTestSocket::Close(listener_);
        listener_ = NuTestSocket::kInvalid;
    }
}

std::vector<std::string> NuLoopbackServer::GetRequests() {
    std::lock_guard<std::mutex> guard(lock_);
    return requests_;
}

bool NuLoopbackServer::WaitUntilDone() {
    const int64_t until = NowMs() + kLifetimeMs;
    while (!done_) {
        if (NowMs() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

bool NuLoopbackServer::Expired() const { return stop_ || NowMs() > deadline_; }

void NuLoopbackServer::Serve() {
    for (const Reply& reply : script_) {
        NuTestSocket::Handle connection = NuTestSocket::kInvalid;
        while (connection == NuTestSocket::kInvalid && !Expired())
            connection = NuTestSocket::Accept(listener_, kStepMs);
        if (connection == NuTestSocket::kInvalid)
            break;
        Answer(connection, reply);
        NuTestSocket::Close(connection);
    }
    // Also reached when the break above cuts the script short, so done_ means the thread has
    // finished, not that each entry was served.
    done_ = true;
}

void NuLoopbackServer::Answer(NuTestSocket::Handle connection, const Reply& reply) {
    if (reply.readRequest) {
        std::string request = ReadRequest(connection);
        // Stored before the answer goes out, so a client that has its reply finds its request in
        // GetRequests.
        std::lock_guard<std::mutex> guard(lock_);
        requests_.push_back(std::move(request));
    }
    if (!SendAll(connection, reply.bytes))
        return;
    // An empty repeat must not enter the loop: SendAll would succeed without sending and the count
    // would stay 0. With a repeat, hold has no effect.
    if (!reply.repeat.empty()) {
        size_t sent = 0;
        while (sent < kMaxRepeatBytes && SendAll(connection, reply.repeat))
            sent += reply.repeat.size();
        return;
    }
    if (reply.hold)
        DrainUntilClosed(connection);
}

std::string NuLoopbackServer::ReadRequest(NuTestSocket::Handle connection) {
    std::string request;
    size_t headerEnd = std::string::npos;
    size_t bodyLength = 0;
    char buffer[4096];
    // The size is checked before each receive, so the result can pass kMaxRequest by up to 4095
    // bytes. After a close, an error or expiry, whatever has arrived is returned.
    while (request.size() < kMaxRequest && !Expired()) {
        if (headerEnd != std::string::npos && request.size() >= headerEnd + bodyLength)
            break;
        if (!NuTestSocket::WaitReadable(connection, kStepMs))
            continue;
        const int32_t n = NuTestSocket::Receive(connection, buffer, sizeof buffer);
        if (n <= 0)
            break;
        request.append(buffer, static_cast<size_t>(n));
        if (headerEnd == std::string::npos) {
            const size_t blank = request.find("\n\n");
            if (blank == std::string::npos)
                continue;
            headerEnd = blank + 2;
            const size_t field = request.find("\nContent-Length: ");
            if (field != std::string::npos && field < headerEnd)
                bodyLength = static_cast<size_t>(std::strtoul(request.c_str() + field + 17, nullptr, 10));
        }
    }
    return request;
}

bool NuLoopbackServer::SendAll(NuTestSocket::Handle connection, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        if (Expired())
            return false;
        if (!NuTestSocket::WaitWritable(connection, kStepMs))
            continue;
        const int32_t n = NuTestSocket::Send(connection, bytes.data() + done, static_cast<int32_t>(bytes.size() - done));
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

void NuLoopbackServer::DrainUntilClosed(NuTestSocket::Handle connection) {
    char buffer[4096];
    while (!Expired()) {
        if (!NuTestSocket::WaitReadable(connection, kStepMs))
            continue;
        // An error ends the wait like a close and is counted too; expiry is not.
        if (NuTestSocket::Receive(connection, buffer, sizeof buffer) <= 0) {
            ++closed_;
            return;
        }
    }
}

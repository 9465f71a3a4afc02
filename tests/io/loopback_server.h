#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/io/loopback_socket.h"

// A scripted server on 127.0.0.1 at an ephemeral port: one thread accepts
// one connection per script entry, in order, records each request and
// answers with the entry's bytes. Every wait is bounded, so a test that goes
// wrong ends instead of hanging; the destructor stops and joins the thread.
class NuLoopbackServer {
public:
    struct Reply {
        // Sent once the request has arrived, with every "{PORT}" replaced by
        // the server's port.
        std::string bytes;
        // Then sent again and again until the client goes (hostile replies).
        std::string repeat;
        // Read the request (through its empty line and Content-Length
        // bytes) before answering; off for plain TCP peers.
        bool readRequest = true;
        // Keep the connection open after answering until the client closes
        // it; otherwise it is closed at once.
        bool hold = false;
    };

    explicit NuLoopbackServer(std::vector<Reply> script);
    ~NuLoopbackServer();
    NuLoopbackServer(const NuLoopbackServer&) = delete;
    NuLoopbackServer& operator=(const NuLoopbackServer&) = delete;

    uint16_t GetPort() const { return port_; }
    // The requests received so far, in order, as raw bytes.
    std::vector<std::string> GetRequests();
    // Held connections the client has closed.
    int32_t GetClosedCount() const { return closed_.load(); }
    // Waits (bounded) until the thread has worked through the script.
    bool WaitUntilDone();
    void Stop();

private:
    void Serve();
    void Answer(NuTestSocket::Handle connection, const Reply& reply);
    std::string ReadRequest(NuTestSocket::Handle connection);
    bool SendAll(NuTestSocket::Handle connection, const std::string& bytes);
    // Reads and drops what the client sends until it closes.
    void DrainUntilClosed(NuTestSocket::Handle connection);
    bool Expired() const;

    std::vector<Reply> script_;
    NuTestSocket::Handle listener_ = NuTestSocket::kInvalid;
    uint16_t port_ = 0;
    bool started_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<bool> done_{false};
    std::atomic<int32_t> closed_{0};
    std::mutex lock_;
    std::vector<std::string> requests_;
    std::thread thread_;
    int64_t deadline_ = 0;
};

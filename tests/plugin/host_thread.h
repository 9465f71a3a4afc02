#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

// A host's second thread (its automation thread, say). Run hands it one
// call and returns when the call has finished there, so a test can place a
// host call on another thread inside a given moment of its own thread
// without any clock. One caller at a time.
class NuHostThread {
public:
    NuHostThread() : thread_([this] { Serve(); }) {}
    ~NuHostThread() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    NuHostThread(const NuHostThread&) = delete;
    NuHostThread& operator=(const NuHostThread&) = delete;

    void Run(std::function<void()> call) {
        std::unique_lock<std::mutex> lock(mutex_);
        call_ = std::move(call);
        const unsigned long long ticket = ++handed_;
        changed_.notify_all();
        changed_.wait(lock, [this, ticket] { return finished_ == ticket; });
    }

private:
    void Serve() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return stop_ || handed_ != finished_; });
            if (stop_)
                return;
            std::function<void()> call;
            call.swap(call_);
            lock.unlock();
            call();
            lock.lock();
            ++finished_;
            changed_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::function<void()> call_;
    unsigned long long handed_ = 0;
    unsigned long long finished_ = 0;
    bool stop_ = false;
    std::thread thread_;
};

// The plug-in's side beside a host: a thread of its own that sends the
// plug-in's automation (send(i) for i = 0, 1, ...) over and over, from
// construction until Stop. The constructor returns once the first send is
// done, so the two sides overlap.
class NuSendingLoop {
public:
    explicit NuSendingLoop(std::function<void(int32_t)> send)
        : send_(std::move(send)), thread_([this] {
              for (int32_t i = 0; i == 0 || !stop_.load(); ++i) {
                  send_(i);
                  sends_.fetch_add(1);
              }
          }) {
        while (sends_.load() == 0)
            std::this_thread::yield();
    }
    ~NuSendingLoop() { Stop(); }
    NuSendingLoop(const NuSendingLoop&) = delete;
    NuSendingLoop& operator=(const NuSendingLoop&) = delete;

    // Ends the loop; the number of sends made.
    int32_t Stop() {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        return sends_.load();
    }

private:
    std::function<void(int32_t)> send_;
    std::atomic<int32_t> sends_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

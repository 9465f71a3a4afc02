#pragma once

#include <condition_variable>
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

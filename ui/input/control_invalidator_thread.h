#pragma once

#include <cstdint>

#include "core/array.h"
#include "core/lock.h"
#include "core/thread.h"

// The one thread that repaints controls on behalf of other threads: every
// 50 ms it lets each registered invalidator queue its repaint for the
// user-interface thread. Built when the library loads; the window system
// starts and stops it.
class NuControlInvalidatorThread : public NuThread {
public:
    // What the thread calls on each registered invalidator, in order of
    // registration, while it holds the list lock.
    class Client {
    public:
        virtual void Process() = 0;

    protected:
        ~Client() = default;
    };

    static constexpr int32_t kPeriodMs = 50;

    NuControlInvalidatorThread() = default;
    // Stops a thread that still runs before the list goes.
    ~NuControlInvalidatorThread() override;

    // Under the list lock (no time-out; "Could not acquire mutex." when the
    // lock fails). The list does not own its clients.
    void Register(Client* client);
    // Throws "Index out of range." when the client is not registered.
    void Unregister(Client* client);
    int32_t GetClientCount() const;

protected:
    int32_t Run() override;

private:
    mutable NuLock listLock_;
    NuArray<Client*> clients_;
};

// The library's invalidator thread.
NuControlInvalidatorThread& NuGetControlInvalidatorThread();

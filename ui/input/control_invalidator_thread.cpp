/*
 * Calls Process on the registered clients about every 50 ms until a stop is requested. The list
 * lock is held for a whole round, so Unregister waits for a running round to end, and a client
 * registered once is not called after it returns.
 */
#include "ui/input/control_invalidator_thread.h"

#include "core/exception.h"

NuControlInvalidatorThread::~NuControlInvalidatorThread() {
    // The body reads the list: it must end before the members go.
    StopAndWait();
}

// Duplicates are not checked: a client added twice is processed twice per round and needs two
// Unregister calls.
void NuControlInvalidatorThread::Register(Client* client) {
    NuLocker lock(&listLock_, kNuWaitForever);
    clients_.Append(client);
}

void NuControlInvalidatorThread::Unregister(Client* client) {
    NuLocker lock(&listLock_, kNuWaitForever);
    for (int32_t i = 0; i < clients_.GetCount(); ++i) {
        if (clients_[i] == client) {
            clients_.RemoveAt(i);
            return;
        }
    }
    NuThrowIndexOutOfRange();
}

int32_t NuControlInvalidatorThread::GetClientCount() const {
    NuLocker lock(&listLock_, kNuWaitForever);
    return clients_.GetCount();
}

int32_t NuControlInvalidatorThread::Run() {
    // An exception from a client ends the loop and with it the repainting for all clients, but
    // does not leave the thread body.
    try {
        while (!IsStopRequested()) {
            {
                NuLocker lock(&listLock_, kNuWaitForever);
                for (Client* client : clients_)
                    client->Process();
            }
            // Waits outside the lock's scope, so clients can come and go between rounds.
            WaitForWake(kPeriodMs);
        }
    } catch (const NuException&) {
    } catch (...) {
        try {
            NuNoOperation(NuSystemExceptionReport("NuControlInvalidatorThread::Thread"));
        } catch (...) {
        }
    }
    return 0;
}

NuControlInvalidatorThread& NuGetControlInvalidatorThread() {
    static NuControlInvalidatorThread thread;
    return thread;
}

#pragma once

#include <cstdint>

// One parameter change that the calling thread is handing to its host, while
// it lives. A host that hands the same change straight back on that thread
// (the VST 2 setParameterAutomated call, a performEdit answered at once)
// brings nothing new; a change from another thread, or of another parameter,
// is the host's own and must arrive. The record is the thread's, so the audio
// path asks it without a lock or a shared write. Nested sends stack.
class NuSendingAutomation {
public:
    NuSendingAutomation(const void* adapter, int64_t parameter) noexcept;
    ~NuSendingAutomation();
    NuSendingAutomation(const NuSendingAutomation&) = delete;
    NuSendingAutomation& operator=(const NuSendingAutomation&) = delete;

    // True while the calling thread sends this parameter of this adapter.
    static bool IsEcho(const void* adapter, int64_t parameter) noexcept;
    // True while the calling thread sends any parameter of this adapter.
    static bool IsSending(const void* adapter) noexcept;

private:
    const void* adapter_;
    int64_t parameter_;
    const NuSendingAutomation* outer_;
};

#include "core/error_log.h"

#include <atomic>

namespace {
std::atomic<NuErrorLogSink> gErrorLogSink{nullptr};
}  // namespace

NuErrorLogSink NuSetErrorLogSink(NuErrorLogSink sink) noexcept {
    return gErrorLogSink.exchange(sink, std::memory_order_acq_rel);
}

void NuLogError(const NuString& message) noexcept {
    if (NuErrorLogSink sink = gErrorLogSink.load(std::memory_order_acquire))
        sink(message);
}

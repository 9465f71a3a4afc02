/*
 * Keeps the one process-wide recorder in an atomic, whose release store and acquire load hand a
 * finished recorder to other threads.
 */
#include "ui/draw/drawing_recorder.h"

#include <atomic>

namespace {

std::atomic<NuDrawingRecorder*> installed{nullptr};

}  // namespace

NuDrawingRecorder* NuDrawingRecorder::GetInstalled() noexcept { return installed.load(std::memory_order_acquire); }

void NuDrawingRecorder::Install(NuDrawingRecorder* recorder) noexcept {
    installed.store(recorder, std::memory_order_release);
}

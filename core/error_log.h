#pragma once

#include "core/string.h"

// The framework's error log: failures that are handled (nothing throws on)
// but should not pass unseen. Without a sink the messages are dropped; a
// sink is called on the reporting thread and must not throw.
using NuErrorLogSink = void (*)(const NuString& message);
// Installs the sink (null for none); returns the one before.
NuErrorLogSink NuSetErrorLogSink(NuErrorLogSink sink) noexcept;
void NuLogError(const NuString& message) noexcept;

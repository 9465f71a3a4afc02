#pragma once
// The sample file path a signal generator stores comes from presets (shared
// online too) and host states, so it is opened on its own only when it names
// an ordinary local audio file. Files picked in a file dialog open as chosen.

#include "core/string.h"

// A local absolute path to an existing regular file with the extension wav,
// mp3 or flac; never a network path ("//", "\\", "\\?\", "\\.\"), a device
// name, a pipe, a FIFO or a device node.
bool NuIsOpenableSampleFilePath(const NuString& path);

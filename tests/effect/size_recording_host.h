#pragma once
// A host adapter that records the editor sizes the plug-in asks for.

#include <cstdint>

#include "tests/effect/effect_fixture.h"

class NuSizeRecordingHost : public NuRecordingHostAdapter {
public:
    bool ChangeEditorSize(int32_t width, int32_t height) override {
        ++requests;
        lastWidth = width;
        lastHeight = height;
        return false;
    }
    int32_t requests = 0;
    int32_t lastWidth = 0;
    int32_t lastHeight = 0;
};

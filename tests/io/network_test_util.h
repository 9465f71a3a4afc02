#pragma once

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "core/exception.h"
#include "core/string.h"

// What a failing call threw: its code and message (code -1000 when it
// threw nothing, so that the comparison shows the call got through).
struct NuTestFailure {
    int32_t code = -1000;
    std::string message;
};

template <typename F>
NuTestFailure NuTestCatch(F&& call) {
    NuTestFailure failure;
    try {
        call();
    } catch (const NuException& e) {
        failure.code = e.GetCode();
        failure.message = NuToStdString(e.GetMessageText());
    }
    return failure;
}

inline std::string NuTestPortText(uint16_t port) { return std::to_string(port); }

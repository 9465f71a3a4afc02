/*
 * Keeps start and open requests in one list, in the order they arrive, and answers from public
 * fields that a test can set beforehand. The constructor makes the object the current shell and
 * keeps the one it displaced; the destructor puts that one back, so instances that overlap have to
 * end in reverse order of creation.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "core/shell.h"
#include "core/string_list.h"

// A shell that starts nothing: it records every call and answers as told.
// Installed for its lifetime.
class NuRecordingShell : public NuShell {
public:
    struct Call {
        bool open = false;       // the shell's "open" (else a direct start)
        NuString target;         // program or file
        NuStringList arguments;  // direct start
        NuString parameters;     // open
        NuString folder;         // open
        bool wait = false;
    };

    NuRecordingShell() : previous_(NuShell::SetCurrent(this)) {}
    ~NuRecordingShell() override { NuShell::SetCurrent(previous_); }
    // A copy would restore the previous shell a second time.
    NuRecordingShell(const NuRecordingShell&) = delete;
    NuRecordingShell& operator=(const NuRecordingShell&) = delete;

    bool Start(const NuString& program, const NuStringList& arguments, bool wait, int32_t& result) override {
        Call call;
        call.target = program;
        call.arguments = arguments;
        call.wait = wait;
        // Recorded before the possible throw, so a start that fails still appears in the list.
        calls.push_back(call);
        if (startThrows)
            throw NuException(NuString("Recorded failure."));
        result = startResult;
        return startSucceeds;
    }

    bool Open(const NuString& file, const NuString& parameters, const NuString& folder, bool wait,
              int32_t& result) override {
        Call call;
        call.open = true;
        call.target = file;
        call.parameters = parameters;
        call.folder = folder;
        call.wait = wait;
        calls.push_back(call);
        result = openResult;
        return openSucceeds;
    }

    std::vector<Call> calls;
    // Unless told otherwise, a direct start is refused and an open succeeds.
    bool startSucceeds = false;
    bool startThrows = false;
    int32_t startResult = 0;
    bool openSucceeds = true;
    int32_t openResult = 0;

private:
    NuShell* previous_;
};

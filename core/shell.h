#pragma once

#include <cstdint>

#include "core/string.h"
#include "core/string_list.h"

// How NuFile::Execute, NuFile::ExecuteWWW and NuFile::ExecuteMail reach the
// operating system. The system's own shell is used unless another one is
// installed (tests install a recording stand-in, so no test starts a
// browser, a mail client or a program by accident).
class NuShell {
public:
    virtual ~NuShell();

    // Starts the program at the path with the arguments as its argument
    // vector (each passed as one argument whatever it holds). With wait the
    // result is the program's exit code, otherwise the system's value for
    // the started program. False when it cannot be started.
    virtual bool Start(const NuString& program, const NuStringList& arguments, bool wait, int32_t& result) = 0;
    // The shell's "open" of a document, address or program with a command
    // line of parameters in a working folder (empty: the current one). With
    // wait the result is the exit code of the process the shell started
    // (0 when it started none), otherwise 0. False when the shell fails.
    virtual bool Open(const NuString& file, const NuString& parameters, const NuString& folder, bool wait,
                      int32_t& result) = 0;

    // The shell in use.
    static NuShell& GetCurrent() noexcept;
    // Installs a shell (not owned; null goes back to the system's) and
    // returns the one installed before, null for the system's.
    static NuShell* SetCurrent(NuShell* shell) noexcept;
    // The operating system's shell.
    static NuShell& GetSystem() noexcept;

    // One argument as a Windows command line reads it back: unchanged when
    // it holds no blank, tab, line break or quote and is not empty;
    // otherwise quoted, with quotes and the backslashes before them escaped.
    static NuString QuoteArgument(const NuString& argument);
    // The quoted arguments joined by single blanks; empty for none.
    static NuString JoinArguments(const NuStringList* arguments);
};

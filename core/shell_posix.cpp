#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>
#include <vector>

#include "core/shell.h"

extern char** environ;

namespace {

int32_t WaitFor(pid_t process) {
    int status = 0;
    while (waitpid(process, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A program not waited for is still reaped, so it leaves no zombie behind.
void ReapLater(pid_t process) {
    try {
        std::thread([process] { WaitFor(process); }).detach();
    } catch (...) {
    }
}

bool Spawn(const std::string& program, const std::vector<std::string>& arguments, bool search, bool wait,
           int32_t& result) {
    std::vector<char*> vector;
    vector.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments)
        vector.push_back(const_cast<char*>(argument.c_str()));
    vector.push_back(nullptr);
    pid_t process = 0;
    const int failure = search ? posix_spawnp(&process, program.c_str(), nullptr, nullptr, vector.data(), environ)
                               : posix_spawn(&process, program.c_str(), nullptr, nullptr, vector.data(), environ);
    if (failure != 0) {
        errno = failure;
        return false;
    }
    if (wait) {
        result = WaitFor(process);
    } else {
        result = static_cast<int32_t>(process);
        ReapLater(process);
    }
    return true;
}

class SystemShell : public NuShell {
public:
    bool Start(const NuString& program, const NuStringList& arguments, bool wait, int32_t& result) override {
        std::vector<std::string> vector;
        vector.push_back(NuToStdString(program));
        for (const NuString& argument : arguments)
            vector.push_back(NuToStdString(argument));
        return Spawn(vector[0], vector, false, wait, result);
    }

    // The desktop's opener takes the one document or address; the working
    // folder is already the current one when Execute asks.
    bool Open(const NuString& file, const NuString&, const NuString&, bool wait, int32_t& result) override {
        const std::vector<std::string> vector = {"xdg-open", NuToStdString(file)};
        result = 0;
        int32_t code = 0;
        if (!Spawn(vector[0], vector, true, wait, code))
            return false;
        if (wait)
            result = code;
        return true;
    }
};

}  // namespace

NuShell& NuShell::GetSystem() noexcept {
    static SystemShell shell;
    return shell;
}

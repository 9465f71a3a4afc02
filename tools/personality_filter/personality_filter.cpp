// Runs a command under a system-call filter built as a container's default
// filter is: every call allowed but personality(), which is allowed only for
// the personas such a filter lets through (PER_LINUX, PER_LINUX32, UNAME26,
// the last two together, and the query 0xffffffff). `setarch -R` then fails
// as it does in such a container. The fuzz stage's tests run under it.
//
//   personality_filter [--kill] <command> [<argument>...]
//
// A refused call fails with EPERM, as there; with --kill it ends the process
// instead.

#include <seccomp.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint64_t kAllowedPersonas[] = {0x0, 0x8, 0x20000, 0x20008, 0xffffffff};

// Above every system call of the architecture.
constexpr int kCallLimit = 1024;

int Fail(const char* what, int error) {
    std::fprintf(stderr, "personality_filter: %s: %s\n", what, std::strerror(error));
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    int first = 1;
    bool kill = false;
    if (first < argc && std::strcmp(argv[first], "--kill") == 0) {
        kill = true;
        ++first;
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: personality_filter [--kill] <command> [<argument>...]\n");
        return 2;
    }
    // What is not allowed below is refused: libseccomp takes one comparison
    // of an argument a rule, so "none of these personas" is written as an
    // allowance for each.
    scmp_filter_ctx filter = seccomp_init(kill ? SCMP_ACT_KILL_PROCESS : SCMP_ACT_ERRNO(EPERM));
    if (filter == nullptr)
        return Fail("no filter", ENOMEM);
    // A binary tree, not a thousand comparisons for every call.
    int result = seccomp_attr_set(filter, SCMP_FLTATR_CTL_OPTIMIZE, 2);
    for (int call = 0; result == 0 && call < kCallLimit; ++call)
        if (call != SYS_personality)
            result = seccomp_rule_add(filter, SCMP_ACT_ALLOW, call, 0);
    for (const uint64_t persona : kAllowedPersonas) {
        // The first argument equal to the persona, all 64 bits of it.
        const scmp_arg_cmp equal{0, SCMP_CMP_EQ, persona, 0};
        if (result == 0)
            result = seccomp_rule_add_array(filter, SCMP_ACT_ALLOW, SCMP_SYS(personality), 1, &equal);
    }
    if (result == 0)
        result = seccomp_load(filter);
    seccomp_release(filter);
    if (result != 0)
        return Fail("filter not installed", -result);
    execvp(argv[first], argv + first);
    Fail(argv[first], errno);
    return 127;
}

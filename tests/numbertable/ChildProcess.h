// Runs a check in a forked child, for cases that change the process (user, limits, signals).
#pragma once

#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace numbertable::test {

// Returns the child's exit status, or -1 if it did not exit normally. The body must not use
// gtest assertions: it reports through its return value.
template <typename Body> int exitStatusOfChild(Body body) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(body());
    }
    if (child < 0) {
        return -1;
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace numbertable::test

// Runs a check in a forked child, for cases that change the process (user, limits, signals,
// namespaces).
#pragma once

#include <array>
#include <cstdlib>
#include <exception>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace files::test {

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

// Runs body, which returns a std::string, in a forked child and returns that text; if the
// child does not end normally, says so instead. The text must fit into a pipe (64 KiB on
// Linux): it is read once the child has ended.
template <typename Body> std::string textOfChild(Body body) {
    std::array<int, 2> pipeEnds{};
    if (::pipe(pipeEnds.data()) != 0) {
        return "no pipe to a child";
    }
    const int status = exitStatusOfChild([&] {
        ::close(pipeEnds[0]);
        std::string text;
        // An exception must not leave the child: it would go on running the parent's tests.
        try {
            text = body();
        } catch (const std::exception& exception) {
            text = std::string("exception: ") + exception.what();
        }
        std::size_t sent = 0;
        while (sent < text.size()) {
            const ssize_t written = ::write(pipeEnds[1], text.data() + sent, text.size() - sent);
            if (written <= 0) {
                return 1;
            }
            sent += static_cast<std::size_t>(written);
        }
        return 0;
    });
    ::close(pipeEnds[1]);
    std::string text;
    std::array<char, 4096> chunk{};
    for (ssize_t got = 0; (got = ::read(pipeEnds[0], chunk.data(), chunk.size())) > 0;) {
        text.append(chunk.data(), static_cast<std::size_t>(got));
    }
    ::close(pipeEnds[0]);
    return status == 0 ? text : "the child ended with status " + std::to_string(status);
}

} // namespace files::test

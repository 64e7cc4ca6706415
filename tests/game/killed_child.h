// A child process for the tests that kill the app for real: it runs the body with the write end
// of a pipe, on which it tells the parent how far it got; the parent reads that and kills it with
// SIGKILL, which no process can catch or clean up after.
#pragma once
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace lb::test {

struct KilledChild {
    pid_t pid = -1;
    int from_child = -1;

    // `body` must never return (it ends with _exit or waits to be killed).
    static KilledChild start(const std::function<void(int to_parent)>& body) {
        KilledChild c;
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        c.pid = fork();
        EXPECT_GE(c.pid, 0);
        if (c.pid == 0) {
            close(fds[0]);
            body(fds[1]);
            _exit(4);
        }
        close(fds[1]);
        c.from_child = fds[0];
        return c;
    }
    // The next value the child told; false once it can tell no more (dead, or its end closed).
    template <class T>
    bool read_next(T& value) {
        return read(from_child, &value, sizeof value) == ssize_t(sizeof value);
    }
    void kill_now() {
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
    }
    void close_pipe() { close(from_child); }
};

}  // namespace lb::test

// A redis-server of the test's own, on a free port, with nothing saved to disk; stopped (by its
// pid) when the fixture goes. Tests that need Redis skip, saying why, when redis-server is not
// installed (scripts/install-deps.sh installs it).
#pragma once
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <hiredis/hiredis.h>

namespace lb::test {

class RedisServer {
public:
    RedisServer() {
        if (::access("/usr/bin/redis-server", X_OK) != 0) {
            why_not_ = "redis-server is not installed (scripts/install-deps.sh)";
            return;
        }
        for (int attempt = 0; attempt < 5 && pid_ <= 0; ++attempt) start();
    }
    ~RedisServer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
    }
    bool up() const { return pid_ > 0; }
    const std::string& why_not() const { return why_not_; }
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }

    // A port of 127.0.0.1 that nothing listens on (closed again at once).
    static int free_port() {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        int port = -1;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            port = ntohs(a.sin_port);
        ::close(fd);
        return port;
    }

private:
    void start() {
        port_ = free_port();
        const std::string port = std::to_string(port_);
        const std::string dir = std::filesystem::temp_directory_path().string();
        pid_t pid = ::fork();
        if (pid == 0) {
            ::execl("/usr/bin/redis-server", "redis-server", "--port", port.c_str(), "--bind", "127.0.0.1", "--save",
                    "", "--appendonly", "no", "--dir", dir.c_str(), "--loglevel", "warning",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        for (int i = 0; i < 200; ++i) {  // up to 2 s for it to answer
            timeval tv{0, 200000};
            redisContext* c = redisConnectWithTimeout("127.0.0.1", port_, tv);
            const bool ok = c && !c->err;
            if (c) redisFree(c);
            if (ok) {
                pid_ = pid;
                return;
            }
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) {  // it exited: the port was taken
                why_not_ = "redis-server did not start on port " + port;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        why_not_ = "redis-server did not start on port " + port;
    }

    pid_t pid_ = -1;
    int port_ = 0;
    std::string why_not_;
};

}  // namespace lb::test

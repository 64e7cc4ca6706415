// Connections to Redis for the board (redis_board_store.h): one connection that reconnects on
// the next command after it broke, and a pool of them, so that every request thread has a
// connection of its own for as long as it needs one and no request waits behind another's
// round trip. Every value goes as its own argument of the command, never spliced into one.
#pragma once
#include <hiredis/hiredis.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace lb::server {

struct RedisReplyFree {
    void operator()(redisReply* r) const { freeReplyObject(r); }
};
using RedisReply = std::unique_ptr<redisReply, RedisReplyFree>;

class RedisConnection {
public:
    // Connects at once; throws std::runtime_error when Redis cannot be reached.
    RedisConnection(std::string host, int port);
    ~RedisConnection();
    RedisConnection(const RedisConnection&) = delete;
    RedisConnection& operator=(const RedisConnection&) = delete;

    // One command; throws std::runtime_error on a broken connection or an error reply.
    RedisReply run(const std::vector<std::string>& args);
    // Several commands in one round trip; their replies in order.
    std::vector<RedisReply> run_all(const std::vector<std::vector<std::string>>& commands);
    // A Lua script by its SHA-1 (SCRIPT LOAD), sent whole when Redis has forgotten it (restarted).
    RedisReply script(const std::string& sha, const std::string& source, const std::vector<std::string>& keys,
                      const std::vector<std::string>& args);

private:
    void connect();
    void append(const std::vector<std::string>& args);
    [[noreturn]] void broke();
    std::string host_;
    int port_;
    redisContext* ctx_ = nullptr;
};

class RedisPool {
public:
    // Up to `size` connections, opened as they are first needed (the first one at once, so that
    // an unreachable Redis is an error here).
    RedisPool(std::string host, int port, int size);

    // A connection for the holder alone, given back when the lease ends.
    class Lease {
    public:
        Lease(RedisPool& pool, std::unique_ptr<RedisConnection> c) : pool_(pool), c_(std::move(c)) {}
        ~Lease() { pool_.give_back(std::move(c_)); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        RedisConnection* operator->() { return c_.get(); }
        RedisConnection& operator*() { return *c_; }

    private:
        RedisPool& pool_;
        std::unique_ptr<RedisConnection> c_;
    };
    Lease lease();

private:
    void give_back(std::unique_ptr<RedisConnection> c);
    std::string host_;
    int port_, size_, opened_ = 0;
    std::mutex mutex_;
    std::condition_variable returned_;
    std::vector<std::unique_ptr<RedisConnection>> idle_;
};

// "host:port" as --redis names it; throws std::runtime_error when it is not one.
std::pair<std::string, int> redis_address(const std::string& address);

// The text of a reply that is a string or a status; empty otherwise.
std::string redis_text(const redisReply* r);
// An integer reply, or a string reply read as a number (a sorted set's score); 0 otherwise.
int64_t redis_number(const redisReply* r);

}  // namespace lb::server

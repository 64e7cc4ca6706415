/*
 * Queues commands in hiredis' output buffer, then reads back as many replies as were queued, so a
 * batch costs one round trip. A failed read frees the context and leaves it null, which is the
 * signal for the next run_all to connect again. The pool hands out these connections under a
 * mutex, opening new ones until its size is reached and then making callers wait for a returned
 * lease.
 */
#include "server/redis_connection.h"

#include <charconv>
#include <cstdio>
#include <stdexcept>

namespace lb::server {

// Copies by length, so zero bytes inside a value survive. Nil, integer and error replies look the
// same to the caller as an empty string.
std::string redis_text(const redisReply* r) {
    return r && (r->type == REDIS_REPLY_STRING || r->type == REDIS_REPLY_STATUS) ? std::string(r->str, r->len)
                                                                                 : std::string();
}

std::pair<std::string, int> redis_address(const std::string& address) {
    const auto colon = address.rfind(':');
    int port = 0;
    if (colon == std::string::npos ||
        std::from_chars(address.data() + colon + 1, address.data() + address.size(), port).ec != std::errc() ||
        port <= 0 || port > 65535)
        throw std::runtime_error("--redis wants HOST:PORT, got '" + address + "'");
    return {address.substr(0, colon), port};
}

// Goes through a double because scores may carry a fraction or exponent; the fraction is cut off,
// so "12.9" gives 12.
int64_t redis_number(const redisReply* r) {
    if (!r) return 0;
    if (r->type == REDIS_REPLY_INTEGER) return r->integer;
    const std::string s = redis_text(r);
    double d = 0;
    if (std::sscanf(s.c_str(), "%lf", &d) != 1) return 0;
    return int64_t(d);
}

RedisConnection::RedisConnection(std::string host, int port) : host_(std::move(host)), port_(port) { connect(); }

RedisConnection::~RedisConnection() {
    if (ctx_) redisFree(ctx_);
}

void RedisConnection::connect() {
    timeval tv{2, 0};
    ctx_ = redisConnectWithTimeout(host_.c_str(), port_, tv);
    // hiredis reports most failures inside a context it still allocated, so that must be freed,
    // after its message is copied.
    if (!ctx_ || ctx_->err) {
        const std::string why = ctx_ ? ctx_->errstr : "out of memory";
        if (ctx_) redisFree(ctx_);
        ctx_ = nullptr;
        throw std::runtime_error("cannot reach redis at " + host_ + ":" + std::to_string(port_) + ": " + why);
    }
    timeval op{10, 0};  // longer than a worker's blocking read
    redisSetTimeout(ctx_, op);
}

// The message lives inside the context, so it is copied before the free.
void RedisConnection::broke() {
    const std::string why = ctx_->errstr;
    redisFree(ctx_);
    ctx_ = nullptr;
    throw std::runtime_error("redis: " + why);
}

void RedisConnection::append(const std::vector<std::string>& args) {
    std::vector<const char*> argv;
    std::vector<size_t> lens;
    for (const auto& a : args) {
        argv.push_back(a.data());
        lens.push_back(a.size());
    }
    redisAppendCommandArgv(ctx_, int(args.size()), argv.data(), lens.data());
}

RedisReply RedisConnection::run(const std::vector<std::string>& args) {
    auto replies = run_all({args});
    return std::move(replies.front());
}

std::vector<RedisReply> RedisConnection::run_all(const std::vector<std::vector<std::string>>& commands) {
    if (!ctx_) connect();
    for (const auto& args : commands) append(args);
    std::vector<RedisReply> replies;
    for (size_t i = 0; i < commands.size(); ++i) {
        void* r = nullptr;
        // Reads all replies before looking for errors: one left unread would be taken as the
        // answer to the next command.
        if (redisGetReply(ctx_, &r) != REDIS_OK || !r) broke();
        replies.emplace_back(static_cast<redisReply*>(r));
    }
    for (const auto& reply : replies)
        if (reply->type == REDIS_REPLY_ERROR) throw std::runtime_error("redis: " + std::string(reply->str, reply->len));
    return replies;
}

// Redis needs the key count before the keys: two keys and one argument go as EVALSHA sha 2 k1 k2
// a1.
RedisReply RedisConnection::script(const std::string& sha, const std::string& source,
                                   const std::vector<std::string>& keys, const std::vector<std::string>& args) {
    auto command = [&](const std::string& how, const std::string& what) {
        std::vector<std::string> c{how, what, std::to_string(keys.size())};
        c.insert(c.end(), keys.begin(), keys.end());
        c.insert(c.end(), args.begin(), args.end());
        return c;
    };
    try {
        return run(command("EVALSHA", sha));
    } catch (const std::runtime_error& e) {
        if (std::string(e.what()).find("NOSCRIPT") == std::string::npos) throw;
        return run(command("EVAL", source));  // and Redis keeps it again
    }
}

RedisPool::RedisPool(std::string host, int port, int size) : host_(std::move(host)), port_(port), size_(size) {
    idle_.push_back(std::make_unique<RedisConnection>(host_, port_));
    opened_ = 1;
}

RedisPool::Lease RedisPool::lease() {
    std::unique_lock lock(mutex_);
    returned_.wait(lock, [&] { return !idle_.empty() || opened_ < size_; });
    if (!idle_.empty()) {
        auto c = std::move(idle_.back());
        idle_.pop_back();
        return Lease(*this, std::move(c));
    }
    ++opened_;
    // Connecting can block for seconds, so the lock is dropped first; the slot is already counted
    // in opened_, which keeps others within size_.
    lock.unlock();
    try {
        return Lease(*this, std::make_unique<RedisConnection>(host_, port_));
    } catch (...) {
        // Gives the reserved slot back and wakes a waiter, which may now try to connect itself.
        std::lock_guard again(mutex_);
        --opened_;
        returned_.notify_one();
        throw;
    }
}

// A broken connection comes back too and still counts as open; it reconnects when next used.
void RedisPool::give_back(std::unique_ptr<RedisConnection> c) {
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(c));
    returned_.notify_one();
}

}  // namespace lb::server

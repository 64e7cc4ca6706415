/*
 * Keeps players, boards, replays and the queue of submissions in Redis, under keys that start with
 * one prefix. Scores are stored negated, so Redis's ascending order puts the highest first, and
 * they are negated again on reading. Ordinary commands share one connection under mutex_, while
 * take() waits on a second one under block_mutex_, so a waiting worker doesn't hold up the rest. A
 * submission goes from enqueue() to take() to finish(), and stays pending in the consumer group
 * until finish() acknowledges it. Steps that must not be split, such as a new best with its
 * replay, run as Lua scripts.
 */
#include "server/redis_board_store.h"

#include <hiredis/hiredis.h>

#include <charconv>
#include <cstdio>
#include <stdexcept>

namespace lb::server {

namespace {

struct ReplyFree {
    void operator()(redisReply* r) const { freeReplyObject(r); }
};
using Reply = std::unique_ptr<redisReply, ReplyFree>;

// Copies by length, so a replay with zero bytes stays whole. A nil or any other type gives an
// empty string, which is how a player without a name reads.
std::string str(const redisReply* r) {
    return r && (r->type == REDIS_REPLY_STRING || r->type == REDIS_REPLY_STATUS) ? std::string(r->str, r->len)
                                                                                 : std::string();
}

// Sorted set scores arrive as text and may be in exponent form, hence the parse as a double. Whole
// numbers are exact up to 2^53. Missing or unreadable text gives 0.
int64_t number(const redisReply* r) {
    if (!r) return 0;
    if (r->type == REDIS_REPLY_INTEGER) return r->integer;
    const std::string s = str(r);
    double d = 0;
    if (std::sscanf(s.c_str(), "%lf", &d) != 1) return 0;
    return int64_t(d);
}

// KEYS are the board, the replay and the player; ARGV is id, score, replay. Returns -1 for an
// unknown player, 0 when the kept score is as good or better, 1 when written. With 1500 kept as
// -1500, an offer of 1200 stops because -1500 <= -1200, while 1800 goes on because -1500 is not <=
// -1800. Board and replay change in one script, so they stay a pair.
const char* kOfferBest =
    "if redis.call('EXISTS', KEYS[3]) == 0 then return -1 end "
    "local kept = redis.call('ZSCORE', KEYS[1], ARGV[1]) "
    "if kept and tonumber(kept) <= -tonumber(ARGV[2]) then return 0 end "
    "redis.call('ZADD', KEYS[1], -tonumber(ARGV[2]), ARGV[1]) "
    "redis.call('SET', KEYS[2], ARGV[3]) "
    "return 1";

// How long an entry may stay unfinished before take() hands it to another worker. A check that
// runs longer than this can be done twice.
constexpr int kClaimAfterMs = 60000;
constexpr int kKeepResultSeconds = 86400;

}  // namespace

// One connection, reconnected on the next command after it broke.
class RedisBoardStore::Connection {
public:
    Connection(std::string host, int port) : host_(std::move(host)), port_(port) { connect(); }
    ~Connection() {
        if (ctx_) redisFree(ctx_);
    }
    // Arguments go with their lengths, so they may hold any bytes. Throws on a broken connection
    // and on an error reply, but only the first drops the connection. The failed command is not
    // sent again, and it may already have run on the server.
    Reply run(const std::vector<std::string>& args) {
        if (!ctx_) connect();
        std::vector<const char*> argv;
        std::vector<size_t> lens;
        for (const auto& a : args) {
            argv.push_back(a.data());
            lens.push_back(a.size());
        }
        auto* r = static_cast<redisReply*>(redisCommandArgv(ctx_, int(args.size()), argv.data(), lens.data()));
        if (!r) {
            // The text lives inside the context, so it is copied before the context is freed.
            const std::string why = ctx_->errstr;
            redisFree(ctx_);
            ctx_ = nullptr;
            throw std::runtime_error("redis: " + why);
        }
        // Owned before the type is looked at, so the throw below still frees the reply.
        Reply reply(r);
        if (reply->type == REDIS_REPLY_ERROR) throw std::runtime_error("redis: " + std::string(reply->str, reply->len));
        return reply;
    }

    // Several commands in one round trip; their replies in order.
    std::vector<Reply> run_all(const std::vector<std::vector<std::string>>& commands) {
        if (!ctx_) connect();
        for (const auto& args : commands) {
            std::vector<const char*> argv;
            std::vector<size_t> lens;
            for (const auto& a : args) {
                argv.push_back(a.data());
                lens.push_back(a.size());
            }
            // Only fills the output buffer; the first redisGetReply below sends it all.
            redisAppendCommandArgv(ctx_, int(args.size()), argv.data(), lens.data());
        }
        std::vector<Reply> replies;
        for (size_t i = 0; i < commands.size(); ++i) {
            void* r = nullptr;
            if (redisGetReply(ctx_, &r) != REDIS_OK || !r) {
                const std::string why = ctx_->errstr;
                redisFree(ctx_);
                ctx_ = nullptr;
                throw std::runtime_error("redis: " + why);
            }
            replies.emplace_back(static_cast<redisReply*>(r));
        }
        // Errors are looked at only after every reply has been read. Throwing earlier would leave
        // replies on the connection, and the next command would take them for its own.
        for (const auto& reply : replies)
            if (reply->type == REDIS_REPLY_ERROR)
                throw std::runtime_error("redis: " + std::string(reply->str, reply->len));
        return replies;
    }

private:
    void connect() {
        timeval tv{2, 0};
        ctx_ = redisConnectWithTimeout(host_.c_str(), port_, tv);
        // hiredis reports most failures in a context that still has to be freed; a null one means
        // it could not be allocated.
        if (!ctx_ || ctx_->err) {
            const std::string why = ctx_ ? ctx_->errstr : "out of memory";
            if (ctx_) redisFree(ctx_);
            ctx_ = nullptr;
            throw std::runtime_error("cannot reach redis at " + host_ + ":" + std::to_string(port_) + ": " + why);
        }
        // The wait given to take() has to stay below this, or the read times out and the
        // connection is dropped with an exception.
        timeval op{10, 0};  // longer than a worker's blocking read
        redisSetTimeout(ctx_, op);
    }
    std::string host_;
    int port_;
    redisContext* ctx_ = nullptr;
};

RedisBoardStore::RedisBoardStore(const std::string& address, std::string prefix) : prefix_(std::move(prefix)) {
    const auto colon = address.rfind(':');
    int port = 0;
    // The missing colon is tested first because the parse starts right after it. "localhost:6379"
    // gives host "localhost" and port 6379.
    if (colon == std::string::npos ||
        std::from_chars(address.data() + colon + 1, address.data() + address.size(), port).ec != std::errc() ||
        port <= 0 || port > 65535)
        throw std::runtime_error("--redis wants HOST:PORT, got '" + address + "'");
    host_ = address.substr(0, colon);
    port_ = port;
    conn_ = std::make_unique<Connection>(host_, port_);
    block_conn_ = std::make_unique<Connection>(host_, port_);
    try {
        // Starting at "0" hands out entries already in the stream too, and MKSTREAM creates the
        // stream if there is none. On a later start the group exists, and that BUSYGROUP error
        // counts as success.
        conn_->run({"XGROUP", "CREATE", prefix_ + ":submissions", "verifiers", "0", "MKSTREAM"});
    } catch (const std::runtime_error& e) {
        if (std::string(e.what()).find("BUSYGROUP") == std::string::npos) throw;
    }
}

RedisBoardStore::~RedisBoardStore() = default;

bool RedisBoardStore::add_player(const std::string& id, const std::string& token_hash) {
    std::lock_guard lock(mutex_);
    // HSETNX writes only when the field is absent, so a taken id returns false and keeps its token
    // hash.
    return conn_->run({"HSETNX", prefix_ + ":player:" + id, "token_hash", token_hash})->integer == 1;
}

std::optional<PlayerRecord> RedisBoardStore::player(const std::string& id) {
    std::lock_guard lock(mutex_);
    Reply r = conn_->run({"HMGET", prefix_ + ":player:" + id, "token_hash", "name"});
    // HMGET on a missing key still answers with two elements, both nil, so the token hash decides
    // whether the player exists.
    if (r->type != REDIS_REPLY_ARRAY || r->elements != 2 || r->element[0]->type == REDIS_REPLY_NIL) return std::nullopt;
    return PlayerRecord{id, str(r->element[0]), str(r->element[1])};
}

bool RedisBoardStore::set_name(const std::string& id, const std::string& name) {
    std::lock_guard lock(mutex_);
    const std::string key = prefix_ + ":player:" + id;
    // Only an existing player: HSET on a missing hash would make a player without a token.
    Reply r = conn_->run({"EVAL",
                          "if redis.call('EXISTS', KEYS[1]) == 0 then return 0 end "
                          "redis.call('HSET', KEYS[1], 'name', ARGV[1]) return 1",
                          "1", key, name});
    return r->integer == 1;
}

// The all-time board keeps the keys it had when it was the only one.
std::string RedisBoardStore::board_key(const std::string& board) const {
    return board == kAllTimeBoard ? prefix_ + ":board" : prefix_ + ":board:" + board;
}

std::string RedisBoardStore::replay_key(const std::string& board, const std::string& id) const {
    return board == kAllTimeBoard ? prefix_ + ":replay:" + id : prefix_ + ":replay:" + board + ":" + id;
}

bool RedisBoardStore::offer_best(const std::string& board, const std::string& id, int64_t score,
                                 const std::string& replay) {
    std::lock_guard lock(mutex_);
    Reply r = conn_->run({"EVAL", kOfferBest, "3", board_key(board), replay_key(board, id), prefix_ + ":player:" + id,
                          id, std::to_string(score), replay});
    // An unknown player and a score that is no improvement both come back as false.
    return r->integer == 1;
}

// Call with mutex_ held, since it uses conn_. The range is a flat list of id, score, id, score:
// with first_rank 4, index 2 is the second row and gets rank 5. Names are fetched in one round
// trip, and replies[i] belongs to rows[i].
std::vector<BoardRow> RedisBoardStore::rows_from(int64_t first_rank, redisReply* range) {
    std::vector<BoardRow> rows;
    if (!range || range->type != REDIS_REPLY_ARRAY) return rows;
    for (size_t i = 0; i + 1 < range->elements; i += 2)
        rows.push_back({first_rank + int64_t(i / 2), str(range->element[i]), {}, -number(range->element[i + 1])});
    std::vector<std::vector<std::string>> names;
    for (const auto& row : rows) names.push_back({"HGET", prefix_ + ":player:" + row.id, "name"});
    auto replies = conn_->run_all(names);
    for (size_t i = 0; i < rows.size(); ++i) rows[i].name = str(replies[i].get());
    return rows;
}

std::vector<BoardRow> RedisBoardStore::top(const std::string& board, int count) {
    std::lock_guard lock(mutex_);
    // A count of 0 would ask for 0 to -1, which Redis reads as the whole board.
    if (count < 1) return {};
    Reply r = conn_->run({"ZRANGE", board_key(board), "0", std::to_string(count - 1), "WITHSCORES"});
    return rows_from(1, r.get());
}

std::vector<BoardRow> RedisBoardStore::around(const std::string& board, const std::string& id, int each_side) {
    std::lock_guard lock(mutex_);
    const std::string key = board_key(board);
    Reply rank = conn_->run({"ZRANK", key, id});
    if (rank->type != REDIS_REPLY_INTEGER) return {};
    // A negative start would count from the end of the board. For index 2 and 5 each side the
    // range is 0 to 7, so the first row has rank 1.
    const int64_t from = std::max<int64_t>(0, rank->integer - each_side);
    Reply r =
        conn_->run({"ZRANGE", key, std::to_string(from), std::to_string(rank->integer + each_side), "WITHSCORES"});
    return rows_from(from + 1, r.get());
}

std::optional<BoardRow> RedisBoardStore::best(const std::string& board, const std::string& id) {
    std::lock_guard lock(mutex_);
    const std::string key = board_key(board);
    Reply rank = conn_->run({"ZRANK", key, id});
    if (rank->type != REDIS_REPLY_INTEGER) return std::nullopt;
    Reply score = conn_->run({"ZSCORE", key, id});
    return BoardRow{rank->integer + 1, id, str(conn_->run({"HGET", prefix_ + ":player:" + id, "name"}).get()),
                    -number(score.get())};
}

std::optional<std::string> RedisBoardStore::best_replay(const std::string& board, const std::string& id) {
    std::lock_guard lock(mutex_);
    Reply r = conn_->run({"GET", replay_key(board, id)});
    if (r->type != REDIS_REPLY_STRING) return std::nullopt;
    return str(r.get());
}

int64_t RedisBoardStore::players_ranked(const std::string& board) {
    std::lock_guard lock(mutex_);
    return conn_->run({"ZCARD", board_key(board)})->integer;
}

// The stream's own entry id becomes the submission id, so the state can be written only after
// XADD. The lock is held throughout: a worker on this same store can't finish the entry before
// "queued" is written and have its result overwritten.
std::string RedisBoardStore::enqueue(const Submission& s) {
    std::lock_guard lock(mutex_);
    Reply id = conn_->run({"XADD", prefix_ + ":submissions", "MAXLEN", "~", "1000000", "*", "player", s.player, "score",
                           std::to_string(s.score), "replay", s.replay, "board", s.board});
    const std::string sid = str(id.get());
    const std::string key = prefix_ + ":sub:" + sid;
    conn_->run({"HSET", key, "state", "queued"});
    conn_->run({"EXPIRE", key, std::to_string(kKeepResultSeconds)});
    return sid;
}

namespace {
// One stream entry: [id, [field, value, ...]].
std::optional<Submission> submission_of(const redisReply* entry) {
    if (!entry || entry->type != REDIS_REPLY_ARRAY || entry->elements != 2) return std::nullopt;
    Submission s;
    s.id = str(entry->element[0]);
    const redisReply* fields = entry->element[1];
    if (!fields || fields->type != REDIS_REPLY_ARRAY) return s;  // deleted meanwhile: finished as refused
    for (size_t i = 0; i + 1 < fields->elements; i += 2) {
        const std::string k = str(fields->element[i]);
        if (k == "player") s.player = str(fields->element[i + 1]);
        if (k == "score") s.score = number(fields->element[i + 1]);
        if (k == "replay") s.replay = str(fields->element[i + 1]);
        if (k == "board") s.board = str(fields->element[i + 1]);  // entries from before boards: the all-time one
    }
    return s;
}
}  // namespace

// Gives at most one submission, or nothing when the wait runs out. The entry stays pending under
// this worker until finish(), so one lost in a crash is claimed again later. Callers sharing a
// store take turns, as the lock is held during the wait.
std::optional<Submission> RedisBoardStore::take(const std::string& worker, int wait_ms) {
    std::lock_guard lock(block_mutex_);
    const std::string stream = prefix_ + ":submissions";
    // First what a worker took and never finished.
    Reply claimed = block_conn_->run(
        {"XAUTOCLAIM", stream, "verifiers", worker, std::to_string(kClaimAfterMs), "0-0", "COUNT", "1"});
    // The reply is a cursor followed by the list of claimed entries.
    if (claimed->type == REDIS_REPLY_ARRAY && claimed->elements >= 2 &&
        claimed->element[1]->type == REDIS_REPLY_ARRAY && claimed->element[1]->elements > 0)
        return submission_of(claimed->element[1]->element[0]);
    // ">" asks for entries not yet given to any worker. BLOCK 0 would mean no time limit, so the
    // wait is at least 1 ms.
    Reply r = block_conn_->run({"XREADGROUP", "GROUP", "verifiers", worker, "COUNT", "1", "BLOCK",
                                std::to_string(std::max(1, wait_ms)), "STREAMS", stream, ">"});
    if (r->type != REDIS_REPLY_ARRAY || r->elements == 0) return std::nullopt;
    // The reply is a list of streams, each a name and its entries; one stream and COUNT 1 leave a
    // single entry to read.
    const redisReply* s = r->element[0];
    if (s->type != REDIS_REPLY_ARRAY || s->elements != 2 || s->element[1]->type != REDIS_REPLY_ARRAY ||
        s->element[1]->elements == 0)
        return std::nullopt;
    return submission_of(s->element[1]->element[0]);
}

// The result is stored before the entry is acknowledged and deleted. If the process stops in
// between, the entry is still pending and is checked again; the other order could lose it with its
// state still "queued".
void RedisBoardStore::finish(const Submission& s, const SubmissionState& result) {
    std::lock_guard lock(mutex_);
    // Indexed by result.state, so the order has to follow the values of SubmissionState.
    static const char* names[] = {"queued", "accepted", "refused"};
    const std::string key = prefix_ + ":sub:" + s.id;
    conn_->run(
        {"HSET", key, "state", names[result.state], "reason", result.reason, "score", std::to_string(result.score)});
    conn_->run({"EXPIRE", key, std::to_string(kKeepResultSeconds)});
    conn_->run({"XACK", prefix_ + ":submissions", "verifiers", s.id});
    conn_->run({"XDEL", prefix_ + ":submissions", s.id});
}

std::optional<SubmissionState> RedisBoardStore::submission(const std::string& id) {
    std::lock_guard lock(mutex_);
    Reply r = conn_->run({"HMGET", prefix_ + ":sub:" + id, "state", "reason", "score"});
    // An id never queued and one whose result has expired look the same here.
    if (r->type != REDIS_REPLY_ARRAY || r->elements != 3 || r->element[0]->type == REDIS_REPLY_NIL) return std::nullopt;
    const std::string state = str(r->element[0]);
    SubmissionState s;
    // Text other than these two reads as Queued. Until finish() runs only the state is stored, so
    // the reason is empty and the score 0.
    s.state = state == "accepted"  ? SubmissionState::Accepted
              : state == "refused" ? SubmissionState::Refused
                                   : SubmissionState::Queued;
    s.reason = str(r->element[1]);
    s.score = number(r->element[2]);
    return s;
}

// False when the code is already taken, and what it holds stays untouched. The code also goes into
// a set, which lets shared_count() count without scanning keys.
bool RedisBoardStore::keep_shared(const std::string& code, int64_t score, const std::string& replay) {
    std::lock_guard lock(mutex_);
    // One script: the first to take a code keeps it, with its score and replay.
    const std::string key = prefix_ + ":shared:" + code;
    Reply r = conn_->run({"EVAL",
                          "if redis.call('EXISTS', KEYS[1]) == 1 then return 0 end "
                          "redis.call('HSET', KEYS[1], 'score', ARGV[1], 'replay', ARGV[2]) "
                          "redis.call('SADD', KEYS[2], ARGV[3]) return 1",
                          "2", key, prefix_ + ":shared", std::to_string(score), replay, code});
    return r->integer == 1;
}

std::optional<SharedReplay> RedisBoardStore::shared(const std::string& code) {
    std::lock_guard lock(mutex_);
    Reply r = conn_->run({"HMGET", prefix_ + ":shared:" + code, "score", "replay"});
    if (r->type != REDIS_REPLY_ARRAY || r->elements != 2 || r->element[1]->type == REDIS_REPLY_NIL) return std::nullopt;
    return SharedReplay{number(r->element[0]), str(r->element[1])};
}

int64_t RedisBoardStore::shared_count() {
    std::lock_guard lock(mutex_);
    return conn_->run({"SCARD", prefix_ + ":shared"})->integer;
}

void RedisBoardStore::clear_for_tests() {
    std::lock_guard lock(mutex_);
    Reply keys = conn_->run({"KEYS", prefix_ + ":*"});
    for (size_t i = 0; i < keys->elements; ++i) conn_->run({"DEL", str(keys->element[i])});
    // The stream was deleted along with its group, and take() would fail without them.
    conn_->run({"XGROUP", "CREATE", prefix_ + ":submissions", "verifiers", "0", "MKSTREAM"});
}

// Fills the all-time board directly, overwriting scores without comparing and storing no replays.
// A count of 5000 from 0 runs as batches at 0, 2000 and 4000, the last with 1000 players.
void RedisBoardStore::add_ranked_players_for_bench(int64_t first, int64_t count, int64_t (*score_of)(int64_t)) {
    std::lock_guard lock(mutex_);
    const int64_t batch = 2000;
    // One script a batch: ARGV is id, score, id, score, ...
    const char* script =
        "for i = 1, #ARGV, 2 do "
        "redis.call('HSET', KEYS[1] .. ':player:' .. ARGV[i], 'token_hash', 'x') "
        "redis.call('ZADD', KEYS[1] .. ':board', -tonumber(ARGV[i + 1]), ARGV[i]) end return 1";
    for (int64_t at = first; at < first + count; at += batch) {
        std::vector<std::string> args{"EVAL", script, "1", prefix_};
        for (int64_t i = at; i < std::min(first + count, at + batch); ++i) {
            char id[40];
            // The number as 32 hex digits, so 255 becomes thirty zeros and "ff"; the buffer has
            // room for the ending zero.
            std::snprintf(id, sizeof id, "%032llx", static_cast<unsigned long long>(i));
            args.push_back(id);
            args.push_back(std::to_string(score_of(i)));
        }
        conn_->run(args);
    }
}

}  // namespace lb::server

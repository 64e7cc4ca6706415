/*
 * Keeps players, boards, shared replays and the queue of submissions in Redis. Requests lease a
 * pooled connection, while take() has one connection to itself, under a mutex, because its read
 * blocks. A submission goes through enqueue(), take() and finish(), and submission() reads its
 * state from a hash named by the stream's entry id. Board scripts work with negated scores and
 * ranks from 0; rows_of() and best() turn both back. The constructor has to load the scripts
 * before script() can run one, since sha_of() knows only those.
 */
#include "server/redis_board_store.h"

#include <charconv>
#include <climits>
#include <cstdio>
#include <iostream>
#include <stdexcept>

#include "server/game_digest.h"

namespace lb::server {

namespace {

// Every read is one script, so one round trip: the rows with their names, or a rank with it.
const char* kOfferBest =
    "if redis.call('EXISTS', KEYS[3]) == 0 then return -1 end "
    "local kept = redis.call('ZSCORE', KEYS[1], ARGV[1]) "
    "if kept and tonumber(kept) <= -tonumber(ARGV[2]) then return 0 end "
    "redis.call('ZADD', KEYS[1], -tonumber(ARGV[2]), ARGV[1]) "
    "redis.call('SET', KEYS[2], ARGV[3]) "
    "redis.call('HSET', KEYS[4], ARGV[1], ARGV[4]) "
    "return 1";
// KEYS[1] the board, KEYS[2] its days; ARGV: the prefix, first and last index. Returns id,
// score, name, day, ...
const char* kRange =
    "local r = redis.call('ZRANGE', KEYS[1], ARGV[2], ARGV[3], 'WITHSCORES') "
    "local out = {} "
    "for i = 1, #r, 2 do "
    "out[#out + 1] = r[i] out[#out + 1] = r[i + 1] "
    "out[#out + 1] = redis.call('HGET', ARGV[1] .. ':player:' .. r[i], 'name') or '' "
    "out[#out + 1] = redis.call('HGET', KEYS[2], r[i]) or '0' end "
    "return out";
// KEYS[1] the board, KEYS[2] its days; ARGV: the prefix, the player, rows each side. Returns
// the first row's index, then id, score, name, day, ...; nothing when the player is not ranked.
const char* kAround =
    "local rank = redis.call('ZRANK', KEYS[1], ARGV[2]) "
    "if not rank then return {} end "
    "local from = math.max(0, rank - tonumber(ARGV[3])) "
    "local r = redis.call('ZRANGE', KEYS[1], from, rank + tonumber(ARGV[3]), 'WITHSCORES') "
    "local out = {from} "
    "for i = 1, #r, 2 do "
    "out[#out + 1] = r[i] out[#out + 1] = r[i + 1] "
    "out[#out + 1] = redis.call('HGET', ARGV[1] .. ':player:' .. r[i], 'name') or '' "
    "out[#out + 1] = redis.call('HGET', KEYS[2], r[i]) or '0' end "
    "return out";
// KEYS[1] the board, KEYS[2] the player's hash, KEYS[3] the board's days; ARGV[1] the player.
// Returns rank, score, name, day.
const char* kBest =
    "local rank = redis.call('ZRANK', KEYS[1], ARGV[1]) "
    "if not rank then return {} end "
    "return {rank, redis.call('ZSCORE', KEYS[1], ARGV[1]), redis.call('HGET', KEYS[2], 'name') or '', "
    "redis.call('HGET', KEYS[3], ARGV[1]) or '0'}";
// KEYS[1] the workers' sorted set; ARGV[1] the worker. Marks it heard from now, by Redis's clock.
const char* kHeartbeat =
    "local t = redis.call('TIME') "
    "local now = tonumber(t[1]) * 1000 + math.floor(tonumber(t[2]) / 1000) "
    "redis.call('ZADD', KEYS[1], now, ARGV[1]) "
    "redis.call('ZREMRANGEBYSCORE', KEYS[1], '-inf', now - 86400000) "
    "return now";
// KEYS[1] the stream, KEYS[2] the workers' sorted set; ARGV[1] the group, ARGV[2] the ms within
// which a worker counts alive. Returns length, pending, consumers, workers seen, workers alive;
// a stream or group that is missing (Redis restarted empty, no worker yet) counts nothing.
const char* kQueueFigures =
    "local t = redis.call('TIME') "
    "local now = tonumber(t[1]) * 1000 + math.floor(tonumber(t[2]) / 1000) "
    "local length = redis.call('XLEN', KEYS[1]) "
    "local pending, consumers = 0, 0 "
    "local ok, summary = pcall(redis.call, 'XPENDING', KEYS[1], ARGV[1]) "
    "if ok and type(summary) == 'table' then pending = summary[1] end "
    "local ok2, list = pcall(redis.call, 'XINFO', 'CONSUMERS', KEYS[1], ARGV[1]) "
    "if ok2 and type(list) == 'table' then consumers = #list end "
    "local seen = redis.call('ZCOUNT', KEYS[2], now - 86400000, '+inf') "
    "local alive = redis.call('ZCOUNT', KEYS[2], now - tonumber(ARGV[2]), '+inf') "
    "return {length, pending, consumers, seen, alive}";
// HSETNX writes only when the digest has no owner yet, and the HGET then reads whoever owns it.
// The answer is therefore the first claimant, whether that is the caller or an earlier player.
const char* kClaimGame = "redis.call('HSETNX', KEYS[1], ARGV[1], ARGV[2]) return redis.call('HGET', KEYS[1], ARGV[1])";

constexpr int kKeepResultSeconds = 86400;
constexpr int kPoolSize = 64;

// A kept day, or 0 for anything that is not one (a best kept before days were reads '0').
int32_t day_of(const redisReply* r) {
    // The range is checked on the 64-bit number before the cast, so a value too large for int32_t
    // becomes 0 and not some other day.
    const int64_t day = redis_number(r);
    return day > 0 && day <= INT32_MAX ? int32_t(day) : 0;
}

// Reads groups of four (id, negated score, name, day) starting at element `from`, which lets
// kAround put its first index ahead of them. Ranks count up from first_rank by the rows already
// gathered: with first_rank 4, the third row gets 4 + 2 = 6. An incomplete group at the end is
// left out, and a reply that is no array gives no rows.
std::vector<BoardRow> rows_of(const redisReply* r, size_t from, int64_t first_rank) {
    std::vector<BoardRow> rows;
    if (!r || r->type != REDIS_REPLY_ARRAY) return rows;
    for (size_t i = from; i + 3 < r->elements; i += 4)
        rows.push_back({first_rank + int64_t(rows.size()), redis_text(r->element[i]), redis_text(r->element[i + 2]),
                        -redis_number(r->element[i + 1]), day_of(r->element[i + 3])});
    return rows;
}

}  // namespace

// The append-only file is looked at first, so snapshot settings are mentioned only when it is off.
// With it on, any appendfsync other than "always" or "no" is described as everysec.
std::string redis_durability(const std::string& appendonly, const std::string& appendfsync, const std::string& save) {
    if (appendonly == "yes") {
        if (appendfsync == "always")
            return "a 202 is on Redis's disk (append-only file, fsync always) before it is sent";
        if (appendfsync == "no")
            return "a 202 is in Redis's append-only file, flushed when the system chooses (appendfsync no): a "
                   "machine crash may lose the last half minute of scores";
        return "a 202 is in Redis's append-only file within a second (appendfsync everysec): a crash loses at most "
               "the last second of scores";
    }
    if (!save.empty())
        return "a 202 lives in Redis's memory until its next snapshot (save " + save +
               "): a Redis crash or kill loses every score since the last one; run redis-server with "
               "--appendonly yes to keep them";
    return "a 202 lives only in Redis's memory (no append-only file, no snapshots): a Redis restart loses every "
           "queued score, player and board; run redis-server with --appendonly yes to keep them";
}

RedisBoardStore::RedisBoardStore(const std::string& address, std::string prefix, int claim_after_ms)
    : prefix_(std::move(prefix)), claim_after_ms_(claim_after_ms) {
    // The last colon splits the address, so a host that has colons of its own keeps them:
    // "::1:6379" gives host "::1" and port 6379.
    const auto colon = address.rfind(':');
    int port = 0;
    if (colon == std::string::npos ||
        std::from_chars(address.data() + colon + 1, address.data() + address.size(), port).ec != std::errc() ||
        port <= 0 || port > 65535)
        throw std::runtime_error("--redis wants HOST:PORT, got '" + address + "'");
    host_ = address.substr(0, colon);
    port_ = port;
    pool_ = std::make_unique<RedisPool>(host_, port_, kPoolSize);
    block_conn_ = std::make_unique<RedisConnection>(host_, port_);
    log_ = [](const std::string& line) { std::cerr << "loadingbay-server: " << line << std::endl; };
    auto c = pool_->lease();
    // The pointer to each source is kept as its key in shas_. A new script constant has to be
    // added to this list, or the first call that uses it throws from sha_of().
    for (const char* source : {kOfferBest, kRange, kAround, kBest, kClaimGame, kHeartbeat, kQueueFigures})
        shas_.emplace_back(source, redis_text(c->run({"SCRIPT", "LOAD", source}).get()));
    // The group is made before the constructor returns, so a worker's first take() normally finds
    // it.
    make_group(*c);
    own_kept_games(*c);
}

RedisBoardStore::~RedisBoardStore() = default;

const std::string& RedisBoardStore::sha_of(const char* source) const {
    // Compares addresses, not text: callers must pass the very constant that the constructor
    // loaded, and an equal string held elsewhere would not be found.
    for (const auto& [s, sha] : shas_)
        if (s == source) return sha;
    throw std::logic_error("a script that was not loaded");
}

RedisReply RedisBoardStore::script(RedisConnection& c, const char* source, const std::vector<std::string>& keys,
                                   const std::vector<std::string>& args) {
    return c.script(sha_of(source), source, keys, args);
}

// Starting the group at "0" makes it deliver entries that were in the stream before the group
// existed, and MKSTREAM creates the stream when there is none. BUSYGROUP means the group is
// already there, the usual case when a second server starts, so it gives false; any other error
// goes on to the caller.
bool RedisBoardStore::make_group(RedisConnection& c) {
    try {
        c.run({"XGROUP", "CREATE", prefix_ + ":submissions", "verifiers", "0", "MKSTREAM"});
        return true;
    } catch (const std::runtime_error& e) {
        if (std::string(e.what()).find("BUSYGROUP") == std::string::npos) throw;
        return false;
    }
}

// Boards from before games had owners: each game kept on a board becomes its holder's. Once per
// Redis (the key PREFIX:layout says it was done).
void RedisBoardStore::own_kept_games(RedisConnection& c) {
    if (redis_text(c.run({"GET", prefix_ + ":layout"}).get()) == "1") return;
    std::string cursor = "0";
    // SCAN is finished only when the cursor comes back as "0"; a page may be empty before that. It
    // may also return a key twice, which does no harm here because the HSETNX below keeps the
    // first owner.
    do {
        RedisReply page = c.run({"SCAN", cursor, "MATCH", prefix_ + ":replay:*", "COUNT", "500"});
        if (page->type != REDIS_REPLY_ARRAY || page->elements != 2) break;
        cursor = redis_text(page->element[0]);
        const redisReply* keys = page->element[1];
        for (size_t i = 0; i < keys->elements; ++i) {
            const std::string key = redis_text(keys->element[i]);
            const std::string bytes = redis_text(c.run({"GET", key}).get());
            Replay replay;
            std::string error;
            // The length is checked first so that the substr() below cannot start before the key
            // does. A value that does not decode as a replay is skipped and the scan goes on.
            if (key.size() < 32 ||
                !decode_replay(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), replay, error))
                continue;
            // The last 32 characters of the key are the player's id. That holds for the all-time
            // board's keys and for other boards' keys alike, since replay_key() puts the id last
            // in both.
            c.run({"HSETNX", prefix_ + ":games", game_digest(replay), key.substr(key.size() - 32)});
        }
    } while (cursor != "0");
    // Set only after the scan, so a start that fails with an exception midway does the work again
    // next time. Repeating it is harmless, as owners already recorded stay.
    c.run({"SET", prefix_ + ":layout", "1"});
}

std::string RedisBoardStore::durability() {
    try {
        auto c = pool_->lease();
        // CONFIG GET answers with the setting's name and then its value, so the value is element
        // 1. Any other shape of answer reads as an empty string.
        auto value = [&](const char* name) {
            RedisReply r = c->run({"CONFIG", "GET", name});
            return r->type == REDIS_REPLY_ARRAY && r->elements == 2 ? redis_text(r->element[1]) : std::string();
        };
        return redis_durability(value("appendonly"), value("appendfsync"), value("save"));
    } catch (const std::runtime_error& e) {
        return std::string("what a 202 keeps cannot be told: ") + e.what();
    }
}

bool RedisBoardStore::add_player(const std::string& id, const std::string& token_hash) {
    auto c = pool_->lease();
    // HSETNX answers 1 only when the field was not there. An id already taken thus gives false and
    // keeps the token hash it had.
    return c->run({"HSETNX", prefix_ + ":player:" + id, "token_hash", token_hash})->integer == 1;
}

std::optional<PlayerRecord> RedisBoardStore::player(const std::string& id) {
    auto c = pool_->lease();
    RedisReply r = c->run({"HMGET", prefix_ + ":player:" + id, "token_hash", "name"});
    // HMGET answers with nils for a missing key, so the token hash decides whether the player
    // exists. A missing name alone does not make the player unknown.
    if (r->type != REDIS_REPLY_ARRAY || r->elements != 2 || r->element[0]->type == REDIS_REPLY_NIL) return std::nullopt;
    return PlayerRecord{id, redis_text(r->element[0]), redis_text(r->element[1])};
}

bool RedisBoardStore::set_name(const std::string& id, const std::string& name) {
    auto c = pool_->lease();
    const std::string key = prefix_ + ":player:" + id;
    // Only an existing player: HSET on a missing hash would make a player without a token.
    RedisReply r = c->run({"EVAL",
                           "if redis.call('EXISTS', KEYS[1]) == 0 then return 0 end "
                           "redis.call('HSET', KEYS[1], 'name', ARGV[1]) return 1",
                           "1", key, name});
    return r->integer == 1;
}

// The all-time board keeps the keys it had when it was the only one.
std::string RedisBoardStore::board_key(const std::string& board) const {
    return board == kAllTimeBoard ? prefix_ + ":board" : prefix_ + ":board:" + board;
}

std::string RedisBoardStore::days_key(const std::string& board) const {
    return board == kAllTimeBoard ? prefix_ + ":days" : prefix_ + ":days:" + board;
}

// The id must stay at the end of the key: own_kept_games() cuts the owner's id from there.
std::string RedisBoardStore::replay_key(const std::string& board, const std::string& id) const {
    return board == kAllTimeBoard ? prefix_ + ":replay:" + id : prefix_ + ":replay:" + board + ":" + id;
}

// The script checks and writes in one step, and gives -1 for an unknown player, 0 when the kept
// best is at least as good and 1 when the offer was stored. With 500 kept as -500, an offer of 400
// stops because -500 <= -400, while 600 goes through and is stored as -600. An equal score also
// gives 0, so the earlier replay and day stay.
bool RedisBoardStore::offer_best(const std::string& board, const std::string& id, int64_t score,
                                 const std::string& replay, int32_t day) {
    auto c = pool_->lease();
    RedisReply r =
        script(*c, kOfferBest, {board_key(board), replay_key(board, id), prefix_ + ":player:" + id, days_key(board)},
               {id, std::to_string(score), replay, std::to_string(day)});
    // Only this process's cache is told. Other servers on the same Redis may go on giving the page
    // they kept until their own time for it runs out.
    if (r->integer == 1) top_cache_->forget(board);
    return r->integer == 1;
}

std::vector<BoardRow> RedisBoardStore::top(const std::string& board, int count) {
    // Without this, a count of 0 would ask for the range 0 to -1, and Redis takes -1 as the last
    // member, so the whole board would come back.
    if (count < 1) return {};
    if (auto kept = top_cache_->find(board, count)) return std::move(*kept);
    auto c = pool_->lease();
    RedisReply r = script(*c, kRange, {board_key(board), days_key(board)}, {prefix_, "0", std::to_string(count - 1)});
    auto rows = rows_of(r.get(), 0, 1);
    top_cache_->keep(board, count, rows);
    return rows;
}

// The script cuts the window at the top of the board and sends back the index it really began at,
// so ranks stay right there. For a player at index 5 with 2 each side it reads 3 to 7, and the
// first row gets rank 4; at index 1 it reads 0 to 3, and the first row gets rank 1.
std::vector<BoardRow> RedisBoardStore::around(const std::string& board, const std::string& id, int each_side) {
    auto c = pool_->lease();
    RedisReply r = script(*c, kAround, {board_key(board), days_key(board)}, {prefix_, id, std::to_string(each_side)});
    if (r->type != REDIS_REPLY_ARRAY || r->elements == 0) return {};
    return rows_of(r.get(), 1, redis_number(r->element[0]) + 1);
}

std::optional<BoardRow> RedisBoardStore::best(const std::string& board, const std::string& id) {
    auto c = pool_->lease();
    RedisReply r = script(*c, kBest, {board_key(board), prefix_ + ":player:" + id, days_key(board)}, {id});
    // A player who is not on the board gets an empty array from the script, which ends here as
    // nothing.
    if (r->type != REDIS_REPLY_ARRAY || r->elements != 4) return std::nullopt;
    return BoardRow{redis_number(r->element[0]) + 1, id, redis_text(r->element[2]), -redis_number(r->element[1]),
                    day_of(r->element[3])};
}

std::optional<std::string> RedisBoardStore::best_replay(const std::string& board, const std::string& id) {
    auto c = pool_->lease();
    RedisReply r = c->run({"GET", replay_key(board, id)});
    if (r->type != REDIS_REPLY_STRING) return std::nullopt;
    return redis_text(r.get());
}

int64_t RedisBoardStore::players_ranked(const std::string& board) {
    auto c = pool_->lease();
    return c->run({"ZCARD", board_key(board)})->integer;
}

// Gives the game's owner, not a yes or no: the claim succeeded when the result equals `player`.
// Asking again for the same player gives the same answer.
std::string RedisBoardStore::claim_game(const std::string& digest, const std::string& player) {
    auto c = pool_->lease();
    return redis_text(script(*c, kClaimGame, {prefix_ + ":games"}, {digest, player}).get());
}

std::string RedisBoardStore::enqueue(const Submission& s) {
    auto c = pool_->lease();
    // With "*" Redis picks the entry's id, which becomes the submission's id. The "~" lets Redis
    // trim in its own larger steps, so the stream can hold somewhat more than a million entries
    // before the oldest go.
    RedisReply id =
        c->run({"XADD", prefix_ + ":submissions", "MAXLEN", "~", "1000000", "*", "player", s.player, "score",
                std::to_string(s.score), "replay", s.replay, "board", s.board, "day", std::to_string(s.day)});
    const std::string sid = redis_text(id.get());
    const std::string key = prefix_ + ":sub:" + sid;
    c->run_all({{"HSET", key, "state", "queued"}, {"EXPIRE", key, std::to_string(kKeepResultSeconds)}});
    return sid;
}

namespace {
// One stream entry: [id, [field, value, ...]].
std::optional<Submission> submission_of(const redisReply* entry) {
    if (!entry || entry->type != REDIS_REPLY_ARRAY || entry->elements != 2) return std::nullopt;
    Submission s;
    s.id = redis_text(entry->element[0]);
    const redisReply* fields = entry->element[1];
    if (!fields || fields->type != REDIS_REPLY_ARRAY) return s;  // deleted meanwhile: finished as refused
    // Names and values alternate. Names not listed here are passed over, and a field the entry
    // lacks keeps the default that Submission gives it.
    for (size_t i = 0; i + 1 < fields->elements; i += 2) {
        const std::string k = redis_text(fields->element[i]);
        if (k == "player") s.player = redis_text(fields->element[i + 1]);
        if (k == "score") s.score = redis_number(fields->element[i + 1]);
        if (k == "replay") s.replay = redis_text(fields->element[i + 1]);
        if (k == "board") s.board = redis_text(fields->element[i + 1]);  // entries from before boards: the all-time one
        if (k == "day") s.day = day_of(fields->element[i + 1]);          // entries from before days: 0
    }
    return s;
}
}  // namespace

std::optional<Submission> RedisBoardStore::take(const std::string& worker, int wait_ms) {
    // Held through the blocking read, so callers in this process take turns on block_conn_, and
    // one may wait for another's wait_ms before its own begins.
    std::lock_guard lock(block_mutex_);
    try {
        return take_locked(worker, wait_ms);
    } catch (const std::runtime_error& e) {
        // Redis lost the queue (restarted empty, or flushed): make it again, say so, and go on.
        if (std::string(e.what()).find("NOGROUP") == std::string::npos) throw;
        // When several workers find the group gone, make_group() gives true only to the one that
        // made it, so only that one logs. The others just try again. The second try is outside the
        // try block, so its errors reach the caller.
        if (make_group(*block_conn_))
            log_("the submission queue " + prefix_ +
                 ":submissions had no group of verifiers (Redis restarted "
                 "empty?); made it again, from the queue's first entry");
        return take_locked(worker, wait_ms);
    }
}

// The caller must hold block_mutex_. Abandoned submissions come before new ones, so a steady flow
// of new scores cannot keep them waiting forever.
std::optional<Submission> RedisBoardStore::take_locked(const std::string& worker, int wait_ms) {
    const std::string stream = prefix_ + ":submissions";
    // Heard from at every ask, so that any server can count the workers alive (a worker waiting
    // on an empty queue is no consumer of the group yet).
    script(*block_conn_, kHeartbeat, {prefix_ + ":workers"}, {worker});
    // First what a worker took and never finished.
    RedisReply claimed = block_conn_->run(
        {"XAUTOCLAIM", stream, "verifiers", worker, std::to_string(claim_after_ms_), "0-0", "COUNT", "1"});
    // Element 0 is where a next scan would start and element 1 holds the entries taken over, at
    // most one here. Taking an entry over restarts its idle time, so another worker can claim it
    // only after a further claim_after_ms.
    if (claimed->type == REDIS_REPLY_ARRAY && claimed->elements >= 2 &&
        claimed->element[1]->type == REDIS_REPLY_ARRAY && claimed->element[1]->elements > 0)
        return submission_of(claimed->element[1]->element[0]);
    // BLOCK 0 would wait without end, so a wait of zero or less becomes 1 ms. The ">" asks for
    // entries not yet delivered to any worker of the group.
    RedisReply r = block_conn_->run({"XREADGROUP", "GROUP", "verifiers", worker, "COUNT", "1", "BLOCK",
                                     std::to_string(std::max(1, wait_ms)), "STREAMS", stream, ">"});
    if (r->type != REDIS_REPLY_ARRAY || r->elements == 0) return std::nullopt;
    // The reply is a list of streams, each a pair of the stream's name and its entries. One stream
    // was asked for with COUNT 1, so the first entry of the first stream is all there is.
    const redisReply* s = r->element[0];
    if (s->type != REDIS_REPLY_ARRAY || s->elements != 2 || s->element[1]->type != REDIS_REPLY_ARRAY ||
        s->element[1]->elements == 0)
        return std::nullopt;
    return submission_of(s->element[1]->element[0]);
}

void RedisBoardStore::finish(const Submission& s, const SubmissionState& result) {
    auto c = pool_->lease();
    // Indexed by result.state, so the words must stand in the order of the enum's values. A new
    // state needs its word here and a case in submission(), which otherwise reads it as queued.
    static const char* names[] = {"queued", "accepted", "refused"};
    const std::string key = prefix_ + ":sub:" + s.id;
    // The result is listed ahead of XACK so that a submission leaves the pending list with its
    // outcome already written. XACK ends the worker's hold and XDEL removes the entry itself,
    // which keeps finished work out of the length that queue_figures() reports. EXPIRE starts the
    // day again, counted from the finish.
    c->run_all(
        {{"HSET", key, "state", names[result.state], "reason", result.reason, "score", std::to_string(result.score)},
         {"EXPIRE", key, std::to_string(kKeepResultSeconds)},
         {"XACK", prefix_ + ":submissions", "verifiers", s.id},
         {"XDEL", prefix_ + ":submissions", s.id}});
}

std::optional<SubmissionState> RedisBoardStore::submission(const std::string& id) {
    auto c = pool_->lease();
    RedisReply r = c->run({"HMGET", prefix_ + ":sub:" + id, "state", "reason", "score"});
    // No state means that the id was never given out or that its hash has expired; the two look
    // the same to the caller.
    if (r->type != REDIS_REPLY_ARRAY || r->elements != 3 || r->element[0]->type == REDIS_REPLY_NIL) return std::nullopt;
    const std::string state = redis_text(r->element[0]);
    SubmissionState s;
    s.state = state == "accepted"  ? SubmissionState::Accepted
              : state == "refused" ? SubmissionState::Refused
                                   : SubmissionState::Queued;
    s.reason = redis_text(r->element[1]);
    s.score = redis_number(r->element[2]);
    return s;
}

// Takes the worker out of the counts at once, without waiting for its last heartbeat to age. A
// submission it still holds stays pending until another worker claims it.
void RedisBoardStore::leave(const std::string& worker) {
    auto c = pool_->lease();
    c->run({"ZREM", prefix_ + ":workers", worker});
}

std::optional<QueueFigures> RedisBoardStore::queue_figures() {
    auto c = pool_->lease();
    // The time after which work is taken over also decides who counts as alive. With 10000 ms, a
    // worker last heard from 12 seconds ago is in the seen count but not in the alive one.
    RedisReply r = script(*c, kQueueFigures, {prefix_ + ":submissions", prefix_ + ":workers"},
                          {"verifiers", std::to_string(claim_after_ms_)});
    if (r->type != REDIS_REPLY_ARRAY || r->elements != 5)
        throw std::runtime_error("redis: an odd answer to the queue's figures");
    return QueueFigures{redis_number(r->element[0]), redis_number(r->element[1]), redis_number(r->element[2]),
                        redis_number(r->element[3]), redis_number(r->element[4])};
}

// False means the code is taken and what it holds is unchanged, so the caller needs another code.
// The code also goes into a set, which lets shared_count() ask for a size and not search the keys.
bool RedisBoardStore::keep_shared(const std::string& code, int64_t score, const std::string& replay) {
    auto c = pool_->lease();
    // One script: the first to take a code keeps it, with its score and replay.
    const std::string key = prefix_ + ":shared:" + code;
    RedisReply r = c->run({"EVAL",
                           "if redis.call('EXISTS', KEYS[1]) == 1 then return 0 end "
                           "redis.call('HSET', KEYS[1], 'score', ARGV[1], 'replay', ARGV[2]) "
                           "redis.call('SADD', KEYS[2], ARGV[3]) return 1",
                           "2", key, prefix_ + ":shared", std::to_string(score), replay, code});
    return r->integer == 1;
}

std::optional<SharedReplay> RedisBoardStore::shared(const std::string& code) {
    auto c = pool_->lease();
    RedisReply r = c->run({"HMGET", prefix_ + ":shared:" + code, "score", "replay"});
    // The replay decides whether the code exists, as HMGET answers with nils for a missing key.
    if (r->type != REDIS_REPLY_ARRAY || r->elements != 2 || r->element[1]->type == REDIS_REPLY_NIL) return std::nullopt;
    return SharedReplay{redis_number(r->element[0]), redis_text(r->element[1])};
}

int64_t RedisBoardStore::shared_count() {
    auto c = pool_->lease();
    return c->run({"SCARD", prefix_ + ":shared"})->integer;
}

void RedisBoardStore::clear_for_tests() {
    auto c = pool_->lease();
    RedisReply keys = c->run({"KEYS", prefix_ + ":*"});
    for (size_t i = 0; i < keys->elements; ++i) c->run({"DEL", redis_text(keys->element[i])});
    // The stream went with the other keys, and its group with it, so both are made again for the
    // next take().
    make_group(*c);
}

// Fills the all-time board only, with no replays and no days, so these rows read day 0. With first
// 0 and count 5000 the batches are 0 to 1999, 2000 to 3999 and 4000 to 4999; the std::min below
// ends the last one early.
void RedisBoardStore::add_ranked_players_for_bench(int64_t first, int64_t count, int64_t (*score_of)(int64_t)) {
    auto c = pool_->lease();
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
            // Ids are 32 hexadecimal digits padded with zeros, so 255 becomes thirty zeros and
            // "ff", and id order follows number order. The buffer has room for them and the
            // closing zero.
            std::snprintf(id, sizeof id, "%032llx", static_cast<unsigned long long>(i));
            args.push_back(id);
            args.push_back(std::to_string(score_of(i)));
        }
        c->run(args);
    }
}

}  // namespace lb::server

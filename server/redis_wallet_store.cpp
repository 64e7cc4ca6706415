/*
 * Turns wallet operations into calls of three Lua scripts, which the constructor loads into Redis
 * and remembers by source pointer and SHA-1. A changing method builds its keys and arguments,
 * run_script borrows a pooled connection for the call, and the reply array is decoded by position
 * into a result struct. The numeric codes the scripts return must therefore stay in step with the
 * C++ enums. Reading a wallet needs no script, just one hash read.
 */
#include "server/redis_wallet_store.h"

#include <algorithm>
#include <stdexcept>

namespace lb::server {

namespace {

// With 16 leases out, a seventeenth caller waits until one ends.
constexpr int kPoolSize = 16;

// KEYS: wallet, game. ARGV: player, coins, the items used...  -> {credited, coins, {unpaid...}}
const char* kCredit = R"(
local function coins() return tonumber(redis.call('HGET', KEYS[1], 'coins') or '0') end
if redis.call('EXISTS', KEYS[2]) == 1 then return {0, coins(), {}} end
redis.call('HSET', KEYS[2], 'player', ARGV[1], 'coins', ARGV[2], 'rewarded', '0')
local unpaid = {}
for i = 3, #ARGV do
  local field = 'own:' .. ARGV[i]
  if redis.call('HGET', KEYS[1], field) == '1' then redis.call('HSET', KEYS[1], field, '0')
  else unpaid[#unpaid + 1] = ARGV[i] end
end
local c = math.min(coins() + tonumber(ARGV[2]), 2147483647)
redis.call('HSET', KEYS[1], 'coins', c)
return {1, c, unpaid})";

// KEYS: wallet, game. ARGV: player  -> {outcome (0 unknown, 1 claimed before, 2 added), added, coins}
const char* kReward = R"(
local c = tonumber(redis.call('HGET', KEYS[1], 'coins') or '0')
local g = redis.call('HMGET', KEYS[2], 'player', 'coins', 'rewarded')
if g[1] ~= ARGV[1] then return {0, 0, c} end
if g[3] == '1' then return {1, 0, c} end
local added = math.min(2 * tonumber(g[2]), 2147483647)
c = math.min(c + added, 2147483647)
redis.call('HSET', KEYS[2], 'rewarded', '1')
redis.call('HSET', KEYS[1], 'coins', c)
return {2, added, c})";

// KEYS: wallet, purchases. ARGV: request, good, field, value, price, once
//   -> {outcome (PurchaseResult::Outcome), coins}
const char* kPurchase = R"(
local c = tonumber(redis.call('HGET', KEYS[1], 'coins') or '0')
local before = redis.call('HGET', KEYS[2], ARGV[1])
if before then
  local nl = string.find(before, '\n', 1, true)
  if string.sub(before, 1, nl - 1) == ARGV[2] then return {1, tonumber(string.sub(before, nl + 1))} end
  return {4, c}
end
local field = 'own:' .. ARGV[3]
if ARGV[6] == '1' and redis.call('HGET', KEYS[1], field) == ARGV[4] then return {3, c} end
local price = tonumber(ARGV[5])
if price < 0 or c < price then return {2, c} end
c = c - price
redis.call('HSET', KEYS[1], 'coins', c, field, ARGV[4])
redis.call('HSET', KEYS[2], ARGV[1], ARGV[2] .. '\n' .. c)
return {0, c})";

// A missing element or a reply that is not an array reads as 0. The reply itself must not be null,
// which run_all ensures by throwing instead.
int64_t element_number(const redisReply* r, size_t i) {
    return r->type == REDIS_REPLY_ARRAY && i < r->elements ? redis_number(r->element[i]) : 0;
}

}  // namespace

// The address is parsed and the pool opened before anything is loaded, so a bad address or an
// unreachable Redis fails construction. SCRIPT LOAD answers with the hash that script() later
// sends.
RedisWalletStore::RedisWalletStore(const std::string& address, std::string prefix) : prefix_(std::move(prefix)) {
    const auto [host, port] = redis_address(address);
    pool_ = std::make_unique<RedisPool>(host, port, kPoolSize);
    auto c = pool_->lease();
    for (const char* source : {kCredit, kReward, kPurchase})
        shas_.emplace_back(source, redis_text(c->run({"SCRIPT", "LOAD", source}).get()));
}

// Compares pointers, not text, so callers must pass the same constants the constructor loaded. The
// reply owns its memory and may outlive the lease.
RedisReply RedisWalletStore::run_script(const char* source, const std::vector<std::string>& keys,
                                        const std::vector<std::string>& args) {
    for (const auto& [s, sha] : shas_)
        if (s == source) {
            auto c = pool_->lease();
            return c->script(sha, source, keys, args);
        }
    throw std::logic_error("a script that was not loaded");
}

Wallet RedisWalletStore::wallet(const std::string& player) {
    auto c = pool_->lease();
    RedisReply r = c->run({"HGETALL", prefix_ + ":wallet:" + player});  // one command: one moment
    Wallet w;
    if (r->type != REDIS_REPLY_ARRAY) return w;
    // HGETALL answers with a flat list of field, value, field, value. A player without a wallet
    // yields an empty list and so a default Wallet.
    for (size_t i = 0; i + 1 < r->elements; i += 2) {
        // A field "own:hat" is stored under "hat"; fields that are neither coins nor prefixed are
        // ignored.
        const std::string field = redis_text(r->element[i]);
        if (field == "coins")
            w.coins = redis_number(r->element[i + 1]);
        else if (field.rfind("own:", 0) == 0)
            w.owned[field.substr(4)] = redis_text(r->element[i + 1]);
    }
    return w;
}

// The game hash, keyed by digest, is the record that a game was paid: a second call changes
// nothing and returns the current balance. An item is used up by turning its "own:" value from 1
// to 0. If "a" is listed twice but held once, the first use is paid and the second lands in
// unpaid.
CreditResult RedisWalletStore::credit_game(const std::string& player, const std::string& digest, int64_t coins,
                                           const std::vector<std::string>& items_used) {
    // Clamping at zero keeps a negative amount from lowering the balance.
    std::vector<std::string> args{player, std::to_string(std::clamp(coins, int64_t(0), kMaxCoins))};
    args.insert(args.end(), items_used.begin(), items_used.end());
    RedisReply r = run_script(kCredit, {prefix_ + ":wallet:" + player, prefix_ + ":wgame:" + digest}, args);
    CreditResult out;
    out.credited = element_number(r.get(), 0) == 1;
    out.coins = element_number(r.get(), 1);
    if (r->type == REDIS_REPLY_ARRAY && r->elements > 2 && r->element[2]->type == REDIS_REPLY_ARRAY)
        for (size_t i = 0; i < r->element[2]->elements; ++i)
            out.unpaid.push_back(redis_text(r->element[2]->element[i]));
    return out;
}

// Pays twice the coins recorded for the game, once: a game of 150 adds 300. A game missing or
// credited to another player counts as unknown.
RewardResult RedisWalletStore::claim_reward(const std::string& player, const std::string& digest) {
    RedisReply r = run_script(kReward, {prefix_ + ":wallet:" + player, prefix_ + ":wgame:" + digest}, {player});
    // Indexed by the script's outcome code, so the order matters; a code outside 0 to 2 falls back
    // to UnknownGame.
    static constexpr RewardResult::Outcome outcomes[] = {RewardResult::UnknownGame, RewardResult::AlreadyClaimed,
                                                         RewardResult::Added};
    const int64_t o = element_number(r.get(), 0);
    return {outcomes[o >= 0 && o <= 2 ? o : 0], element_number(r.get(), 1), element_number(r.get(), 2)};
}

// The request id makes a retry harmless: with 500 coins and a price of 120, the first call stores
// the good and 380, and a repeat returns 380 without charging again. This is checked before
// ownership, or a retry of a once-only good would be told it was already owned. The same id with a
// different good is refused.
PurchaseResult RedisWalletStore::purchase(const std::string& player, const PurchaseRequest& p) {
    RedisReply r = run_script(kPurchase, {prefix_ + ":wallet:" + player, prefix_ + ":bought:" + player},
                              {p.request, p.good, p.field, p.value, std::to_string(p.price), p.once ? "1" : "0"});
    const int64_t o = element_number(r.get(), 0);
    // The code is cast straight to the enum below, so its range is checked first.
    if (o < 0 || o > PurchaseResult::OtherGood) throw std::runtime_error("redis wallet: an unknown purchase outcome");
    return {PurchaseResult::Outcome(o), element_number(r.get(), 1)};
}

}  // namespace lb::server

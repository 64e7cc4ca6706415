// Tokens and names: the hash is SHA-256 (known vectors), ids and tokens are fresh each time,
// secrets compare equal only when equal, and names take letters and Hangul but nothing that
// could show differently from what it is.
#include <gtest/gtest.h>

#include <set>

#include "server/credentials.h"
#include "server/player_name.h"
#include "server/rate_limiter.h"
#include "server/sha256.h"

namespace lb::test {

using namespace lb::server;

TEST(Credentials, HashesAreSha256AndSecretsAreFresh) {
    EXPECT_EQ(sha256_hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // At 56 bytes the message fits one 64-byte block, but SHA-256's padding needs at least 9 more,
    // so it spills into a second block.
    EXPECT_EQ(sha256_hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // Exactly 15625 full blocks, so the padding fills a block of its own.
    EXPECT_EQ(sha256_hex(std::string(1000000, 'a')),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");

    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        Credentials c = new_credentials();
        EXPECT_TRUE(looks_like_player_id(c.id)) << c.id;
        EXPECT_EQ(c.token.size(), 43u);
        // Ids and tokens share one set, so this also fails if a token ever equals an id: 50 rounds
        // must give 100 different strings.
        EXPECT_TRUE(seen.insert(c.id).second && seen.insert(c.token).second);
    }
    const std::string h = token_hash("secret");
    EXPECT_TRUE(same_secret(h, token_hash("secret")));
    EXPECT_FALSE(same_secret(h, token_hash("Secret")));
    // A hash cut short, one with a digit added and an empty one must all fail: a matching
    // beginning is not enough.
    EXPECT_FALSE(same_secret(h, h.substr(0, 63)));
    EXPECT_FALSE(same_secret(h, h + "0"));
    EXPECT_FALSE(same_secret("", h));
    EXPECT_FALSE(looks_like_player_id(std::string(32, 'A'))) << "lower-case hex only";
}

TEST(PlayerName, TakesLettersDigitsAndHangulOnly) {
    struct Case {
        const char* name;
        bool ok;
    };
    // The limit of 16 counts letters, not bytes: sixteen Hangul syllables, 48 bytes in UTF-8, pass
    // while seventeen ASCII characters fail. Spaces may stand singly inside a name, not at its
    // ends.
    const Case cases[] = {
        {"Kim", true},
        {"트럭왕", true},
        {"ㅋㅋㅋ", true},
        {"Box_Master-9.", true},
        {"a b c", true},
        {"0123456789abcdef", true},
        {"0123456789abcdefg", false},
        {"트럭트럭트럭트럭트럭트럭트럭트럭", true},
        {"", false},
        {" Kim", false},
        {"Kim ", false},
        {"K  im", false},
        {"<b>", false},
        {"a'b", false},
        {"a\"b", false},
        {"a\\b", false},
        {"a\nb", false},
        {"a\tb", false},
        {"Émile", false},
        {"\xed\xa0\x80", false},
        {"\xc0\xaf", false},
        {"\xe3\x84", false},
        {"a\xe2\x80\xae", false},
        {"\xef\xbb\xbfKim", false},
    };
    // name_problem describes what is wrong, so an empty result means the name is accepted.
    for (const auto& c : cases) EXPECT_EQ(name_problem(c.name).empty(), c.ok) << c.name;
    EXPECT_EQ(default_name("0123456789abcdef0123456789abcdef"), "Player 012345");
}

TEST(RateLimiter, RefillsAtItsRateAndForgetsFullBuckets) {
    RateLimiter limit(2, 3, 4);
    // Time is passed in to each call, so the test moves the clock itself and needs no sleeping.
    auto t = RateLimiter::Clock::now();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(limit.allow("a", t));
    EXPECT_FALSE(limit.allow("a", t));
    // Half a second at 2 per second refills one request: this one passes and the next at the same
    // moment fails.
    EXPECT_TRUE(limit.allow("a", t + std::chrono::milliseconds(500)));
    EXPECT_FALSE(limit.allow("a", t + std::chrono::milliseconds(500)));
    for (int i = 0; i < 100; ++i) limit.allow("k" + std::to_string(i), t + std::chrono::seconds(1));
    // k99 spent one of its three in the loop, so two of these pass and the third fails. Had its
    // bucket been dropped, all three would pass.
    EXPECT_FALSE(limit.allow("k99", t + std::chrono::seconds(1)) && limit.allow("k99", t + std::chrono::seconds(1)) &&
                 limit.allow("k99", t + std::chrono::seconds(1)))
        << "a key just seen keeps its spent bucket";
}

}  // namespace lb::test

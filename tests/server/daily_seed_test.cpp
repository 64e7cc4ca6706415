// The days' seeds the board serves: HMAC-SHA256 against the published test vectors, the route
// that gives a day's seed from its start (today and yesterday, nothing else), and the secret
// behind them: given in a file or the environment, or made once and kept for the server's user
// only, never said.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <fstream>
#include <set>

#include "services/daily_challenge.h"
#include "server/daily_key.h"
#include "tests/server/board_server_fixture.h"
#include "tests/temp_folder.h"

namespace lb::test {

namespace {

// Follows a day's seed from the hash up to the route that serves it. The hash and the key are
// tested directly, the route through a server whose day the test sets, and the loading of the
// secret through files in a temporary folder or a value handed in. Two keys are taken as equal
// when they give the same seed for one day. The route's answers are compared with the key the test
// servers share.
constexpr int32_t kDay = 20261224;

// Two lowercase digits for each byte, so 32 bytes give the 64 digits in which the expected values
// are written.
std::string hex(const std::array<uint8_t, 32>& bytes) {
    std::string out;
    for (uint8_t b : bytes) {
        static const char* d = "0123456789abcdef";
        // The upper four bits come first: 0xb0 gives 11 and 0, so "b0".
        out += d[b >> 4];
        out += d[b & 15];
    }
    return out;
}

// The whole file with its line ends, or an empty string if it cannot be opened.
std::string read_all(const std::filesystem::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// RFC 4231, cases 1, 2 and 6 (a key longer than the block).
TEST(DailyKey, HmacSha256MatchesThePublishedVectors) {
    EXPECT_EQ(hex(server::hmac_sha256(std::string(20, '\x0b'), "Hi There")),
              "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");
    EXPECT_EQ(hex(server::hmac_sha256("Jefe", "what do ya want for nothing?")),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    // SHA-256 works on blocks of 64 bytes, and HMAC hashes a longer key down before using it. The
    // 131 bytes here take that path, which the two short keys above do not.
    EXPECT_EQ(
        hex(server::hmac_sha256(std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First")),
        "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
}

TEST(DailyKey, EachDayAndEachSecretHasItsOwnSeedAndNoneIsThePublicOne) {
    const server::DailyKey key("a secret of at least sixteen bytes"), other("another secret, sixteen or more");
    std::set<uint64_t> seen;
    // Steps through the dates of 2026. Adding one would give days that do not exist, such as
    // 20260132.
    for (int32_t d = 20260101; d < 20270101; d = day_after(d)) {
        EXPECT_NE(key.seed(d), daily_seed(d)) << d;
        EXPECT_NE(key.seed(d), other.seed(d)) << d;
        seen.insert(key.seed(d));
    }
    // 2026 has 365 days, and two days with one seed would leave the set smaller.
    EXPECT_EQ(seen.size(), 365u);
    // A second key made from the same text gives the same seed, so nothing random goes into making
    // a key.
    EXPECT_EQ(key.seed(kDay), server::DailyKey("a secret of at least sixteen bytes").seed(kDay)) << "stable";
    // The text keeps its leading zeros, so a seed is written with sixteen digits whatever its
    // size.
    EXPECT_EQ(server::seed_text(0x00ff00000000ab01ULL), "00ff00000000ab01");
}

// The day's seed is given from the day's start (the server's UTC day), for the days whose
// boards take games; before and after, a reason.
TEST(DailySeedRoute, GivesTodaysAndYesterdaysSeedOnlyWithAReasonOtherwise) {
    std::atomic<int32_t> today{kDay};
    BoardServer server(BoardServer::Kind::Sqlite, roomy_limits(), 0, [&] { return today.load(); });
    ASSERT_TRUE(server.up()) << server.why_not();
    // A day still to come is 404, a day that has closed is 403, and a number that is no day of the
    // challenge is 400.
    struct Case {
        const char* what;
        int32_t day;
        int status;
    } cases[] = {
        {"today", kDay, 200},
        {"yesterday", day_before(kDay), 200},
        {"tomorrow, not yet begun", day_after(kDay), 404},
        {"a year on", 20271224, 404},
        {"two days ago, closed", day_before(day_before(kDay)), 403},
        {"no such day", 20261232, 400},
        {"before the first day", 19991231, 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        json body = server.get("/v1/daily/" + std::to_string(c.day), c.status);
        if (c.status != 200) {
            // The first check comes first for a reason: a missing "error" must not be read as a
            // string.
            EXPECT_TRUE(body.contains("error") && !body["error"].get<std::string>().empty()) << body.dump();
            continue;
        }
        EXPECT_EQ(body["day"], c.day);
        // The seed travels as hexadecimal text, so the comparison is made on text too.
        EXPECT_EQ(body["seed"], server::seed_text(test_daily_key().seed(c.day)));
    }
    server.get("/v1/daily/2026122", 404);  // no such route
    // At midnight the next day's seed is given, and the day before last's no longer.
    today = day_after(kDay);
    // This day was answered with 404 in the table above; moving the clock is all that changed.
    EXPECT_EQ(server.get("/v1/daily/" + std::to_string(day_after(kDay)))["seed"],
              server::seed_text(test_daily_key().seed(day_after(kDay))));
    // 20261223 was given as yesterday before midnight, and now lies two days back.
    server.get("/v1/daily/" + std::to_string(day_before(kDay)), 403);
}

TEST(DailySecret, MadeOnceForTheServersUserOnlyThenKeptAndNeverSaid) {
    TempFolder dir("lb_secret");
    const std::string kept = (dir / "board.db.daily-secret").string();
    // With neither a file nor a value given, a secret is made and written to this very path.
    auto first = server::load_daily_key({.kept_beside = kept});
    struct stat st {};
    ASSERT_EQ(::stat(kept.c_str(), &st), 0);
    // The mask leaves the permission bits: read and write for the owner, nothing for the group or
    // others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const std::string secret = read_all(kept);
    EXPECT_GE(secret.size(), 32u);
    EXPECT_NE(first.said.find("new secret"), std::string::npos) << first.said;
    // Looking for the first 16 characters also catches a message that shows just the beginning of
    // the secret.
    EXPECT_EQ(first.said.find(secret.substr(0, 16)), std::string::npos) << "the secret is never said";
    // The file exists now, so this load has to read it and not make another. A new secret would
    // change the seeds of a day already begun.
    auto second = server::load_daily_key({.kept_beside = kept});
    EXPECT_EQ(second.key.seed(kDay), first.key.seed(kDay)) << "the same board keeps its seeds across starts";
    EXPECT_NE(second.said.find("kept in"), std::string::npos) << second.said;
    // The folder holds the kept secret and nothing else, so a file used while writing it would be
    // counted here.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no temporary left";
}

TEST(DailySecret, AGivenFileOrTheEnvironmentIsUsedAndAShortOneRefused) {
    TempFolder dir("lb_secret");
    const auto file = dir / "given";
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before it is loaded. The line end is not part of the secret: the key compared below is made
    // without it.
    std::ofstream(file) << "a secret the operator gave\n";
    ::chmod(file.c_str(), 0644);
    // The given file wins over the kept one, and nothing is written to the second path, as the
    // check for "unused" shows.
    auto given = server::load_daily_key({.file = file.string(), .kept_beside = (dir / "unused").string()});
    EXPECT_EQ(given.key.seed(kDay), server::DailyKey("a secret the operator gave").seed(kDay));
    // A file that others can read is still used, but the message tells the operator how to close
    // it.
    EXPECT_NE(given.said.find("chmod 600"), std::string::npos) << "others may read it: " << given.said;
    EXPECT_FALSE(std::filesystem::exists(dir / "unused"));
    auto env = server::load_daily_key({.value = "a secret from the environment"});
    EXPECT_EQ(env.key.seed(kDay), server::DailyKey("a secret from the environment").seed(kDay));
    EXPECT_EQ(env.said.find("a secret from"), std::string::npos) << env.said;

    std::ofstream(dir / "short") << "too short\n";
    // A short secret is an error from either source, and so is a named file that is not there. The
    // caller gets an exception and no key.
    EXPECT_THROW(server::load_daily_key({.file = (dir / "short").string()}), std::runtime_error);
    EXPECT_THROW(server::load_daily_key({.value = "short"}), std::runtime_error);
    EXPECT_THROW(server::load_daily_key({.file = (dir / "missing").string()}), std::runtime_error);
}

}  // namespace lb::test

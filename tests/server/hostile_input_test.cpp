// The server on the internet: every hostile request gets a clear 4xx and stores nothing (a
// form or a page of another site among them); floods are cut by the rate limits; a client that
// sends too slowly is dropped.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "gameplay/rules_version.h"
#include "tests/replay/bot_game.h"
#include "tests/server/board_server_fixture.h"

namespace lb::test {

namespace {

// Sends board servers on this machine requests that are malformed, oversized, forged, too frequent
// or too slow, and checks the answers and what was stored. The table test makes its bad replays
// from one good game, sends its rows to one server with one player, and looks at the store once
// all are through. The flood and slow-client tests tighten single limits so that the outcome can
// be counted or timed. The last test asks what a browser asks before it lets a page of another
// origin call.
ReplayFrame quiet_frames(uint32_t time_units, uint32_t count) {
    ReplayFrame f;
    f.time_units = time_units;
    f.count = count;
    return f;
}

// Built from the iterator pair, so zero bytes in the encoded replay are kept.
std::string replay_bytes(const Replay& r) {
    auto b = encode_replay(r);
    return std::string(b.begin(), b.end());
}

// EXPECT and not ASSERT, because ASSERT returns without a value and so cannot be used in a
// function that returns one.
Replay kept_game() {
    const std::string kept = kept_bot_game_bytes();
    Replay r;
    std::string error;
    EXPECT_TRUE(decode_replay(std::vector<uint8_t>(kept.begin(), kept.end()), r, error)) << error;
    return r;
}

}  // namespace

TEST(HostileInput, EachGetsAClearRefusalAndNothingIsStored) {
    // The limits are kept in a variable because the table takes its sizes from them, one byte over
    // each. They are roomy so that the many requests from one address are judged for what they
    // hold and not answered with 429.
    server::ServerLimits limits = roomy_limits();
    // The clock stands still on the day of the "daily-20261224" board used below.
    BoardServer srv(BoardServer::Kind::Sqlite, limits, 0, [] { return 20261224; });
    TestPlayer p = srv.register_player();
    const Replay game = kept_game();
    const std::string good = replay_bytes(game);
    const std::string auth = "Bearer " + p.token;

    Replay runaway = game;  // a few bytes asking for millions of frames
    // Frames are stored as runs, so this one entry stands for 100000000 frames. Each lasts zero
    // units, which leaves the total time unchanged: the number of frames must be what stops it.
    runaway.frames.insert(runaway.frames.begin(), quiet_frames(0, 100000000));
    Replay endless = game;  // within the frame count, far beyond the time
    // 200000 frames of 6 units add 1200000 units of play. The count is far smaller than in the
    // runaway replay, so here it is the length in time that must be refused.
    endless.frames.insert(endless.frames.begin(), quiet_frames(6, 200000));
    Replay other_rules = game;
    // The recording itself is intact; just its rules are not the ones this server plays by.
    other_rules.start.rules_version = kRulesVersion + 1;
    Replay odd_screen = game;
    odd_screen.start.screen_w = 1;

    // The score is passed as JSON and not as a number, so that a case can send text or a fraction.
    // The player and the replay's encoding stay correct, which leaves the score or the replay's
    // content as the thing at fault.
    auto score_body = [&](const json& score, const std::string& replay) {
        return json{{"player", p.id},
                    {"score", score},
                    {"replay", to_base64url(std::vector<uint8_t>(replay.begin(), replay.end()))}}
            .dump();
    };
    // Here the score is the game's true one and the board is what varies, again as JSON so that a
    // case can send a number.
    auto board_body = [&](const json& board, const std::string& replay) {
        return json{{"player", p.id},
                    {"score", game.final_score},
                    {"replay", to_base64url(std::vector<uint8_t>(replay.begin(), replay.end()))},
                    {"board", board}}
            .dump();
    };
    auto name_body = [](const std::string& name) { return json{{"name", name}}.dump(); };
    // The brackets balance, so this is well-formed JSON. A parser or a reader that calls itself
    // for each level could run out of stack on it.
    std::string deep = "{\"name\":" + std::string(100000, '[') + std::string(100000, ']') + "}";

    // The last two members have defaults, so an ordinary row ends with its status and goes out as
    // JSON with no further headers.
    struct Hostile {
        const char* what;
        const char* method;
        std::string path;
        std::string body;
        std::string auth;
        int status;
        std::string content_type = "application/json";
        httplib::Headers headers = {};
    };
    const std::string foreign = "https://elsewhere.example";
    // The status tells the kinds of refusal apart: 400 for a request that makes no sense, 401 for
    // a token that does not fit, 413 and 414 for size, 415 for a content type other than JSON, 403
    // for a foreign origin, and 422 for a well-formed score that does not hold up. Where two
    // apply, the row fixes which comes first: a plain-text form from another origin gets 403 and
    // not 415, so the origin is checked before the type.
    const Hostile cases[] = {
        {"a body over the size limit", "POST", "/v1/scores", std::string(limits.max_body_bytes + 1, 'x'), auth, 413},
        {"not JSON", "POST", "/v1/scores", "score=1e9", auth, 400},
        {"JSON nested 100000 deep", "PUT", "/v1/players/" + p.id + "/name", deep, auth, 400},
        {"a JSON array", "POST", "/v1/scores", "[1,2,3]", auth, 400},
        {"a replay that is not base64url", "POST", "/v1/scores",
         json{{"player", p.id}, {"score", 5}, {"replay", "<%00>"}}.dump(), auth, 400},
        {"a replay of random bytes", "POST", "/v1/scores", score_body(5, "\x13\x37garbage"), auth, 422},
        {"a runaway replay (100 million frames)", "POST", "/v1/scores",
         score_body(game.final_score, replay_bytes(runaway)), auth, 422},
        {"a replay hours long", "POST", "/v1/scores", score_body(game.final_score, replay_bytes(endless)), auth, 422},
        {"a replay of other rules", "POST", "/v1/scores", score_body(game.final_score, replay_bytes(other_rules)), auth,
         422},
        {"a replay with a 1-pixel screen", "POST", "/v1/scores", score_body(game.final_score, replay_bytes(odd_screen)),
         auth, 422},
        {"a replay over its byte limit", "POST", "/v1/scores",
         score_body(5, std::string(limits.replay.max_bytes + 1, 'L')), auth, 413},
        {"a score of 0", "POST", "/v1/scores", score_body(0, good), auth, 400},
        {"a negative score", "POST", "/v1/scores", score_body(-31203, good), auth, 400},
        {"a score beyond 32 bits", "POST", "/v1/scores", score_body(int64_t(1) << 40, good), auth, 400},
        {"a score as text", "POST", "/v1/scores", score_body("31203", good), auth, 400},
        {"a score as a fraction", "POST", "/v1/scores", score_body(31203.5, good), auth, 400},
        {"no token", "POST", "/v1/scores", score_body(game.final_score, good), "", 401},
        {"a wrong token", "POST", "/v1/scores", score_body(game.final_score, good), "Bearer " + std::string(43, 'A'),
         401},
        {"a token 150 bytes long", "POST", "/v1/scores", score_body(game.final_score, good),
         "Bearer " + std::string(150, 'A'), 401},
        {"a name with markup", "PUT", "/v1/players/" + p.id + "/name", name_body("<script>alert(1)</script>"), auth,
         400},
        {"a name of SQL", "PUT", "/v1/players/" + p.id + "/name", name_body("x'); DROP TABLE players;--"), auth, 400},
        {"a name 17 letters long", "PUT", "/v1/players/" + p.id + "/name", name_body(std::string(17, 'a')), auth, 400},
        {"a name with a direction override", "PUT", "/v1/players/" + p.id + "/name", name_body("abc\u202Edef"), auth,
         400},
        {"a name with a zero-width space", "PUT", "/v1/players/" + p.id + "/name", name_body("ab\u200Bc"), auth, 400},
        {"a name with a control character", "PUT", "/v1/players/" + p.id + "/name", name_body(std::string("ab\x01", 3)),
         auth, 400},
        {"a name of invalid UTF-8", "PUT", "/v1/players/" + p.id + "/name", "{\"name\":\"ab\xff\xfe\"}", auth, 400},
        {"an empty name", "PUT", "/v1/players/" + p.id + "/name", name_body(""), auth, 400},
        {"a name of spaces", "PUT", "/v1/players/" + p.id + "/name", name_body("   "), auth, 400},
        {"a name as a number", "PUT", "/v1/players/" + p.id + "/name", "{\"name\":7}", auth, 400},
        {"naming with a wrong token", "PUT", "/v1/players/" + p.id + "/name", name_body("thief"),
         "Bearer " + std::string(43, 'B'), 401},
        {"a player id of SQL", "GET", "/v1/players/1'%20OR%20'1'='1/best", "", "", 404},
        {"top of 100000 rows", "GET", "/v1/board/top?n=100000", "", "", 400},
        {"top of -1 rows", "GET", "/v1/board/top?n=-1", "", "", 400},
        {"top of 1e3 rows", "GET", "/v1/board/top?n=1e3", "", "", 400},
        {"around of 1000 rows", "GET", "/v1/board/around/" + p.id + "?n=1000", "", "", 400},
        {"a path 20000 bytes long", "GET", "/v1/board/top/" + std::string(20000, 'a'), "", "", 414},
        {"a board of no such day", "POST", "/v1/scores", board_body("daily-20261340", good), auth, 400},
        {"a board of a path", "POST", "/v1/scores", board_body("../../etc/passwd", good), auth, 400},
        {"a board name of 40 bytes", "POST", "/v1/scores", board_body(std::string(40, 'd'), good), auth, 400},
        {"a board as a number", "POST", "/v1/scores", board_body(20261224, good), auth, 400},
        {"a board of a short day", "POST", "/v1/scores", board_body("daily-2026122", good), auth, 400},
        {"a normal game on today's board", "POST", "/v1/scores", board_body("daily-20261224", good), auth, 422},
        {"top of a board of SQL", "GET", "/v1/board/top?board=x'%20OR%20'1'='1", "", "", 400},
        {"around on a board of no day", "GET", "/v1/board/around/" + p.id + "?board=daily-99999999", "", "", 400},
        {"a replay of a made-up board", "GET", "/v1/players/" + p.id + "/replay?board=weekly", "", "", 400},
        // A page of another site posts forms without asking first; the board takes only JSON.
        {"a registration as a plain-text form", "POST", "/v1/players", "", "", 415, "text/plain"},
        {"a registration with no content type", "POST", "/v1/players", "", "", 415, ""},
        {"a score as a plain-text form", "POST", "/v1/scores", score_body(game.final_score, good), auth, 415,
         "text/plain;charset=UTF-8"},
        {"a name as a url-encoded form", "PUT", "/v1/players/" + p.id + "/name", "name=thief", auth, 415,
         "application/x-www-form-urlencoded"},
        {"a share as multipart", "POST", "/v1/replays", "--x--", "", 415, "multipart/form-data; boundary=x"},
        {"a content type that only begins with json", "POST", "/v1/players", "", "", 415, "application/jsonp"},
        // And a page of another origin is turned away on every route, not only on preflights.
        {"a plain-text form from another origin",
         "POST",
         "/v1/players",
         "",
         "",
         403,
         "text/plain",
         {{"Origin", foreign}}},
        {"a JSON registration from another origin",
         "POST",
         "/v1/players",
         "",
         "",
         403,
         "application/json",
         {{"Origin", foreign}}},
        {"a read from another origin", "GET", "/v1/board/top", "", "", 403, "", {{"Origin", foreign}}},
        {"a read from a sandboxed page", "GET", "/v1/board/top", "", "", 403, "", {{"Origin", "null"}}},
        {"an origin of the board's name on another port",
         "GET",
         "/v1/board/top",
         "",
         "",
         403,
         "",
         {{"Origin", "http://127.0.0.1:1"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A copy, because the table is const and the token may have to be added.
        httplib::Headers h = c.headers;
        // An empty entry means that no Authorization header is sent at all, which is what the "no
        // token" row needs.
        if (!c.auth.empty()) h.emplace("Authorization", c.auth);
        const char* type = c.content_type.c_str();
        // The method is turned into a string first, since comparing two char pointers would
        // compare addresses and not text.
        httplib::Result res = std::string(c.method) == "POST"  ? srv.http().Post(c.path.c_str(), h, c.body, type)
                              : std::string(c.method) == "PUT" ? srv.http().Put(c.path.c_str(), h, c.body, type)
                                                               : srv.http().Get(c.path.c_str(), h);
        // A server that crashed or hung up gives no result. The test stops there, as the rows
        // after it could tell nothing.
        ASSERT_TRUE(res) << "the server answered";
        EXPECT_EQ(res->status, c.status) << res->body;
        // The reply to an overlong path is not held to the JSON form; the others must carry an
        // "error" for the client to show.
        if (c.status != 414) {
            // With false as the last argument a body that is not JSON gives a discarded value and
            // no exception, and that value fails the is_object check.
            json body = json::parse(res->body, nullptr, false);
            EXPECT_TRUE(body.is_object() && body.contains("error")) << res->body;
        }
    }
    // Counted after all the rows, so a request that was refused but stored anyway shows up here
    // whichever row it was.
    EXPECT_EQ(srv.store().players_ranked(kAllTimeBoard), 0);
    EXPECT_EQ(srv.store().players_ranked("daily-20261224"), 0);
    // The player registered without a name, so a name here would come from one of the refused
    // requests.
    EXPECT_EQ(srv.store().player(p.id)->name, "") << "no name was taken";
    EXPECT_EQ(srv.store().shared_count(), 0);
    // The board's own pages (same origin) are served as before.
    const std::string own = "http://127.0.0.1:" + std::to_string(srv.port());
    auto own_read = srv.http().Get("/v1/board/top", httplib::Headers{{"Origin", own}});
    ASSERT_TRUE(own_read);
    EXPECT_EQ(own_read->status, 200) << own_read->body;
    // A charset after the type is accepted, while "application/jsonp" was refused above. The type
    // must match as a whole, with parameters allowed behind it.
    auto own_post =
        srv.http().Post("/v1/players", httplib::Headers{{"Origin", own}}, "", "application/json; charset=utf-8");
    ASSERT_TRUE(own_post);
    EXPECT_EQ(own_post->status, 201) << own_post->body;
    // And the server is still well: the honest request works.
    auto [status, body] = srv.submit_and_wait(p, game.final_score, good);
    EXPECT_EQ(status, 200) << body.dump();
}

TEST(HostileInput, FloodsAreCutByTheRateLimits) {
    server::ServerLimits limits = roomy_limits();
    // At 0.001 per second one more request is allowed after 1000 seconds, so within the test only
    // the burst counts: 3 registrations and, below, 2 submissions.
    limits.register_per_second = 0.001;
    limits.register_burst = 3;
    limits.submit_per_second = 0.001;
    limits.submit_burst = 2;
    {
        // Each block has a server of its own, so what one flood used up does not count in the
        // next.
        BoardServer srv(BoardServer::Kind::Sqlite, limits);
        int created = 0, refused = 0;
        for (int i = 0; i < 6; ++i) {
            auto res = srv.http().Post("/v1/players", "", "application/json");
            ASSERT_TRUE(res);
            // A comparison adds 1 or 0. Counting both statuses and expecting 3 and 3 of 6 leaves
            // no room for a third kind of answer.
            created += res->status == 201;
            refused += res->status == 429;
        }
        EXPECT_EQ(created, 3);
        EXPECT_EQ(refused, 3);

        // The registrations are used up by now, yet a read from the same address still gets its
        // rows.
        auto first = json::parse(srv.http().Get("/v1/board/top")->body);  // reads are not registrations
        EXPECT_TRUE(first.contains("rows"));
    }
    {
        BoardServer srv(BoardServer::Kind::Sqlite, limits);
        TestPlayer p = srv.register_player();
        const std::string good = replay_bytes(kept_game());
        std::vector<int> statuses;
        // The score of 5 is not the game's own, so a submission that gets through is refused with
        // 422. It still uses up the allowance: checking a replay costs the server work whatever
        // the verdict.
        for (int i = 0; i < 4; ++i) statuses.push_back(srv.submit(p, 5, good)->status);
        EXPECT_EQ(statuses, (std::vector<int>{422, 422, 429, 429})) << "two verified (and refused), then no more";
    }
    // Starts again from the roomy limits, so that just the limit per address is tight.
    limits = roomy_limits();
    limits.address_per_second = 0.001;
    limits.address_burst = 10;
    BoardServer srv(BoardServer::Kind::Sqlite, limits);
    int ok = 0, limited = 0;
    for (int i = 0; i < 15; ++i) {
        // Even the health route counts towards the address: 10 of the 15 requests pass and 5 get
        // 429.
        auto res = srv.http().Get("/v1/health");
        ASSERT_TRUE(res);
        ok += res->status == 200;
        limited += res->status == 429;
    }
    EXPECT_EQ(ok, 10);
    EXPECT_EQ(limited, 5);
}

TEST(HostileInput, ASlowClientIsDropped) {
    server::ServerLimits limits = roomy_limits();
    // One second is short enough to tell the server's timeout from the client's own, set to five
    // below.
    limits.read_timeout_seconds = 1;
    BoardServer srv(BoardServer::Kind::Sqlite, limits);
    // A plain socket, because an HTTP client would send its request whole and this one has to stop
    // halfway.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(srv.port()));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    // The header promises 100000 bytes and a few follow, so the server is left waiting for the
    // rest of the body.
    const char partial[] = "POST /v1/scores HTTP/1.1\r\nHost: x\r\nContent-Length: 100000\r\n\r\n{\"player\":";
    // One less than the array's size leaves out the zero that ends the string.
    ASSERT_GT(::send(fd, partial, sizeof partial - 1, 0), 0);
    // A limit for the client's own wait. If the server never closed, recv would return -1 after
    // five seconds and the test would fail without hanging.
    timeval patience{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    const auto start = std::chrono::steady_clock::now();
    char buf[512];
    ssize_t n;
    // Reads past any answer the server sends before closing. The loop ends with 0 when the
    // connection is closed and with -1 on an error or when the patience runs out, so n is looked
    // at afterwards.
    while ((n = ::recv(fd, buf, sizeof buf, 0)) > 0) {}
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ::close(fd);
    EXPECT_EQ(n, 0) << "the server closed the connection";
    // Below the five seconds of patience, so running out of it cannot pass for being dropped.
    EXPECT_LT(waited, 4.5) << "within its read timeout, not the client's patience";
    EXPECT_TRUE(srv.http().Get("/v1/health")) << "and serves the next client";
}

}  // namespace lb::test

namespace lb::test {

// Only the one allowed origin's pages get past a browser's checks; by default, none.
TEST(HostileInput, OnlyTheAllowedOriginMayCallFromAPage) {
    const std::string game = "https://game.example";
    // What a browser sends before a page may post JSON to another origin. It goes ahead only if
    // the reply names that origin.
    const httplib::Headers preflight{{"Origin", game},
                                     {"Access-Control-Request-Method", "POST"},
                                     {"Access-Control-Request-Headers", "content-type"}};
    {
        // With the limits as they come no origin is set, and the question itself is refused.
        BoardServer srv(BoardServer::Kind::Sqlite, roomy_limits());
        auto res = srv.http().Options("/v1/players", preflight);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 403);
        EXPECT_FALSE(res->has_header("Access-Control-Allow-Origin"));
        // A browser keeps a reply without this header from the page that asked for it.
        auto read = srv.http().Get("/v1/board/top", httplib::Headers{{"Origin", game}});
        ASSERT_TRUE(read);
        EXPECT_FALSE(read->has_header("Access-Control-Allow-Origin")) << "no origin is allowed by default";
    }
    server::ServerLimits limits = roomy_limits();
    // From here on a second server runs with this one origin allowed; the same question as before
    // must now succeed.
    limits.allowed_origin = game;
    BoardServer srv(BoardServer::Kind::Sqlite, limits);
    auto res = srv.http().Options("/v1/players", preflight);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 204);
    EXPECT_EQ(res->get_header_value("Access-Control-Allow-Origin"), game);
    // The token travels in the Authorization header, which a browser lets a page send to another
    // origin only if the reply lists it.
    EXPECT_NE(res->get_header_value("Access-Control-Allow-Headers").find("Authorization"), std::string::npos);
    // The actual request is checked as well as the question before it: its reply must also name
    // the origin, or the browser would withhold the new player's token from the page.
    auto made = srv.http().Post("/v1/players", httplib::Headers{{"Origin", game}}, "", "application/json");
    ASSERT_TRUE(made);
    EXPECT_EQ(made->status, 201);
    EXPECT_EQ(made->get_header_value("Access-Control-Allow-Origin"), game);
    // Allowing one origin must not open the board to others: a second one is still refused, and
    // its read gets no header that would let a page see the reply.
    auto other = srv.http().Options("/v1/players", httplib::Headers{{"Origin", "https://elsewhere.example"}});
    ASSERT_TRUE(other);
    EXPECT_EQ(other->status, 403);
    auto stranger = srv.http().Get("/v1/board/top", httplib::Headers{{"Origin", "https://elsewhere.example"}});
    ASSERT_TRUE(stranger);
    EXPECT_FALSE(stranger->has_header("Access-Control-Allow-Origin"));
}

}  // namespace lb::test

// The game's leaderboard client against a real server of the test's own: what it reads as
// done, refused for good, or worth a retry; a score kept while the server is away goes in once
// it is back; the rows read back.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "app/board_client.h"
#include "tests/replay/bot_game.h"
#include "tests/server/board_server_fixture.h"

namespace lb::test {

namespace {

// Polls the transport, as the main loop would once a frame, until the answer came.
template <class T>
T wait_for(Transport& t, std::optional<T>& slot) {
    // 6000 turns with a 5 ms sleep each make the 30 s, and the loop ends on the first turn that
    // finds the slot filled. The callbacks in these tests only store their answer in such a slot;
    // the checks run afterwards in the test body.
    for (int i = 0; i < 6000 && !slot; ++i) {  // up to 30 s on a busy machine
        t.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A timeout marks the test as failed but does not stop it: the caller gets a default-made T,
    // so an empty optional is never read.
    EXPECT_TRUE(slot) << "no answer";
    return slot ? *slot : T{};
}

std::vector<uint8_t> kept_bytes() {
    const std::string s = kept_bot_game_bytes();
    return {s.begin(), s.end()};
}

}  // namespace

TEST(BoardClient, RetriesWhileTheServerIsAwayAndDeliversOnceItIsBack) {
    // The port is picked before any server runs because the transport needs an address now; the
    // same number goes to the server further down.
    const int port = RedisServer::free_port();  // nobody listens there yet
    HttpTransport transport("127.0.0.1", port, 15);
    BoardClient client(transport);
    const std::vector<uint8_t> game = kept_bytes();
    // The score to submit comes from the replay itself, so the checks below hold for whatever game
    // the kept bytes contain.
    Replay decoded;
    std::string error;
    ASSERT_TRUE(decode_replay(game, decoded, error));

    std::optional<BoardCall> away;
    // The credentials are made up. Nobody is listening, so no server gets to check them.
    client.submit({std::string(32, 'a'), "t"}, decoded.final_score, game, "", [&](BoardCall c) { away = c; });
    BoardCall c = wait_for(transport, away);
    EXPECT_EQ(c.outcome, BoardCall::Retry) << "nobody listening: keep it";
    // No HTTP answer came, so there is no status code to report; the reason is in the error text
    // alone.
    EXPECT_EQ(c.status, 0);
    EXPECT_FALSE(c.error.empty());
    // The first two points fit a delay that doubles: 2 to the power 1 is 2, and 2 to the power 3
    // is 8. At 40 doubling would give about 1.1e12, so 300 shows the upper limit.
    EXPECT_DOUBLE_EQ(retry_delay(1), 2);
    EXPECT_DOUBLE_EQ(retry_delay(3), 8);
    EXPECT_DOUBLE_EQ(retry_delay(40), 300);

    // The same client and transport go on being used, so the server must come up on exactly the
    // port they were given. On another port every later call would fail for an unrelated reason.
    BoardServer server(BoardServer::Kind::Sqlite, roomy_limits(), port);  // the server comes back
    ASSERT_EQ(server.port(), port);
    // The callback has two arguments and wait_for watches one slot, so both are stored as a pair.
    // The calls below need the credentials, which is why a failed registration ends the test.
    std::optional<std::pair<BoardCall, BoardCredentials>> reg;
    client.register_player([&](BoardCall call, BoardCredentials who) { reg.emplace(call, who); });
    auto [reg_call, who] = wait_for(transport, reg);
    ASSERT_EQ(reg_call.outcome, BoardCall::Done) << reg_call.error;

    std::optional<BoardCall> named, sent, forged, refused_name;
    client.set_name(who, "트럭왕", [&](BoardCall call) { named = call; });
    EXPECT_EQ(wait_for(transport, named).outcome, BoardCall::Done);
    // A name the server rejects is final, not worth a retry. It must also leave the earlier name
    // in place, which the row read back below confirms.
    client.set_name(who, "<b>", [&](BoardCall call) { refused_name = call; });
    BoardCall bad_name = wait_for(transport, refused_name);
    EXPECT_EQ(bad_name.outcome, BoardCall::Refused);
    EXPECT_EQ(bad_name.status, 400);

    client.submit(who, decoded.final_score, game, "", [&](BoardCall call) { sent = call; });
    EXPECT_EQ(wait_for(transport, sent).outcome, BoardCall::Done);
    // Same game, but a claimed score one higher than the replay yields. The server has to notice
    // the difference, and its message must quote the claimed number.
    client.submit(who, decoded.final_score + 1, game, "", [&](BoardCall call) { forged = call; });
    BoardCall no = wait_for(transport, forged);
    EXPECT_EQ(no.outcome, BoardCall::Refused) << "a refused replay is dropped, not retried";
    EXPECT_EQ(no.status, 422);
    EXPECT_NE(no.error.find("not " + std::to_string(decoded.final_score + 1)), std::string::npos) << no.error;

    std::optional<std::pair<BoardCall, std::vector<BoardRowView>>> top, near;
    client.top(10, "", [&](BoardCall call, std::vector<BoardRowView> rows) { top.emplace(call, rows); });
    auto [top_call, rows] = wait_for(transport, top);
    // One row means the refused score added nothing. The size is asserted first because the next
    // lines read rows[0].
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, "트럭왕");
    EXPECT_EQ(rows[0].score, decoded.final_score);
    // Up to five rows are asked for, but this player is the only one on the board.
    client.around(who.id, 5, "", [&](BoardCall call, std::vector<BoardRowView> r) { near.emplace(call, r); });
    EXPECT_EQ(wait_for(transport, near).second.size(), 1u);
}

TEST(BoardClient, ServerTroubleIsARetryAndAddressesAreChecked) {
    server::ServerLimits limits = roomy_limits();
    // One registration is allowed at once, and at 0.001 per second the next takes 1000 s to become
    // available. The second call is therefore over the limit even on a very slow machine.
    limits.register_per_second = 0.001;
    limits.register_burst = 1;
    BoardServer server(BoardServer::Kind::Sqlite, limits);
    HttpTransport transport("127.0.0.1", server.port(), 15);
    BoardClient client(transport);
    std::optional<BoardCall> first, second;
    client.register_player([&](BoardCall c, BoardCredentials) { first = c; });
    // Both calls are made before either answer is awaited. The checks rely on the first one using
    // up the single allowance.
    client.register_player([&](BoardCall c, BoardCredentials) { second = c; });
    EXPECT_EQ(wait_for(transport, first).outcome, BoardCall::Done);
    BoardCall limited = wait_for(transport, second);
    EXPECT_EQ(limited.status, 429);
    // 429 is in the same 4xx range as the 400 and 422 that count as refused above, so the outcome
    // cannot be decided by the range alone.
    EXPECT_EQ(limited.outcome, BoardCall::Retry) << "too many: later, not never";

    std::string host;
    int port = 0;
    struct Case {
        const char* address;
        bool ok;
        const char* host;
        int port;
    };
    // A missing port becomes 80. Refused are https, ports outside 1 to 65535, a path, a space in
    // the host and an empty address. Host and port are compared only for accepted addresses;
    // nothing is expected of them after a refusal.
    for (Case c :
         {Case{"http://board.example:8080", true, "board.example", 8080}, Case{"10.0.0.2:9", true, "10.0.0.2", 9},
          Case{"board.example", true, "board.example", 80}, Case{"https://board.example", false, "", 0},
          Case{"board.example:0", false, "", 0}, Case{"board.example:99999", false, "", 0},
          Case{"http://board.example/v1", false, "", 0}, Case{"bad host:80", false, "", 0}, Case{"", false, "", 0}}) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(parse_server_address(c.address, host, port), c.ok);
        if (c.ok) {
            EXPECT_EQ(host, c.host);
            EXPECT_EQ(port, c.port);
        }
    }
}

}  // namespace lb::test

namespace lb::test {

// Unlike parse_server_address, this parser insists on a scheme and accepts https. Its result
// always spells out the port, 443 for https and 80 for http when none is given, and drops a lone
// trailing slash.
TEST(BrowserServerAddress, TakesOnlyASchemeHostAndPort) {
    struct Case {
        const char* address;
        bool ok;
        const char* base;
    };
    for (Case c : {Case{"http://board.example:8080", true, "http://board.example:8080"},
                   Case{"https://board.example/", true, "https://board.example:443"},
                   Case{"http://10.0.0.2", true, "http://10.0.0.2:80"}, Case{"board.example:8080", false, ""},
                   Case{"javascript:alert(1)", false, ""}, Case{"https://user@board.example", false, ""},
                   Case{"https://board.example/v1?x=1", false, ""}, Case{"ftp://board.example", false, ""},
                   Case{"https://board.example:0", false, ""}, Case{"https://", false, ""}, Case{"", false, ""}}) {
        SCOPED_TRACE(c.address);
        // The marker value shows that a refused address leaves the caller's string untouched.
        std::string base = "unchanged";
        EXPECT_EQ(parse_browser_server(c.address, base), c.ok);
        EXPECT_EQ(base, c.ok ? c.base : "unchanged");
    }
}

}  // namespace lb::test

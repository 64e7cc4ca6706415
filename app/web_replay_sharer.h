// The browser page's sharing of the game just finished: a link to this page that plays it,
// "<page>#replay=<base64url>", or with a board set the short "<page>#r=CODE" once the board
// has played and kept it (POST /v1/replays). The link goes to the system's share sheet when the
// browser has one (navigator.share), else to the clipboard. The page's answer waits in the page
// until the game's frame takes it, like the fetch transport's.
#pragma once
#include <memory>
#include <string>

#include "app/board_client.h"
#include "app/http_transport.h"
#include "app/replay_sharer.h"
#include "engine/life_token.h"

namespace lb {

class Engine;

class WebReplaySharer final : public ReplaySharer {
public:
    // `board`: the board's transport, or null for links that carry the whole replay.
    WebReplaySharer(Engine& engine, std::unique_ptr<Transport> board);
    ~WebReplaySharer() override;
    void share(const std::vector<uint8_t>& bytes, const Replay& replay, ReplayHost::Shared done) override;

private:
    void hand_to_page(const std::string& link, ReplayHost::Shared done);
    void each_frame();

    Engine& engine_;
    std::unique_ptr<Transport> board_transport_;
    std::unique_ptr<BoardClient> board_;
    int asked_ = 0;  // the page's share under way, 0 for none
    std::string link_;
    ReplayHost::Shared waiting_;
    LifeToken life_;  // last: the first to go
};

}  // namespace lb

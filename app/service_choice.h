// Which service clients a shell hands its app session, from its command line: the on-device
// game-services client and the house rewarded video, with the account's configuration values
// and the failure switches for tests and for players who want no videos.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "app/app_session.h"

namespace lb {

struct ServiceOptions {
    enum class Ads { Play, FailLoad, FailShow, Off };
    Ads ads = Ads::Play;           // --ads play|fail-load|fail-show|off
    std::string leaderboard_id{};  // --leaderboard ID; empty: the configured one
    std::string ad_unit_id{};      // --ad-unit ID; empty: the configured one
    uint64_t player_seed = 0;      // the on-device profile's draws; 0: fresh from the system
    // --server ADDRESS: the online leaderboard (app/network_game_services.h) instead of the
    // on-device one; empty, the default: the on-device client. Never for a replay's playback,
    // whose scores are not the player's.
    std::string server;
    // --share-page URL: the address of the game's page, which plays "#r=CODE" links; with a
    // server set, a shared game becomes such a link. Empty: a shared game is a file (and a code).
    std::string share_page;
    // How the shell puts text on the clipboard; unset: it has none (headless).
    std::function<bool(const std::string&)> copy_to_clipboard{};
};

// Parses the --ads value; false for an unknown one.
bool parse_ads_mode(const std::string& text, ServiceOptions::Ads& out);

// Sets the clients and the settings of `desc` from the options.
void choose_services(SessionDesc& desc, const ServiceOptions& options);

}  // namespace lb

/*
 * Fills a session description with factories for the game services, the sharer and the ad client,
 * which are called later with the engine. The on-device services are set first, and a usable
 * server address replaces them with the network client when games are recorded. Because the
 * factories outlive this call, they capture settings by value and the replay store as a plain
 * pointer.
 */
#include "app/service_choice.h"

#include "app/file_replay_store.h"
#include "services/house_ad_client.h"
#include "services/on_device_game_services.h"
#include "app/network_game_services.h"
#ifdef __EMSCRIPTEN__
#include "app/fetch_transport.h"
#include "app/web_replay_sharer.h"
#endif

namespace lb {

// Matches the exact lower-case words; `out` keeps its value when the text is unknown.
bool parse_ads_mode(const std::string& text, ServiceOptions::Ads& out) {
    if (text == "play")
        out = ServiceOptions::Ads::Play;
    else if (text == "fail-load")
        out = ServiceOptions::Ads::FailLoad;
    else if (text == "fail-show")
        out = ServiceOptions::Ads::FailShow;
    else if (text == "off")
        out = ServiceOptions::Ads::Off;
    else
        return false;
    return true;
}

void choose_services(SessionDesc& desc, const ServiceOptions& options) {
    // An empty option leaves the value already in `desc`, so the configured id stands.
    if (!options.leaderboard_id.empty()) desc.services.leaderboard_id = options.leaderboard_id;
    if (!options.ad_unit_id.empty()) desc.services.rewarded_unit_id = options.ad_unit_id;

    OnDeviceServicesSettings games;
    games.language = desc.language;
    games.id_seed = options.player_seed;
    // The clients find a score's replay among the ones the session keeps.
    auto kept_replays = [&desc]() {
        // A store the shell has already set is kept, as the browser's is. Otherwise it is a file
        // store beside the preferences, or a memory one when there is no path. Later calls return
        // the same store.
        if (!desc.replays && !desc.prefs_path.empty())
            desc.replays = std::make_unique<FileReplayStore>(FileReplayStore::beside(desc.prefs_path));
        if (!desc.replays) desc.replays = std::make_unique<MemoryReplayStore>();
        return desc.replays.get();
    };
    if (desc.record_games) {
        // The pointer stays good when `desc` is moved, since the move hands over the store without
        // relocating it. Replacing `desc.replays` afterwards would leave the factories with a
        // dangling pointer.
        ReplayStore* kept = kept_replays();
        games.kept_replays = [kept] { return kept->recent(); };
        games.replay_score = [](const std::vector<uint8_t>& bytes) -> std::optional<int64_t> {
            Replay r;
            std::string error;
            // Bytes that do not decode give no score rather than a score of 0, which a real game
            // could have.
            if (!decode_replay(bytes, r, error)) return std::nullopt;
            return r.final_score;
        };
    }
    desc.make_game_services = [games](Engine& e) { return std::make_unique<OnDeviceGameServices>(e, games); };
#ifdef __EMSCRIPTEN__
    std::string base;
    // An address that does not parse leaves `online` false, so the on-device client set above
    // stays.
    const bool online = !options.server.empty() && parse_browser_server(options.server, base);
    if (online && desc.record_games) {
        ReplayStore* kept = kept_replays();
        desc.make_game_services = [base, kept](Engine& e) {
            return std::make_unique<NetworkGameServices>(e, std::make_unique<FetchTransport>(base), kept);
        };
    }
    if (desc.record_games)
        desc.make_sharer = [online, base](Engine& e) -> std::unique_ptr<ReplaySharer> {
            // The sharer gets a transport of its own, apart from the one the leaderboard client
            // owns.
            return std::make_unique<WebReplaySharer>(e, online ? std::make_unique<FetchTransport>(base) : nullptr);
        };
#else
    std::string host;
    int port = 0;
    const bool online = !options.server.empty() && parse_server_address(options.server, host, port);
    // Without recording the on-device client stays even when a server is given, which keeps a
    // playback's scores off the online board.
    if (online && desc.record_games) {
        ReplayStore* kept = kept_replays();
        desc.make_game_services = [host, port, kept](Engine& e) {
            return std::make_unique<NetworkGameServices>(e, std::make_unique<HttpTransport>(host, port), kept);
        };
    }
    if (desc.record_games) {
        // An empty folder tells the sharer to write no file; a board can still give a code.
        const std::string folder = desc.prefs_path.empty() ? "" : shared_folder_beside(desc.prefs_path);
        desc.make_sharer = [folder, online, host, port, page = options.share_page,
                            copy = options.copy_to_clipboard](Engine& e) -> std::unique_ptr<ReplaySharer> {
            // The transport is made inside the factory because the settings own it through a
            // `unique_ptr`, which a copyable `std::function` could not capture.
            return std::make_unique<FileReplaySharer>(
                e, FileShareSettings{.folder = folder,
                                     .board = online ? std::make_unique<HttpTransport>(host, port) : nullptr,
                                     .page = page,
                                     .copy = copy});
        };
    }
#endif

    HouseAdSettings ads;
    using Ads = ServiceOptions::Ads;
    // Off is a load failure with its own message, so the client is still made and the game needs
    // no case for having none. Play leaves `failure` at its default.
    if (options.ads == Ads::FailLoad || options.ads == Ads::Off) ads.failure = HouseAdSettings::Failure::Load;
    if (options.ads == Ads::FailShow) ads.failure = HouseAdSettings::Failure::Show;
    if (options.ads == Ads::Off) ads.failure_message = "videos are switched off";
    desc.make_ad_client = [ads](Engine& e) { return std::make_unique<HouseAdClient>(e, ads); };
}

}  // namespace lb

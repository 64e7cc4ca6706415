#include "app/service_choice.h"

#include "services/house_ad_client.h"
#include "services/on_device_game_services.h"

namespace lb {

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
    if (!options.leaderboard_id.empty()) desc.services.leaderboard_id = options.leaderboard_id;
    if (!options.ad_unit_id.empty()) desc.services.rewarded_unit_id = options.ad_unit_id;

    OnDeviceServicesSettings games;
    games.language = desc.language;
    games.id_seed = options.player_seed;
    desc.make_game_services = [games](Engine& e) { return std::make_unique<OnDeviceGameServices>(e, games); };

    HouseAdSettings ads;
    using Ads = ServiceOptions::Ads;
    if (options.ads == Ads::FailLoad || options.ads == Ads::Off) ads.failure = HouseAdSettings::Failure::Load;
    if (options.ads == Ads::FailShow) ads.failure = HouseAdSettings::Failure::Show;
    if (options.ads == Ads::Off) ads.failure_message = "videos are switched off";
    desc.make_ad_client = [ads](Engine& e) { return std::make_unique<HouseAdClient>(e, ads); };
}

}  // namespace lb

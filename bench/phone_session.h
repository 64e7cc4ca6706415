// What the benchmarks that walk the screens start from: a fresh player's app at the phone's size
// (1080 x 1920) in one language, with the on-device services, keeping no log lines.
#pragma once
#include <string>

#include "app/app_session.h"
#include "app/service_choice.h"

namespace lb::bench {

inline constexpr int kPhoneW = 1080, kPhoneH = 1920;

inline SessionDesc phone_session(bool korean) {
    SessionDesc desc;
    desc.keep_lines = false;
    desc.screen_w = kPhoneW;
    desc.screen_h = kPhoneH;
    desc.language = korean ? "Korean" : "English";
    ServiceOptions options;
    options.player_seed = 1;
    choose_services(desc, options);
    return desc;
}

}  // namespace lb::bench

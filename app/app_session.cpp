#include "app/app_session.h"

#include <stdexcept>

#include "platform/prefs/file_preference_store.h"
#include "scenes/game_setup.h"

namespace lb {

AppSession::AppSession(SessionDesc desc) {
    store_log_.keep_lines(false);
    store_log_.set_sink([this](const std::string& line) {
        if (live_engine_)
            live_engine_->log().line(line);
        else
            early_lines_.push_back(line);
    });
    if (desc.make_store)
        store_ = desc.make_store(store_log_);
    else if (desc.prefs_path.empty())
        store_ = std::make_unique<MemoryPreferenceStore>();
    else
        store_ = std::make_unique<FilePreferenceStore>(desc.prefs_path, &store_log_);

    engine_ = std::make_unique<Engine>(EngineDesc{.seed = desc.seed,
                                                  .screen_w = desc.screen_w,
                                                  .screen_h = desc.screen_h,
                                                  .prefs = store_.get(),
                                                  .system_language = desc.language,
                                                  .worker_threads = desc.worker_threads});
    Engine& e = *engine_;
    e.log().keep_lines(desc.keep_lines);
    e.events().keep_lines(desc.keep_lines);
    if (desc.log_sink) e.log().set_sink(std::move(desc.log_sink));
    if (desc.events_sink) e.events().set_sink(std::move(desc.events_sink));
    live_engine_ = engine_.get();
    for (auto& line : early_lines_) e.log().line(line);
    early_lines_.clear();
    if (!desc.make_game_services || !desc.make_ad_client)
        throw std::invalid_argument("the shell chose no service clients (app/service_choice.h)");
    games_ = desc.make_game_services(e);
    ads_ = desc.make_ad_client(e);
    install_game(e, ServiceClients{.games = games_.get(), .ads = ads_.get(), .settings = desc.services});
}

AppSession::~AppSession() {
    ads_.reset();
    games_.reset();
    engine_.reset();
    live_engine_ = nullptr;
}

}  // namespace lb

// One running app as every shell starts it: the preference store, the engine, the service
// clients the shell chose, the game.
//
// The shell (desktop, headless, a test or a benchmark) makes one AppSession, drives its engine
// frame by frame and drops it at the end. The store is made first because the engine keeps a
// pointer to it; what the store logs while loading (a damaged file kept aside) goes into the
// engine's log like every other line, in order, once the engine exists. The clients need the
// engine and go before it; the engine goes before the store on the way out.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "services/ad_client.h"
#include "services/game_services.h"
#include "services/service_clients.h"

namespace lb {

struct SessionDesc {
    uint64_t seed = 1;
    int screen_w = 1080, screen_h = 1920;
    std::string prefs_path;  // the preference file; empty keeps the store in memory
    std::string language = "English";
    Log::Sink log_sink;      // engine log lines, as they are written
    EventLog::Sink events_sink;
    bool keep_lines = true;  // keep log and event lines in memory too (long runs say no)
    bool worker_threads = true;  // see EngineDesc
    // The store, when the shell brings its own (the browser's localStorage); it logs into the
    // given log. Unset: the file at prefs_path, or memory.
    std::function<std::unique_ptr<PreferenceStore>(Log&)> make_store;
    // The service clients the shell chose (app/service_choice.h), made once the engine exists,
    // and the configuration values of the accounts. Both clients are required.
    ServiceSettings services;
    std::function<std::unique_ptr<GameServicesClient>(Engine&)> make_game_services;
    std::function<std::unique_ptr<AdClient>(Engine&)> make_ad_client;
};

class AppSession {
public:
    explicit AppSession(SessionDesc desc);
    ~AppSession();
    AppSession(const AppSession&) = delete;
    AppSession& operator=(const AppSession&) = delete;

    Engine& engine() { return *engine_; }

private:
    Engine* live_engine_ = nullptr;
    std::vector<std::string> early_lines_;  // the store's, before the engine exists
    Log store_log_;
    std::unique_ptr<PreferenceStore> store_;
    std::unique_ptr<Engine> engine_;
    // After the engine, so they go first: nothing of theirs runs once they are gone.
    std::unique_ptr<GameServicesClient> games_;
    std::unique_ptr<AdClient> ads_;
};

}  // namespace lb

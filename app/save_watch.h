// Watches the saved data of a desktop or headless run and says, once each, the first time that
// the preference file cannot be used or a save did not reach the disk, and the first time that a
// finished game could not be kept among the replays. The run goes on in memory either way; the
// shell decides how to say it (a line on standard error, a message box).
//
// The shell makes the store through SessionDesc::make_store and hands it here, with the
// session's replay store, then calls check() after every frame. Owned by the shell, next to the
// session.
#pragma once
#include <functional>
#include <string>

#include "platform/prefs/file_preference_store.h"
#include "replay/replay_store.h"

namespace lb {

class SaveWatch {
public:
    using Tell = std::function<void(const std::string& why)>;
    // `tell_replays` says the replays' problem; unset, `tell` says both.
    explicit SaveWatch(Tell tell, Tell tell_replays = {})
        : tell_(std::move(tell)), tell_replays_(tell_replays ? std::move(tell_replays) : tell_) {}

    FilePreferenceStore* store = nullptr;  // not owned; null: nothing to watch
    const ReplayStore* replays = nullptr;  // not owned; null: nothing to watch

    void check() {
        if (store && !told_) {
            const std::string& why = !store->problem().empty() ? store->problem() : store->last_failure();
            if (!why.empty()) {
                told_ = true;
                tell_(why);
            }
        }
        if (replays && !told_replays_) {
            const std::string why = replays->problem();
            if (!why.empty()) {
                told_replays_ = true;
                tell_replays_(why);
            }
        }
    }
    // Something was not saved: the preference file, or a game's replay.
    bool told() const { return told_ || told_replays_; }

private:
    Tell tell_, tell_replays_;
    bool told_ = false, told_replays_ = false;
};

}  // namespace lb

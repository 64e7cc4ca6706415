// Watches the preference file of a desktop or headless run and says, once, the first time that
// it cannot be used or a save did not reach the disk. The run goes on in memory either way; the
// shell decides how to say it (a line on standard error, a message box).
//
// The shell makes the store through SessionDesc::make_store and hands it here, then calls
// check() after every frame. Owned by the shell, next to the session.
#pragma once
#include <functional>
#include <string>

#include "platform/prefs/file_preference_store.h"

namespace lb {

class SaveWatch {
public:
    using Tell = std::function<void(const std::string& why)>;
    explicit SaveWatch(Tell tell) : tell_(std::move(tell)) {}

    FilePreferenceStore* store = nullptr;  // not owned; null: nothing to watch

    void check() {
        if (!store || told_) return;
        const std::string& why = !store->problem().empty() ? store->problem() : store->last_failure();
        if (why.empty()) return;
        told_ = true;
        tell_(why);
    }
    bool told() const { return told_; }

private:
    Tell tell_;
    bool told_ = false;
};

}  // namespace lb

// The browser's keeping of the last games' replays, in the page's storage beside the
// preferences: each replay in an entry of its own ("loadingbay.replay.N", base64url), and
// "loadingbay.replays" listing the kept numbers newest first. The list is written after the new
// entry and before old entries are removed, so an interrupted write loses at most the newest
// replay. A full or blocked storage refuses the replay; the game plays on. Replays older than the
// newest kKept stay listed while they are still needed (replay/replay_store.h).
#pragma once
#include <optional>
#include <string>

#include "platform/web/text_storage.h"
#include "replay/replay_store.h"

namespace lb {

class WebReplayStore final : public ReplayStore {
public:
    explicit WebReplayStore(TextStorage& storage, std::string prefix = "loadingbay.replay")
        : storage_(storage), prefix_(std::move(prefix)) {}
    bool keep(const std::vector<uint8_t>& bytes) override;
    std::vector<std::vector<uint8_t>> recent() const override;

private:
    std::vector<long long> kept_numbers() const;
    std::optional<std::vector<uint8_t>> read_entry(long long n) const;
    bool needed_entry(long long n) const;
    std::string entry(long long n) const { return prefix_ + "." + std::to_string(n); }

    TextStorage& storage_;
    std::string prefix_;
};

}  // namespace lb

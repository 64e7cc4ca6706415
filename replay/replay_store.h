// Where the device keeps its last games' replays: files beside the preferences on the desktop,
// the browser's storage on a page, memory elsewhere. The newest 20 are kept, and older ones as
// long as a waiting score report needs them.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace lb {

class ReplayStore {
public:
    static constexpr size_t kKept = 20;
    // Older replays held back for what still needs them, at most (a score report waiting in the
    // outbox needs its game's replay to be verified; the outbox has as many slots).
    static constexpr size_t kHeldAtMost = 32;
    using Needed = std::function<bool(const std::vector<uint8_t>& bytes)>;

    virtual ~ReplayStore() = default;
    // Keeps a replay (its byte form) as the newest, dropping the oldest beyond kKept, except those
    // still needed.
    virtual bool keep(const std::vector<uint8_t>& bytes) = 0;
    // Newest first: the newest kKept, then the older ones still needed.
    virtual std::vector<std::vector<uint8_t>> recent() const = 0;
    // Why a game could not be kept, the first time one was not (one line), or empty.
    virtual std::string problem() const { return {}; }

    // Which replays are still needed past the newest kKept (unset: none). A replay stops being
    // held once it is no longer needed, at the next keep().
    void set_needed(Needed needed) { needed_ = std::move(needed); }

protected:
    bool holds() const { return bool(needed_); }
    bool needed(const std::vector<uint8_t>& bytes) const { return needed_ && needed_(bytes); }

private:
    Needed needed_;
};

class MemoryReplayStore final : public ReplayStore {
public:
    bool keep(const std::vector<uint8_t>& bytes) override {
        kept_.push_front(bytes);
        for (size_t age = kept_.size(); age-- > kKept;)
            if (age >= kKept + kHeldAtMost || !needed(kept_[age])) kept_.erase(kept_.begin() + long(age));
        return true;
    }
    std::vector<std::vector<uint8_t>> recent() const override { return {kept_.begin(), kept_.end()}; }

private:
    std::deque<std::vector<uint8_t>> kept_;
};

}  // namespace lb

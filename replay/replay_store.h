// Where the device keeps its last games' replays: files beside the preferences on the desktop,
// the browser's storage on a page, memory elsewhere. The newest 20 are kept.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace lb {

class ReplayStore {
public:
    static constexpr size_t kKept = 20;
    virtual ~ReplayStore() = default;
    // Keeps a replay (its byte form) as the newest, dropping the oldest beyond kKept.
    virtual bool keep(const std::vector<uint8_t>& bytes) = 0;
    // Newest first.
    virtual std::vector<std::vector<uint8_t>> recent() const = 0;
    // Why a game could not be kept, the first time one was not (one line), or empty.
    virtual std::string problem() const { return {}; }
};

class MemoryReplayStore final : public ReplayStore {
public:
    bool keep(const std::vector<uint8_t>& bytes) override {
        kept_.push_front(bytes);
        if (kept_.size() > kKept) kept_.pop_back();
        return true;
    }
    std::vector<std::vector<uint8_t>> recent() const override { return {kept_.begin(), kept_.end()}; }

private:
    std::deque<std::vector<uint8_t>> kept_;
};

}  // namespace lb

// The desktop's and the headless shell's keeping of the last games' replays: one file a game,
// "replay-NNNNNN.lbr", in a folder beside the preference file. Each is written whole to a
// temporary name and renamed into place, so a crash leaves either the old set or the new one;
// beyond the newest kKept the oldest files are removed, but for those still needed.
#pragma once
#include <optional>
#include <string>

#include "replay/replay_store.h"

namespace lb {

class FileReplayStore final : public ReplayStore {
public:
    explicit FileReplayStore(std::string folder) : folder_(std::move(folder)) {}
    bool keep(const std::vector<uint8_t>& bytes) override;
    std::vector<std::vector<uint8_t>> recent() const override;

    const std::string& folder() const { return folder_; }
    // The folder beside a preference file ("DIR/prefs.txt" -> "DIR/replays").
    static std::string beside(const std::string& prefs_path);

private:
    std::vector<std::string> files_newest_first() const;
    static std::optional<std::vector<uint8_t>> readable(const std::string& path);
    std::string folder_;
};

// The whole file, or nothing when it cannot be read or is larger than max_bytes.
bool read_replay_file(const std::string& path, std::vector<uint8_t>& out, size_t max_bytes, std::string& error);
bool write_replay_file(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace lb

// The desktop's and the headless shell's keeping of the last games' replays: one file a game,
// "replay-NNNNNN.lbr", in a folder beside the preference file. Each is written whole to a
// temporary name and renamed into place, so a crash leaves either the old set or the new one;
// beyond the newest kKept the oldest files are removed, but for those still needed. Files are
// opened without blocking and only regular files are read, so nothing a player leaves in the
// folder can hang the game.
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
    // Why the first game that could not be kept was not (one line), or empty.
    std::string problem() const override { return problem_; }
    // The folder beside a preference file ("DIR/prefs.txt" -> "DIR/replays").
    static std::string beside(const std::string& prefs_path);

private:
    std::vector<std::string> files_newest_first() const;
    long long next_number(std::vector<std::string>& files);
    bool refused(const std::string& why);
    static std::optional<std::vector<uint8_t>> readable(const std::string& path);
    std::string folder_;
    std::string problem_;
};

// The whole file, or nothing when it is not a regular file, cannot be read or is larger than
// max_bytes; `error` then names the path and the cause.
bool read_replay_file(const std::string& path, std::vector<uint8_t>& out, size_t max_bytes, std::string& error);
// Written whole to PATH.tmp and renamed into place; false with the cause in `error` if given.
bool write_replay_file(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error = nullptr);

}  // namespace lb

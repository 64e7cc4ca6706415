// The desktop and headless preference store: one small text file (see prefs_text.h), rewritten
// whole on every set_* so that a true return means the value is on disk.
//
// A save never leaves a half-written file in place of a good one:
//   1. write <file>.tmp and fsync it;
//   2. keep the current good <file> as <file>.bak (hard link, or a synced copy, via <file>.bak.tmp
//      renamed into place, so the backup is always complete);
//   3. rename <file>.tmp over <file>;
//   4. fsync the folder, so the rename itself survives a power cut.
// A crash at any point leaves <file> holding the old or the new contents, and <file>.bak a
// complete earlier version. A step that fails is logged, the save returns false, the old file
// stays, and the value stays in memory so the game goes on; set_all_or_none forgets it instead.
//
// Loading verifies the checksum. A file that is damaged is logged once, renamed aside as
// <file>.damaged-<n> (never deleted) and the backup is loaded instead and written back in place;
// the store starts empty only when there is no good copy. A missing file with no backup is a
// first run and is not logged. Only a regular file whose contents fail to decode is damaged: a
// path that is something else (a folder, a named pipe, a device) or that cannot be opened or
// read (no permission, an I/O error) is a problem() of the path. It is logged once, nothing is
// moved or written, and the store keeps the game going in memory. Files are opened without
// blocking, so a named pipe never hangs a start.
//
// A read-only store (`prefs show`) loads as the game would but never moves, renames or writes
// anything; its set_* keep the value in memory and return false.
//
// Tests pass a fault hook to stop a save at any step, as a crash or as an I/O error would, and
// may pass a Disk (platform/prefs/disk.h) through which every call of a save goes, to watch them.
// Owned by the app; used from the main loop only.
#pragma once
#include <functional>
#include <string>

#include "engine/log.h"
#include "engine/prefs.h"

namespace lb {

class Disk;

// The steps of a save, in order; the fault hook is asked before each one.
enum class SaveStep { write_temp, sync_temp, keep_backup, replace, sync_folder };

enum class SaveFault {
    none,   // carry on
    fail,   // the step fails as an I/O error would (a full disk at write_temp)
    crash,  // the process dies here: stop at once and leave the disk as it is (write_temp: half written)
};

using SaveFaultHook = std::function<SaveFault(SaveStep)>;

enum class StoreAccess { read_write, read_only };

const char* save_step_name(SaveStep step);

class FilePreferenceStore final : public PreferenceStore {
public:
    // Loads `path` at once. `log` may be null; it must outlive the store.
    FilePreferenceStore(std::string path, Log* log, SaveFaultHook fault = {},
                        StoreAccess access = StoreAccess::read_write, Disk* disk = nullptr);

    bool has(const std::string& key) const override;
    int32_t get_int(const std::string& key, int32_t fallback = 0) const override;
    float get_float(const std::string& key, float fallback = 0) const override;
    bool set_int(const std::string& key, int32_t value) override;
    bool set_float(const std::string& key, float value) override;
    bool remove_all() override;
    bool set_many(const std::map<std::string, PrefValue>& values) override;
    bool set_all_or_none(const std::map<std::string, PrefValue>& values) override;
    std::map<std::string, PrefValue> entries() const override { return values_; }

    const std::string& path() const { return path_; }
    std::string backup_path() const { return path_ + ".bak"; }
    // Why this store cannot use its path at all (one line, as logged), or empty.
    const std::string& problem() const { return problem_; }
    // Saves that did not reach the disk so far, and the log line of the last one.
    int failed_saves() const { return failed_saves_; }
    const std::string& last_failure() const { return last_failure_; }

private:
    void load();
    void refuse(const std::string& path, const std::string& what);
    std::string set_aside(const std::string& path);
    bool set(const std::string& key, PrefValue value);
    bool save();
    void log(const std::string& text) const;

    std::string path_;
    Log* log_;
    SaveFaultHook fault_;
    bool read_only_;
    Disk& disk_;
    std::string problem_;
    int failed_saves_ = 0;
    std::string last_failure_;
    std::map<std::string, PrefValue> values_;
    bool file_is_good_ = false;  // <file> holds a complete version we read or wrote
    bool saved_ = false;         // <file> holds exactly values_
};

}  // namespace lb

#include "platform/prefs/file_preference_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/prefs/disk.h"
#include "platform/prefs/prefs_text.h"
#include "platform/prefs/regular_file.h"

namespace lb {
namespace {

// Anything larger is not a file this store wrote.
constexpr off_t largest_file = 4 << 20;

using FileRead = RegularFileRead;

FileRead read_whole(const std::string& path) { return read_regular_file(path, size_t(largest_file)); }

// Decodes what was read; false with `why` for a file that is there but damaged.
bool decode(const FileRead& file, std::map<std::string, PrefValue>& values, std::string& why) {
    if (file.status == FileRead::too_large) {
        why = "larger than " + std::to_string(largest_file >> 20) + " MB";
        return false;
    }
    return prefs_text::decode_file(file.bytes, values, why);
}

// Returns 0 or the errno of the first failure.
int write_synced(Disk& disk, const std::string& path, const std::string& bytes) {
    int fd = disk.open_for_write(path);
    if (fd < 0) return errno;
    int err = 0;
    if (!disk.write_all(fd, bytes.data(), bytes.size())) err = errno;
    if (err == 0) err = disk.sync(fd);
    if (int closed = disk.close(fd); closed && err == 0) err = closed;
    return err;
}

// Makes `backup` a complete copy of `path` in one rename: a hard link where the file system has
// them, a synced copy where it does not.
int keep_backup(Disk& disk, const std::string& path, const std::string& backup) {
    const std::string staging = backup + ".tmp";
    disk.remove(staging);
    if (disk.link(path, staging) == 0) {
        disk.make_private(staging);  // a file saved before the store kept it private
    } else {
        FileRead current = read_whole(path);
        if (current.status != FileRead::ok) return current.status == FileRead::missing ? ENOENT : EIO;
        if (int err = write_synced(disk, staging, current.bytes)) {
            disk.remove(staging);
            return err;
        }
    }
    int err = disk.rename(staging, backup);
    // A rename between two links of one file does nothing and leaves the staging name behind.
    disk.remove(staging);
    return err;
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Renames a damaged file to the first free <path>.damaged-<n>; says where it went.
std::string keep_aside(const std::string& path) {
    for (int n = 1;; ++n) {
        std::string aside = path + ".damaged-" + std::to_string(n);
        if (exists(aside)) continue;
        if (::rename(path.c_str(), aside.c_str()) != 0)
            return "could not be kept aside (" + std::string(std::strerror(errno)) + ")";
        ::chmod(aside.c_str(), 0600);  // it may hold the board token
        return "kept as " + aside;
    }
}

}  // namespace

const char* save_step_name(SaveStep step) {
    switch (step) {
        case SaveStep::write_temp: return "writing the temporary file";
        case SaveStep::sync_temp: return "flushing the temporary file";
        case SaveStep::keep_backup: return "keeping the backup";
        case SaveStep::replace: return "replacing the file";
        case SaveStep::sync_folder: return "flushing the folder";
    }
    return "saving";
}

FilePreferenceStore::FilePreferenceStore(std::string path, Log* log, SaveFaultHook fault, StoreAccess access,
                                         Disk* disk)
    : path_(std::move(path)),
      log_(log),
      fault_(std::move(fault)),
      read_only_(access == StoreAccess::read_only),
      disk_(disk ? *disk : Disk::system()) {
    load();
}

void FilePreferenceStore::log(const std::string& text) const {
    if (log_) log_->line(text);
}

void FilePreferenceStore::refuse(const std::string& path, const std::string& what) {
    values_.clear();
    problem_ = "prefs: " + path + " " + what + "; nothing was moved, progress is kept in memory only";
    log(problem_);
}

std::string FilePreferenceStore::set_aside(const std::string& path) {
    return read_only_ ? "left in place (read only)" : keep_aside(path);
}

void FilePreferenceStore::load() {
    std::string why;
    FileRead file = read_whole(path_);
    if (file.status == FileRead::unusable) return refuse(path_, file.error);
    if (file.status != FileRead::missing && decode(file, values_, why)) {
        file_is_good_ = saved_ = true;
        return;
    }

    const std::string backup = backup_path();
    FileRead copy = read_whole(backup);
    if (copy.status == FileRead::unusable) return refuse(backup, copy.error);

    // One log line tells the whole story: what was wrong with the file and what was loaded instead.
    std::string story = "prefs: " + path_;
    if (file.status == FileRead::missing)
        story += " is missing";
    else
        story += " is damaged (" + why + "), " + set_aside(path_);

    if (copy.status == FileRead::missing) {
        if (file.status != FileRead::missing) log(story + "; no backup, starting empty");
        return;  // both missing: the first run
    }
    if (decode(copy, values_, why)) {
        log(story + "; loaded the backup " + backup);
        if (!read_only_) save();  // put the good copy back in place, so the next start is a normal one
        return;
    }
    log(story + "; the backup is damaged too (" + why + "), " + set_aside(backup) + "; starting empty");
}

bool FilePreferenceStore::has(const std::string& key) const { return values_.count(key) != 0; }

int32_t FilePreferenceStore::get_int(const std::string& key, int32_t fallback) const {
    return pref_int(values_, key, fallback);
}

float FilePreferenceStore::get_float(const std::string& key, float fallback) const {
    return pref_float(values_, key, fallback);
}

bool FilePreferenceStore::set_int(const std::string& key, int32_t value) { return set(key, value); }
bool FilePreferenceStore::set_float(const std::string& key, float value) { return set(key, value); }

bool FilePreferenceStore::set(const std::string& key, PrefValue value) { return set_many({{key, value}}); }

bool FilePreferenceStore::set_many(const std::map<std::string, PrefValue>& values) {
    const bool changed = merge_prefs(values_, values);
    return changed || !saved_ ? save() : true;  // what is already on disk is not written again
}

bool FilePreferenceStore::set_all_or_none(const std::map<std::string, PrefValue>& values) {
    std::map<std::string, PrefValue> before = values_;
    if (set_many(values)) return true;
    // saved_ stays false: a save that failed after its rename left the new file in place, and
    // the next save puts these values back over it.
    values_ = std::move(before);
    return false;
}

bool FilePreferenceStore::remove_all() {
    if (saved_ && values_.empty()) return true;
    values_.clear();
    return save();
}

bool FilePreferenceStore::save() {
    saved_ = false;
    if (!problem_.empty() || read_only_) {
        ++failed_saves_;
        last_failure_ = read_only_ ? "prefs: " + path_ + " is open read only" : problem_;
        return false;
    }
    const std::string bytes = prefs_text::encode_file(values_);
    const std::string temp = path_ + ".tmp";
    auto fault_at = [&](SaveStep step) { return fault_ ? fault_(step) : SaveFault::none; };
    auto failed = [&](SaveStep step, int err) {
        disk_.remove(temp);
        ++failed_saves_;
        last_failure_ = "prefs: could not save " + path_ + " while " + save_step_name(step) + ": " +
                        std::strerror(err) + "; the change is kept in memory only";
        log(last_failure_);
        return false;
    };

    SaveFault fault = fault_at(SaveStep::write_temp);
    int fd = disk_.open_for_write(temp);
    if (fd < 0) return failed(SaveStep::write_temp, errno);
    if (fault != SaveFault::none) {
        disk_.write_all(fd, bytes.data(), bytes.size() / 2);
        disk_.close(fd);
        return fault == SaveFault::crash ? false : failed(SaveStep::write_temp, ENOSPC);
    }
    if (!disk_.write_all(fd, bytes.data(), bytes.size())) {
        int err = errno;
        disk_.close(fd);
        return failed(SaveStep::write_temp, err);
    }

    fault = fault_at(SaveStep::sync_temp);
    if (fault == SaveFault::crash) {
        disk_.close(fd);
        return false;
    }
    int err = fault == SaveFault::fail ? EIO : disk_.sync(fd);
    if (int closed = disk_.close(fd); closed && err == 0) err = closed;
    if (err) return failed(SaveStep::sync_temp, err);

    fault = fault_at(SaveStep::keep_backup);
    if (fault == SaveFault::crash) return false;
    err = fault == SaveFault::fail ? EIO : file_is_good_ ? keep_backup(disk_, path_, backup_path()) : 0;
    if (err) return failed(SaveStep::keep_backup, err);

    fault = fault_at(SaveStep::replace);
    if (fault == SaveFault::crash) return false;
    err = fault == SaveFault::fail ? EIO : disk_.rename(temp, path_);
    if (err) return failed(SaveStep::replace, err);
    file_is_good_ = true;

    fault = fault_at(SaveStep::sync_folder);
    if (fault == SaveFault::crash) return false;
    err = fault == SaveFault::fail ? EIO : disk_.sync_folder_of(path_);
    if (err) return failed(SaveStep::sync_folder, err);

    saved_ = true;
    return true;
}

}  // namespace lb

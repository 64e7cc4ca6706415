// The order of a save's steps on the disk, watched through the store's Disk seam: the new
// contents are flushed before they replace the file, the backup is complete before it is
// renamed into place, and the folder is flushed after the rename. A missing flush, or a rename
// ahead of its flush, fails here rather than in a power cut.
#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <string>
#include <vector>

#include "engine/log.h"
#include "platform/prefs/disk.h"
#include "platform/prefs/file_preference_store.h"
#include "tests/platform/prefs_test_support.h"

namespace lb {
namespace {

// The real disk, with every call written down by the file name it concerns.
class WatchedDisk final : public Disk {
public:
    explicit WatchedDisk(std::string folder) : folder_(std::move(folder)) {}
    std::vector<std::string> calls;
    bool links_fail = false;  // a file system without hard links

    int open_for_write(const std::string& path) override {
        int fd = Disk::open_for_write(path);
        names_[fd] = name(path);
        calls.push_back("open " + name(path));
        return fd;
    }
    bool write_all(int fd, const char* data, size_t size) override {
        calls.push_back("write " + names_[fd]);
        return Disk::write_all(fd, data, size);
    }
    int sync(int fd) override {
        calls.push_back("sync " + names_[fd]);
        return Disk::sync(fd);
    }
    int close(int fd) override {
        calls.push_back("close " + names_[fd]);
        return Disk::close(fd);
    }
    int link(const std::string& from, const std::string& to) override {
        calls.push_back("link " + name(from) + " " + name(to));
        return links_fail ? EPERM : Disk::link(from, to);
    }
    int rename(const std::string& from, const std::string& to) override {
        calls.push_back("rename " + name(from) + " " + name(to));
        return Disk::rename(from, to);
    }
    void remove(const std::string& path) override {
        calls.push_back("remove " + name(path));
        Disk::remove(path);
    }
    int sync_folder_of(const std::string& path) override {
        calls.push_back("sync folder of " + name(path));
        return Disk::sync_folder_of(path);
    }

private:
    std::string name(const std::string& path) const {
        return path.rfind(folder_, 0) == 0 ? path.substr(folder_.size() + 1) : path;
    }
    std::string folder_;
    std::map<int, std::string> names_;
};

using Calls = std::vector<std::string>;

class FileStoreDurability : public ::testing::Test {
protected:
    prefs_test::TempFolder folder;
    Log log;
    WatchedDisk disk{folder.path().string()};
    std::string path() const { return (folder.path() / "prefs.txt").string(); }
};

// The new contents, written and flushed under a temporary name; then the replace and the folder.
const Calls kWriteTemp = {"open prefs.txt.tmp", "write prefs.txt.tmp", "sync prefs.txt.tmp", "close prefs.txt.tmp"};
const Calls kReplace = {"rename prefs.txt.tmp prefs.txt", "sync folder of prefs.txt"};

Calls joined(std::initializer_list<Calls> parts) {
    Calls out;
    for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST_F(FileStoreDurability, TheFirstSaveFlushesTheFileBeforeTheRenameAndTheFolderAfterIt) {
    FilePreferenceStore store(path(), &log, {}, StoreAccess::read_write, &disk);
    ASSERT_TRUE(disk.calls.empty()) << "loading writes nothing";
    ASSERT_TRUE(store.set_int("Coin", 3));
    EXPECT_EQ(disk.calls, joined({kWriteTemp, kReplace}));
}

TEST_F(FileStoreDurability, ALaterSaveKeepsTheOldFileAsAWholeBackupFirst) {
    FilePreferenceStore store(path(), &log, {}, StoreAccess::read_write, &disk);
    ASSERT_TRUE(store.set_int("Coin", 3));
    disk.calls.clear();
    ASSERT_TRUE(store.set_int("Coin", 4));
    const Calls backup = {"remove prefs.txt.bak.tmp", "link prefs.txt prefs.txt.bak.tmp",
                          "rename prefs.txt.bak.tmp prefs.txt.bak", "remove prefs.txt.bak.tmp"};
    EXPECT_EQ(disk.calls, joined({kWriteTemp, backup, kReplace}));
    EXPECT_EQ(FilePreferenceStore(store.backup_path(), nullptr).get_int("Coin"), 3);
}

TEST_F(FileStoreDurability, WithoutHardLinksTheBackupIsACopyFlushedBeforeItsRename) {
    FilePreferenceStore store(path(), &log, {}, StoreAccess::read_write, &disk);
    ASSERT_TRUE(store.set_int("Coin", 3));
    disk.links_fail = true;
    disk.calls.clear();
    ASSERT_TRUE(store.set_int("Coin", 4));
    const Calls backup = {"remove prefs.txt.bak.tmp",
                          "link prefs.txt prefs.txt.bak.tmp",
                          "open prefs.txt.bak.tmp",
                          "write prefs.txt.bak.tmp",
                          "sync prefs.txt.bak.tmp",
                          "close prefs.txt.bak.tmp",
                          "rename prefs.txt.bak.tmp prefs.txt.bak",
                          "remove prefs.txt.bak.tmp"};
    EXPECT_EQ(disk.calls, joined({kWriteTemp, backup, kReplace}));
    EXPECT_EQ(FilePreferenceStore(store.backup_path(), nullptr).get_int("Coin"), 3);
    EXPECT_EQ(FilePreferenceStore(path(), nullptr).get_int("Coin"), 4);
}

}  // namespace
}  // namespace lb

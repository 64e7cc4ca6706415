// The desktop's per-user folder: $XDG_DATA_HOME when it names one, ~/.local/share otherwise; an
// empty XDG_DATA_HOME is unset (the XDG rules), never the root of the file system.
#include "platform/prefs/prefs_path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/platform/prefs_test_support.h"

namespace lb {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for one test, and puts back what was there.
class EnvSet {
public:
    EnvSet(const char* name, const std::string& value) : name_(name) {
        if (const char* was = std::getenv(name)) was_ = was;
        ::setenv(name, value.c_str(), 1);
    }
    ~EnvSet() {
        if (was_)
            ::setenv(name_, was_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> was_;
};

TEST(PrefsPath, TheDataFolderIsXdgDataHomeOrHomeAndAnEmptyOneIsUnset) {
    prefs_test::TempFolder folder;
    const std::string home = (folder.path() / "home").string(), data = (folder.path() / "data").string();
    EnvSet home_set("HOME", home);
    const struct {
        std::optional<std::string> xdg;  // nullopt: not set
        std::string under;
    } cases[] = {
        {std::nullopt, home + "/.local/share/"},
        {"", home + "/.local/share/"},
        {data, data + "/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xdg ? "XDG_DATA_HOME=" + *c.xdg : "no XDG_DATA_HOME");
        std::optional<EnvSet> xdg_set;
        if (c.xdg)
            xdg_set.emplace("XDG_DATA_HOME", *c.xdg);
        else
            ::unsetenv("XDG_DATA_HOME");
        const std::string path = default_prefs_path();
        EXPECT_EQ(path.rfind(c.under, 0), 0u) << path;
        EXPECT_EQ(fs::path(path).filename(), "prefs.txt");
        EXPECT_EQ(fs::path(path).parent_path(), fs::path(c.under + "loadingbay/loadingbay"));
        EXPECT_TRUE(fs::is_directory(fs::path(path).parent_path())) << "the folder is made";
        EXPECT_EQ(fs::status(fs::path(path).parent_path()).permissions() & fs::perms::all, fs::perms::owner_all)
            << "for its owner alone";
    }
}

}  // namespace
}  // namespace lb

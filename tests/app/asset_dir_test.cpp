// Where the content is looked for: beside the executable (a build), else in the installed
// share folder (a package), else beside the executable again so the error names that place.
#include "app/asset_dir.h"
#include "tests/temp_folder.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace lb {
namespace {

namespace fs = std::filesystem;

TEST(AssetDir, BesideTheExecutableThenTheInstalledShareFolder) {
    const test::TempFolder folder("lb_asset_dir");
    const fs::path& root = folder.path();
    const fs::path exe = root / "usr" / "bin" / "loadingbay";
    fs::create_directories(exe.parent_path());

    EXPECT_EQ(asset_dir_for(exe), root / "usr" / "bin" / "assets") << "neither exists";
    fs::create_directories(root / "usr" / "share" / "loadingbay" / "assets");
    EXPECT_EQ(asset_dir_for(exe), root / "usr" / "share" / "loadingbay" / "assets");
    fs::create_directories(root / "usr" / "bin" / "assets");
    EXPECT_EQ(asset_dir_for(exe), root / "usr" / "bin" / "assets") << "a build's own content wins";
    // The window program, installed among the program's parts, reads the installed content.
    const fs::path part = root / "usr" / "lib" / "loadingbay" / "loadingbay-desktop";
    fs::create_directories(part.parent_path());
    EXPECT_EQ(asset_dir_for(part), root / "usr" / "share" / "loadingbay" / "assets");
}

}  // namespace
}  // namespace lb

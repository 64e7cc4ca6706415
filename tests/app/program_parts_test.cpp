// Where the program finds its other parts: beside itself (a build), else in lib/loadingbay
// beside its bin/ folder (a package), else beside itself again so the error names that place.
#include "app/program_parts.h"
#include "tests/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace lb {
namespace {

namespace fs = std::filesystem;

TEST(ProgramParts, BesideTheProgramThenTheInstalledLibFolder) {
    const test::TempFolder folder("lb_program_parts");
    const fs::path& root = folder.path();
    const fs::path exe = root / "usr" / "bin" / "loadingbay";
    fs::create_directories(exe.parent_path());
    auto make = [](const fs::path& p) {
        fs::create_directories(p.parent_path());
        std::ofstream(p) << "part";
    };
    for (const char* part : {kWindowProgram, kHttpModule}) {
        SCOPED_TRACE(part);
        EXPECT_EQ(program_part_for(exe, part), root / "usr" / "bin" / part) << "neither exists";
        fs::create_directories(root / "usr" / "bin" / part);  // a folder of that name is no part
        make(root / "usr" / "lib" / "loadingbay" / part);
        EXPECT_EQ(program_part_for(exe, part), root / "usr" / "lib" / "loadingbay" / part);
        fs::remove(root / "usr" / "bin" / part);
        make(root / "usr" / "bin" / part);
        EXPECT_EQ(program_part_for(exe, part), root / "usr" / "bin" / part) << "a build's own part wins";
    }
}

}  // namespace
}  // namespace lb

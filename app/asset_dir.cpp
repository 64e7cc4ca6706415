/*
 * Finds the content folder by trying places relative to the executable, unless a non-empty
 * environment variable names one.
 */
#include "app/asset_dir.h"

#include <cstdlib>
#include <system_error>

namespace lb {

std::filesystem::path asset_dir_for(const std::filesystem::path& exe) {
    const auto beside = exe.parent_path() / "assets";
    const auto installed = exe.parent_path().parent_path() / "share" / "loadingbay" / "assets";
    // The window program installed in lib/loadingbay (app/program_parts.h).
    const auto from_part = exe.parent_path().parent_path().parent_path() / "share" / "loadingbay" / "assets";
    std::error_code ec;
    // With an error code, a folder that cannot be examined counts as absent instead of throwing.
    if (std::filesystem::is_directory(beside, ec)) return beside;
    if (std::filesystem::is_directory(installed, ec)) return installed;
    if (exe.parent_path().filename() == "loadingbay" && std::filesystem::is_directory(from_part, ec)) return from_part;
    return beside;
}

std::string default_asset_dir() {
    if (const char* env = std::getenv("LB_ASSET_DIR"); env && *env) return env;
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) return asset_dir_for(exe).string();
    // Without a readable /proc link the executable's place is unknown, so this is relative to the
    // working directory.
    return "assets";
}

}  // namespace lb

#include "app/asset_dir.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace lb {

std::string default_asset_dir() {
    if (const char* env = std::getenv("LB_ASSET_DIR"); env && *env) return env;
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) return (exe.parent_path() / "assets").string();
    return "assets";
}

}  // namespace lb

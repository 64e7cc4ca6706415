/*
 * Looks for a program part on disk, the build's layout before the package's, without throwing when
 * a check fails.
 */
#include "app/program_parts.h"

#include <system_error>

namespace lb {

std::filesystem::path program_part_for(const std::filesystem::path& exe, const std::string& file) {
    const auto beside = exe.parent_path() / file;
    const auto installed = exe.parent_path().parent_path() / "lib" / "loadingbay" / file;
    std::error_code ec;
    if (std::filesystem::is_regular_file(beside, ec)) return beside;
    if (std::filesystem::is_regular_file(installed, ec)) return installed;
    return beside;
}

std::filesystem::path program_part(const std::string& file) {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // An unreadable link leaves a bare name with an empty parent, so both places become relative
    // to the working directory.
    return program_part_for(ec ? std::filesystem::path("loadingbay") : exe, file);
}

}  // namespace lb

#pragma once
// Where a download is proposed to go.

#include <filesystem>
#include <functional>
#include <string_view>

namespace veyra::runtime {

// `directory` joined with the suggested name. When a file of that name exists,
// the name is split at its first "." into stem and extension (none without a
// dot) and "stem (n)extension" is tried for n = 1, 2, … until one is free.
// Only the suggested name's last path component is used, so a page cannot
// steer the download out of the directory; a name that is empty, "." or ".."
// becomes "download".
std::filesystem::path propose_download_path(
    const std::filesystem::path& directory, std::string_view suggested_name,
    const std::function<bool(const std::filesystem::path&)>& exists = [](const std::filesystem::path& p) {
      std::error_code ignored;
      return std::filesystem::exists(p, ignored);
    });

}  // namespace veyra::runtime

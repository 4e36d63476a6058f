#pragma once
// Where a download is proposed to go.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string_view>

namespace veyra::runtime {

// The longest file name the common file systems take (NAME_MAX), in bytes.
inline constexpr std::size_t kMaxDownloadNameBytes = 255;

// `directory` joined with the suggested name. When a file of that name exists,
// the name is split at its first "." into stem and extension (none without a
// dot) and "stem (n)extension" is tried for n = 1, 2, … until one is free.
// Only the suggested name's last path component is used, so a page cannot
// steer the download out of the directory. Control characters (C0, DEL, C1)
// are dropped; a name left empty, "." or ".." becomes "download". A name longer
// than kMaxDownloadNameBytes (numbered or not) is shortened before its
// extension, on a character boundary.
std::filesystem::path propose_download_path(
    const std::filesystem::path& directory, std::string_view suggested_name,
    const std::function<bool(const std::filesystem::path&)>& exists = [](const std::filesystem::path& p) {
      std::error_code ignored;
      return std::filesystem::exists(p, ignored);
    });

}  // namespace veyra::runtime

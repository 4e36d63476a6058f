#include "veyra/runtime/download_path.hpp"

#include <fmt/format.h>

#include <string>

namespace veyra::runtime {
namespace {

std::string safe_file_name(std::string_view suggested) {
  const auto slash = suggested.find_last_of("/\\");
  if (slash != std::string_view::npos) suggested.remove_prefix(slash + 1);
  if (suggested.empty() || suggested == "." || suggested == "..") return "download";
  return std::string(suggested);
}

}  // namespace

std::filesystem::path propose_download_path(const std::filesystem::path& directory, std::string_view suggested_name,
                                            const std::function<bool(const std::filesystem::path&)>& exists) {
  const auto name = safe_file_name(suggested_name);
  auto path = directory / name;
  if (!exists(path)) return path;
  const auto dot = name.find('.');
  const std::string_view stem = std::string_view(name).substr(0, dot);
  const std::string_view extension = dot == std::string::npos ? std::string_view() : std::string_view(name).substr(dot);
  for (std::uint64_t n = 1;; ++n) {
    path = directory / fmt::format("{} ({}){}", stem, n, extension);
    if (!exists(path)) return path;
  }
}

}  // namespace veyra::runtime

#pragma once
// Build settings kept in the configuration: where the front end comes from.

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace veyra::config {

// The front-end distribution: a directory, a URL, or a list of files.
struct FrontendDistUrl {
  std::string url{};
  friend bool operator==(const FrontendDistUrl&, const FrontendDistUrl&) = default;
};
using FrontendDist = std::variant<std::filesystem::path, FrontendDistUrl, std::vector<std::filesystem::path>>;

struct BuildConfig {
  std::optional<FrontendDist> frontend_dist{};
  std::optional<std::string> dev_url{};
  std::optional<std::string> before_dev_command{};
  std::optional<std::string> before_build_command{};
  std::optional<std::string> before_bundle_command{};
  std::optional<std::vector<std::string>> features{};

  friend bool operator==(const BuildConfig&, const BuildConfig&) = default;
};

}  // namespace veyra::config

#pragma once
// What the About item's panel shows; every field is optional.

#include "veyra/app/image.hpp"

#include <optional>
#include <string>
#include <vector>

namespace veyra::menu {

struct AboutMetadata {
  std::optional<std::string> name;
  std::optional<std::string> version;
  std::optional<std::string> short_version;
  std::optional<std::vector<std::string>> authors;
  std::optional<std::string> comments;
  std::optional<std::string> copyright;
  std::optional<std::string> license;
  std::optional<std::string> website;
  std::optional<std::string> website_label;
  std::optional<std::string> credits;
  std::optional<Image> icon;
};

}  // namespace veyra::menu

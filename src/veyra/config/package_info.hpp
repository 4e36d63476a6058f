#pragma once
// Facts about the packaged application, read by the app commands and the
// default menu.

#include "veyra/config/semver.hpp"

#include <string>

namespace veyra::config {

struct PackageInfo {
  std::string name{};         // the product name
  SemVer version{};
  std::string authors{};
  std::string description{};
  std::string internal_name{};  // the internal name of the application package

  friend bool operator==(const PackageInfo&, const PackageInfo&) = default;
};

}  // namespace veyra::config

#pragma once
// The root of the configuration tree, built from constants when the context is
// created and read-only afterwards.

#include "veyra/config/app_config.hpp"
#include "veyra/config/build_config.hpp"
#include "veyra/config/bundle_config.hpp"

#include <boost/json/value.hpp>

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace veyra::config {

// Each plugin's own settings, by plugin name.
using PluginConfigs = std::map<std::string, boost::json::value, std::less<>>;

struct Config {
  std::optional<std::string> product_name{};
  std::optional<std::string> version{};
  std::string identifier{};  // reverse-domain bundle identifier
  AppConfig app{};
  BuildConfig build{};
  BundleConfig bundle{};
  PluginConfigs plugins{};
  std::optional<std::string> schema{};          // the schema reference of the configuration
  std::optional<std::string> main_binary_name{};  // the executable's name, when it differs

  friend bool operator==(const Config&, const Config&) = default;
};

}  // namespace veyra::config

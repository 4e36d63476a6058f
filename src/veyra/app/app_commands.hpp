#pragma once
// The bodies of the "app" plugin's commands that answer from what the
// application knows, and of the "image" and "resources" plugins. Each reads
// its arguments from the call's JSON payload and answers a JSON value or an error.

#include "veyra/app/app_error.hpp"

#include <boost/json/value.hpp>

#include <expected>
#include <memory>
#include <string_view>

namespace veyra {

class AppHandle;
class Plugin;
class Webview;

// The "app", "image" and "resources" plugins with their command tables.
std::unique_ptr<Plugin> app_plugin();
std::unique_ptr<Plugin> image_plugin();
std::unique_ptr<Plugin> resources_plugin();

// The framework's own version, whatever the application's.
inline constexpr std::string_view kVeyraVersion = "2.11.5";

namespace app_commands {
// any thread.
boost::json::value name(const AppHandle& app);
boost::json::value version(const AppHandle& app);
boost::json::value veyra_version();
boost::json::value identifier(const AppHandle& app);
boost::json::value bundle_type();
boost::json::value supports_multiple_windows();
// A copy of the default window icon as a new image in the caller's table: its id, or null.
boost::json::value default_window_icon(const Webview& caller);
}  // namespace app_commands

namespace image_commands {
// any thread. All act on the caller's resource table.
std::expected<boost::json::value, Error> new_image(const Webview& caller, const boost::json::value& args);
std::expected<boost::json::value, Error> rgba(const Webview& caller, const boost::json::value& args);
std::expected<boost::json::value, Error> size(const Webview& caller, const boost::json::value& args);
// This build decodes no image formats.
std::expected<boost::json::value, Error> from_bytes();
std::expected<boost::json::value, Error> from_path();
}  // namespace image_commands

namespace resources_commands {
std::expected<boost::json::value, Error> close(const Webview& caller, const boost::json::value& args);
}  // namespace resources_commands

}  // namespace veyra

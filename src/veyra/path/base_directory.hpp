#pragma once
// The well-known directories pages name by number, and where they are on
// each platform: the macOS layout (the in-memory facility's platform) and the
// XDG layout on Linux, both decided here from a snapshot of the environment.

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace veyra::path {

enum class BaseDirectory : std::uint8_t {
  Audio = 1, Cache, Config, Data, LocalData, Document, Download, Picture, Public, Video, Resource, Temp,
  AppConfig, AppData, AppLocalData, AppCache, AppLog, Desktop, Executable, Font, Home, Runtime, Template,
};

// A number from 1 to 23, or nothing.
std::optional<BaseDirectory> base_directory_from_number(std::int64_t number);

// What the layouts read: environment variables, the user-dirs file of the
// XDG configuration directory, and the resource-directory rule.
struct PathEnvironment {
  // The value of a variable, or nothing when it is unset.
  std::function<std::optional<std::string>(std::string_view)> variable;
  // The home directory from the user database, for when HOME is unset or empty.
  std::optional<std::string> user_database_home;
  // The text of $XDG_CONFIG_HOME/user-dirs.dirs, or nothing when it cannot be read.
  std::function<std::optional<std::string>(const std::string&)> read_file;
  // The resource directory, or nothing when it cannot be found.
  std::optional<std::string> resource_dir;
};

enum class Layout { MacOs, Xdg };

// "unknown path": the directory is not available.
struct UnknownPath {
  friend bool operator==(UnknownPath, UnknownPath) = default;
};
inline constexpr std::string_view kUnknownPathText = "unknown path";

// any thread. The directory's path in `layout`; `id` is the application's
// identifier, joined to the application directories.
std::expected<std::string, UnknownPath> base_directory_path(Layout layout, BaseDirectory directory,
                                                            const PathEnvironment& environment, std::string_view id);

// any thread. The value of one entry ("MUSIC", "DOWNLOAD", ...) of a
// user-dirs.dirs text: XDG_<NAME>_DIR="$HOME/..." or an absolute "/..." path;
// nothing when the entry is absent or in another form.
std::optional<std::string> user_dir_entry(std::string_view text, std::string_view name, std::string_view home);

}  // namespace veyra::path

/*
 * Resolves a base directory to a path string under the macOS or the Linux layout, learning about
 * the system only through the PathEnvironment it is given. Each layout first settles the
 * directories that do not depend on a home, then requires one and joins the rest below it or below
 * an XDG directory. On Linux the user's own folders are read from user-dirs.dirs in the
 * configuration directory. What cannot be resolved is answered as UnknownPath, and no resulting
 * path is checked for existence.
 */
#include "veyra/path/base_directory.hpp"

namespace veyra::path {
namespace {

using Result = std::expected<std::string, UnknownPath>;

// Adds a slash only where one is missing, so "/home/u" and "/home/u/" both give "/home/u/Music"
// for "Music".
std::string joined(std::string base, std::string_view name) {
  if (!base.ends_with('/')) base += '/';
  base += name;
  return base;
}

// An empty HOME counts as unset. The user database's answer may be missing too, and callers must
// check for that.
std::optional<std::string> home_of(const PathEnvironment& environment) {
  if (auto home = environment.variable("HOME"); home && !home->empty()) return home;
  return environment.user_database_home;
}

// Always holds a value, thanks to the last line, which is why both layouts dereference it
// unchecked.
std::optional<std::string> temporary(const PathEnvironment& environment) {
  if (auto tmp = environment.variable("TMPDIR"); tmp && !tmp->empty()) return tmp;
  return std::string("/tmp");
}

// An XDG variable counts only when it holds an absolute path.
std::optional<std::string> xdg(const PathEnvironment& environment, std::string_view name) {
  auto value = environment.variable(name);
  if (value && value->starts_with('/')) return value;
  return std::nullopt;
}

Result macos(BaseDirectory directory, const PathEnvironment& environment, std::string_view id) {
  using enum BaseDirectory;
  // Temp and Resource are handled before the home lookup so that they still resolve when no home
  // is known.
  if (directory == Temp) return *temporary(environment);
  if (directory == Resource) {
    if (environment.resource_dir) return *environment.resource_dir;
    return std::unexpected(UnknownPath{});
  }
  const auto home = home_of(environment);
  if (!home) return std::unexpected(UnknownPath{});
  const std::string support = joined(*home, "Library/Application Support");
  switch (directory) {
    case Audio: return joined(*home, "Music");
    case Cache: return joined(*home, "Library/Caches");
    case Config: case Data: case LocalData: return support;
    case Document: return joined(*home, "Documents");
    case Download: return joined(*home, "Downloads");
    case Picture: return joined(*home, "Pictures");
    case Public: return joined(*home, "Public");
    case Video: return joined(*home, "Movies");
    case AppConfig: case AppData: case AppLocalData: return joined(support, id);
    case AppCache: return joined(joined(*home, "Library/Caches"), id);
    case AppLog: return joined(joined(*home, "Library/Logs"), id);
    case Desktop: return joined(*home, "Desktop");
    case Font: return joined(*home, "Library/Fonts");
    case Home: return *home;
    // Runtime, Template and Executable have no case above, so they are unknown under this layout.
    default: return std::unexpected(UnknownPath{});
  }
}

Result linux_xdg(BaseDirectory directory, const PathEnvironment& environment, std::string_view id) {
  using enum BaseDirectory;
  if (directory == Temp) return *temporary(environment);
  if (directory == Resource) {
    if (environment.resource_dir) return *environment.resource_dir;
    return std::unexpected(UnknownPath{});
  }
  if (directory == Runtime) {
    // Runtime has no default below the home: a variable that is unset or not absolute makes it
    // unknown.
    if (auto runtime = xdg(environment, "XDG_RUNTIME_DIR")) return *runtime;
    return std::unexpected(UnknownPath{});
  }
  const auto home = home_of(environment);
  if (!home) return std::unexpected(UnknownPath{});
  // A relative value is passed over like a missing one: with home "/home/u", XDG_CACHE_HOME set to
  // "cache" still gives "/home/u/.cache".
  const auto or_home = [&](std::string_view variable, std::string_view below) {
    if (auto value = xdg(environment, variable)) return *value;
    return joined(*home, below);
  };
  const std::string cache = or_home("XDG_CACHE_HOME", ".cache");
  const std::string config = or_home("XDG_CONFIG_HOME", ".config");
  const std::string data = or_home("XDG_DATA_HOME", ".local/share");
  const auto user_dir = [&](std::string_view name) -> Result {
    // An empty read_file is treated like a file that could not be read. The file is read only when
    // one of the user's folders is asked for, and a folder without an entry is unknown rather than
    // guessed from the home.
    const auto text = environment.read_file ? environment.read_file(joined(config, "user-dirs.dirs")) : std::nullopt;
    if (text) {
      if (auto entry = user_dir_entry(*text, name, *home)) return *entry;
    }
    return std::unexpected(UnknownPath{});
  };
  switch (directory) {
    case Cache: return cache;
    case Config: return config;
    case Data: case LocalData: return data;
    case AppConfig: return joined(config, id);
    case AppData: case AppLocalData: return joined(data, id);
    case AppCache: return joined(cache, id);
    // For the id "app" and no XDG_STATE_HOME this gives ".local/state/app/logs" below the home.
    case AppLog: return joined(joined(or_home("XDG_STATE_HOME", ".local/state"), id), "logs");
    case Audio: return user_dir("MUSIC");
    case Document: return user_dir("DOCUMENTS");
    case Download: return user_dir("DOWNLOAD");
    case Picture: return user_dir("PICTURES");
    case Public: return user_dir("PUBLICSHARE");
    case Video: return user_dir("VIDEOS");
    case Desktop: return user_dir("DESKTOP");
    case Template: return user_dir("TEMPLATES");
    case Executable: return or_home("XDG_BIN_HOME", ".local/bin");
    case Font: return joined(data, "fonts");
    case Home: return *home;
    default: return std::unexpected(UnknownPath{});
  }
}

}  // namespace

std::optional<BaseDirectory> base_directory_from_number(std::int64_t number) {
  // The comparison is made on the full 64-bit number before the cast, so a large value cannot wrap
  // into the valid range. Both 1 and 23 are accepted.
  if (number < 1 || number > 23) return std::nullopt;
  return static_cast<BaseDirectory>(number);
}

// Scans line by line for XDG_<name>_DIR="..." and skips lines of another form, comments included.
// Each usable match replaces the one before, so the last one in the text wins.
std::optional<std::string> user_dir_entry(std::string_view text, std::string_view name, std::string_view home) {
  std::optional<std::string> found;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The last line may lack a newline; the text is then emptied, which ends the loop.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (!line.starts_with("XDG_")) continue;
    line.remove_prefix(4);
    if (!line.starts_with(name)) continue;
    line.remove_prefix(name.size());
    // Requiring "_DIR" straight after the name keeps a shorter name from matching a longer one, as
    // "PUBLIC" would in "PUBLICSHARE".
    if (!line.starts_with("_DIR=\"")) continue;
    line.remove_prefix(6);
    const auto close = line.find('"');
    if (close == std::string_view::npos) continue;
    const auto value = line.substr(0, close);
    // The file's own forms: "$HOME/..." (or "$HOME" alone) and an absolute path.
    if (value == "$HOME" || value.starts_with("$HOME/")) {
      // Drops the five characters of "$HOME" and keeps the rest, slash included: "$HOME/Music"
      // becomes "/home/u/Music" for the home "/home/u", and "$HOME" alone becomes the home itself.
      found = std::string(home) + std::string(value.substr(5));
    } else if (value.starts_with('/')) {
      found = std::string(value);
    }
  }
  return found;
}

std::expected<std::string, UnknownPath> base_directory_path(Layout layout, BaseDirectory directory,
                                                            const PathEnvironment& environment, std::string_view id) {
  // Every layout other than MacOs is resolved by the Linux rules.
  return layout == Layout::MacOs ? macos(directory, environment, id) : linux_xdg(directory, environment, id);
}

}  // namespace veyra::path

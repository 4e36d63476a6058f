// The base directories in both layouts, from a fake environment and user-dirs file.

#include "veyra/path/path_resolver.hpp"

#include <gtest/gtest.h>

#include <map>

namespace veyra::path {
namespace {

// Checks how base directory numbers become paths in the Xdg and MacOs layouts, with results that
// depend on neither the machine nor its user. The fake() helper builds an environment from a map
// of variables and an optional user-dirs text, and path_of() runs one number through lookup and
// layout and turns failure into plain text. Table rows can therefore list paths and failures side
// by side. The last test goes through PathResolver instead, which adds a relative or absolute path
// to the base.
constexpr const char* kId = "com.varnholt.quillet.desktop.dev";

// Both closures take their data by move, so the returned environment owns it and stays usable
// after the arguments are gone. With user_dirs left out, reading the file gives nullopt, just as
// if it did not exist.
PathEnvironment fake(std::map<std::string, std::string> variables, std::optional<std::string> user_dirs = {}) {
  PathEnvironment environment;
  environment.variable = [variables = std::move(variables)](std::string_view name) -> std::optional<std::string> {
    const auto it = variables.find(std::string(name));
    // An absent variable gives nullopt while one set to "" gives an empty string, so tests can
    // tell the two cases apart.
    if (it == variables.end()) return std::nullopt;
    return it->second;
  };
  environment.read_file = [user_dirs = std::move(user_dirs)](const std::string& file) -> std::optional<std::string> {
    // Only two locations answer: the one below HOME=/home/u and the one below
    // XDG_CONFIG_HOME=/xdg/config. A lookup anywhere else finds no file, and the user directories
    // would then come out unknown.
    if (file != "/home/u/.config/user-dirs.dirs" && file != "/xdg/config/user-dirs.dirs") return std::nullopt;
    return user_dirs;
  };
  environment.resource_dir = "/opt/app/share/app";
  // Differs from every HOME used here, so a result shows which of the two sources supplied it.
  environment.user_database_home = "/home/from-passwd";
  return environment;
}

// The number must be from 1 to 23, because the optional from base_directory_from_number is
// dereferenced unchecked. Numbers outside that range are tested on that function directly.
std::string path_of(Layout layout, int number, const PathEnvironment& environment) {
  const auto result = base_directory_path(layout, *base_directory_from_number(number), environment, kId);
  return result ? *result : std::string(kUnknownPathText);
}

// Each entry tries one form of value: below $HOME, $HOME with only a slash (number 23 gives
// "/home/u/"), absolute (number 9 gives "/srv/public") and relative (number 8 stays unknown).
constexpr const char* kUserDirs = R"(# written by xdg-user-dirs-update
XDG_DESKTOP_DIR="$HOME/Desktop"
XDG_DOWNLOAD_DIR="$HOME/Downloads"
XDG_TEMPLATES_DIR="$HOME/"
XDG_PUBLICSHARE_DIR="/srv/public"
XDG_DOCUMENTS_DIR="$HOME/Documents"
XDG_MUSIC_DIR="$HOME/Music"
XDG_PICTURES_DIR="relative/pictures"
)";

TEST(BaseDirectory, XdgLayoutFromTheEnvironmentAndTheUserDirsFile) {
  const auto plain = fake({{"HOME", "/home/u"}}, kUserDirs);
  const auto set = fake({{"HOME", "/home/u"},
                         {"XDG_CACHE_HOME", "/xdg/cache"},
                         {"XDG_CONFIG_HOME", "/xdg/config"},
                         {"XDG_DATA_HOME", "/xdg/data"},
                         {"XDG_STATE_HOME", "/xdg/state"},
                         {"XDG_BIN_HOME", "/xdg/bin"},
                         {"XDG_RUNTIME_DIR", "/run/user/1000"},
                         {"TMPDIR", "/scratch"}},
                        kUserDirs);
  // No user-dirs text is passed here, so the directories that come only from that file turn
  // unknown, while those with a default below HOME keep it.
  const auto relative = fake({{"HOME", "/home/u"}, {"XDG_DATA_HOME", "data"}, {"XDG_RUNTIME_DIR", "run"}, {"TMPDIR", ""}});
  struct Row {
    int number;
    const char* plain;
    const char* set;
    const char* relative;  // relative XDG values ignored, TMPDIR empty
  };
  // The id is appended to the base chosen first: number 13 is "/home/u/.config" plus the id in
  // plain, and "/xdg/config" plus the id in set. Number 17 also adds "logs" after the id. Number
  // 22 has no default, so without an absolute XDG_RUNTIME_DIR it is unknown.
  const Row rows[] = {
      {1, "/home/u/Music", "/home/u/Music", "unknown path"},
      {2, "/home/u/.cache", "/xdg/cache", "/home/u/.cache"},
      {3, "/home/u/.config", "/xdg/config", "/home/u/.config"},
      {4, "/home/u/.local/share", "/xdg/data", "/home/u/.local/share"},
      {5, "/home/u/.local/share", "/xdg/data", "/home/u/.local/share"},
      {6, "/home/u/Documents", "/home/u/Documents", "unknown path"},
      {7, "/home/u/Downloads", "/home/u/Downloads", "unknown path"},
      {8, "unknown path", "unknown path", "unknown path"},  // not in a form the file knows
      {9, "/srv/public", "/srv/public", "unknown path"},
      {10, "unknown path", "unknown path", "unknown path"},  // absent
      {11, "/opt/app/share/app", "/opt/app/share/app", "/opt/app/share/app"},
      {12, "/tmp", "/scratch", "/tmp"},
      {13, "/home/u/.config/com.varnholt.quillet.desktop.dev", "/xdg/config/com.varnholt.quillet.desktop.dev",
       "/home/u/.config/com.varnholt.quillet.desktop.dev"},
      {14, "/home/u/.local/share/com.varnholt.quillet.desktop.dev", "/xdg/data/com.varnholt.quillet.desktop.dev",
       "/home/u/.local/share/com.varnholt.quillet.desktop.dev"},
      {15, "/home/u/.local/share/com.varnholt.quillet.desktop.dev", "/xdg/data/com.varnholt.quillet.desktop.dev",
       "/home/u/.local/share/com.varnholt.quillet.desktop.dev"},
      {16, "/home/u/.cache/com.varnholt.quillet.desktop.dev", "/xdg/cache/com.varnholt.quillet.desktop.dev",
       "/home/u/.cache/com.varnholt.quillet.desktop.dev"},
      {17, "/home/u/.local/state/com.varnholt.quillet.desktop.dev/logs",
       "/xdg/state/com.varnholt.quillet.desktop.dev/logs", "/home/u/.local/state/com.varnholt.quillet.desktop.dev/logs"},
      {18, "/home/u/Desktop", "/home/u/Desktop", "unknown path"},
      {19, "/home/u/.local/bin", "/xdg/bin", "/home/u/.local/bin"},
      {20, "/home/u/.local/share/fonts", "/xdg/data/fonts", "/home/u/.local/share/fonts"},
      {21, "/home/u", "/home/u", "/home/u"},
      {22, "unknown path", "/run/user/1000", "unknown path"},
      {23, "/home/u/", "/home/u/", "unknown path"},
  };
  for (const auto& row : rows) {
    // Puts the number into a failure message, since the three checks below look the same for each
    // row.
    SCOPED_TRACE(row.number);
    EXPECT_EQ(path_of(Layout::Xdg, row.number, plain), row.plain);
    EXPECT_EQ(path_of(Layout::Xdg, row.number, set), row.set);
    EXPECT_EQ(path_of(Layout::Xdg, row.number, relative), row.relative);
  }
}

TEST(BaseDirectory, MacOsLayout) {
  const auto environment = fake({{"HOME", "/Users/u"}});
  // Ordered by number, with number 1 at index 0. The unknown entries are 19, 22 and 23, which have
  // no place in this layout.
  const char* const expected[] = {
      "/Users/u/Music", "/Users/u/Library/Caches", "/Users/u/Library/Application Support",
      "/Users/u/Library/Application Support", "/Users/u/Library/Application Support", "/Users/u/Documents",
      "/Users/u/Downloads", "/Users/u/Pictures", "/Users/u/Public", "/Users/u/Movies", "/opt/app/share/app", "/tmp",
      "/Users/u/Library/Application Support/com.varnholt.quillet.desktop.dev",
      "/Users/u/Library/Application Support/com.varnholt.quillet.desktop.dev",
      "/Users/u/Library/Application Support/com.varnholt.quillet.desktop.dev",
      "/Users/u/Library/Caches/com.varnholt.quillet.desktop.dev",
      "/Users/u/Library/Logs/com.varnholt.quillet.desktop.dev", "/Users/u/Desktop", "unknown path",
      "/Users/u/Library/Fonts", "/Users/u", "unknown path", "unknown path"};
  // The bound must match the 23 entries of the array; raising it without adding an entry would
  // read past the end.
  for (int number = 1; number <= 23; ++number) {
    EXPECT_EQ(path_of(Layout::MacOs, number, environment), expected[number - 1]) << number;
  }
}

TEST(BaseDirectory, HomeFallsBackToTheUserDatabaseAndNumbersAreChecked) {
  // An empty HOME counts as unset, so the user database supplies the home directory.
  EXPECT_EQ(path_of(Layout::Xdg, 21, fake({{"HOME", ""}})), "/home/from-passwd");
  auto none = fake({});
  // With no HOME and no database entry there is no home left: number 21 fails, but number 12 still
  // answers because "/tmp" does not depend on it.
  none.user_database_home.reset();
  EXPECT_EQ(path_of(Layout::Xdg, 21, none), "unknown path");
  EXPECT_EQ(path_of(Layout::Xdg, 12, none), "/tmp");
  EXPECT_FALSE(base_directory_from_number(0));
  EXPECT_FALSE(base_directory_from_number(24));
  EXPECT_EQ(base_directory_from_number(23), BaseDirectory::Template);
}

TEST(PathResolver, AppendsBelowABaseAndKeepsResourcePathsInside) {
  const PathResolver resolver(Layout::MacOs, fake({{"HOME", "/Users/u"}}), kId);
  // Below Resource, each ".." becomes the ordinary name "_up_" instead of climbing, so the result
  // stays under the base.
  EXPECT_EQ(resolver.resolve_directory(BaseDirectory::Resource, "../../etc"), "/opt/app/share/app/_up_/_up_/etc");
  // A leading slash becomes "_root_" and the "." part is dropped, so an absolute path cannot
  // replace the resource directory.
  EXPECT_EQ(resolver.resolve_directory(BaseDirectory::Resource, "/etc/./passwd"), "/opt/app/share/app/_root_/etc/passwd");
  EXPECT_EQ(resolver.resolve_directory(BaseDirectory::AppData, std::nullopt),
            "/Users/u/Library/Application Support/com.varnholt.quillet.desktop.dev");
  // Other bases append the text as it is, without normalizing, and the next check shows an
  // absolute path replacing the base entirely.
  EXPECT_EQ(resolver.resolve_directory(BaseDirectory::Home, "a/../b"), "/Users/u/a/../b");
  EXPECT_EQ(resolver.resolve_directory(BaseDirectory::Home, "/etc"), "/etc");
  // The base itself is unknown in the MacOs layout, so the call fails whatever path is added.
  EXPECT_EQ(resolver.resolve_directory(BaseDirectory::Executable, "x").error(), UnknownPath{});
}

}  // namespace
}  // namespace veyra::path

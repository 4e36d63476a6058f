/*
 * Finds a base directory and puts a page's relative path below it, using an environment backed by
 * the running process. process_environment captures the user database's home and the resource
 * directory once, while its two callbacks read variables and files each time they are called.
 * resolve_directory passes that environment to base_directory_path, then extends the answer in one
 * of two ways, depending on whether the base is Resource.
 */
#include "veyra/path/path_resolver.hpp"

#include "veyra/config/resource_dir.hpp"
#include "veyra/path/path_text.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace veyra::path {

std::expected<std::string, UnknownPath> PathResolver::resolve_directory(BaseDirectory directory,
                                                                        std::optional<std::string_view> below) const {
  auto base = base_directory_path(layout_, directory, environment_, identifier_);
  // An unknown base wins over everything else, so below is not looked at when the base is missing.
  if (!base || !below) return base;
  if (directory != BaseDirectory::Resource) {
    // Appended as it is; an absolute path replaces the base, as appending it to a path does.
    if (is_absolute(*below)) return std::string(*below);
    if (below->empty()) return base;
    // A base that already ends in "/", such as the root itself, must not get a second one.
    if (!base->ends_with('/')) *base += '/';
    *base += *below;
    return base;
  }
  std::string out = std::move(*base);
  std::string_view rest = *below;
  const auto append = [&](std::string_view name) {
    if (!out.ends_with('/')) out += '/';
    out += name;
  };
  // Later empty components are skipped, so only a leading "/" is marked: "/a/../b" becomes
  // "_root_/a/_up_/b" below the base.
  if (rest.starts_with('/')) append("_root_");
  while (!rest.empty()) {
    const auto slash = rest.find('/');
    const auto name = rest.substr(0, slash);
    if (name == "..") {
      append("_up_");
    } else if (!name.empty() && name != ".") {
      append(name);
    }
    // Must come before the next line: npos + 1 wraps to 0, nothing would be removed and the loop
    // would not end.
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  return out;
}

PathEnvironment process_environment() {
  PathEnvironment environment;
  environment.variable = [](std::string_view name) -> std::optional<std::string> {
    // getenv needs a terminated string, which a string_view does not promise, hence the copy.
    const char* value = std::getenv(std::string(name).c_str());
    if (!value) return std::nullopt;
    return std::string(value);
  };
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  // A zero return with found null means the user has no entry. pw_dir points into buffer, so it is
  // copied into a string before buffer goes away.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
      *found->pw_dir) {
    environment.user_database_home = found->pw_dir;
  }
  environment.read_file = [](const std::string& file) -> std::optional<std::string> {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  if (auto dir = config::resource_dir()) environment.resource_dir = dir->string();
  return environment;
}

}  // namespace veyra::path

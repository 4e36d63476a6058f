#pragma once
// Resolves the base directories for one application: its identifier, the
// platform's layout and a snapshot of the environment.

#include "veyra/path/base_directory.hpp"

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace veyra::path {

class PathResolver {
 public:
  PathResolver(Layout layout, PathEnvironment environment, std::string identifier)
      : layout_(layout), environment_(std::move(environment)), identifier_(std::move(identifier)) {}

  // any thread. The directory's path, with `below` appended: as it is for
  // every base but the resources directory, where each root becomes
  // "_root_", each ".." becomes "_up_" and "." is dropped, so that the
  // answer stays inside it.
  std::expected<std::string, UnknownPath> resolve_directory(BaseDirectory directory,
                                                            std::optional<std::string_view> below) const;

 private:
  Layout layout_;
  PathEnvironment environment_;
  std::string identifier_;
};

// The environment of this process: its variables, the user database's home
// directory, files read from disk and the resource-directory rule.
PathEnvironment process_environment();

}  // namespace veyra::path

/*
 * Locates the resources by trying the build tree, the installed share directory and the bundle's
 * Resources directory, in that order. Nothing is cached, so each call looks at the disk again.
 */
#include "veyra/config/resource_dir.hpp"

#include "veyra/config/starting_binary.hpp"
#include "veyra/core/fatal.hpp"

#include <system_error>

namespace veyra::config {

namespace {

// The directory, its parent or its grandparent holds the build-tree marker.
bool is_build_tree(const std::filesystem::path& dir) {
  std::filesystem::path p = dir;
  // For /w/b/src/app this looks in /w/b/src, /w/b and /w.
  for (int level = 0; level < 3; ++level) {
    std::error_code ec;
    // With `ec` a directory that cannot be examined counts as having no marker instead of
    // throwing.
    if (std::filesystem::is_regular_file(p / kBuildTreeMarker, ec)) return true;
    // A root is its own parent, so climbing stops there.
    if (!p.has_parent_path() || p.parent_path() == p) break;
    p = p.parent_path();
  }
  return false;
}

}  // namespace

std::expected<std::filesystem::path, ConfigError> resource_dir_for(const std::filesystem::path& exe) {
  if (!exe.has_parent_path()) fatal::stop("failed to get exe directory");
  const std::filesystem::path dir = exe.parent_path();
  if (is_build_tree(dir)) return dir;

  std::error_code ec;
  // An installed program: <prefix>/bin/<name> with <prefix>/share/<name>.
  if (exe.has_filename()) {
    const std::filesystem::path shared = dir / ".." / "share" / exe.filename();
    if (std::filesystem::is_directory(shared, ec)) {
      std::filesystem::path canonical = std::filesystem::canonical(shared, ec);
      // A failure here is not reported; the search goes on to Resources.
      if (!ec) return canonical;
    }
  }
  const std::filesystem::path resources = dir / ".." / "Resources";
  // The path must exist for this to succeed, so it doubles as the existence check.
  std::filesystem::path canonical = std::filesystem::canonical(resources, ec);
  if (ec) return std::unexpected(make_error(ConfigErrorKind::CanonicalPath, resources.string(), ec.message()));
  return canonical;
}

std::expected<std::filesystem::path, ConfigError> resource_dir() {
  auto exe = starting_binary();
  if (!exe) return std::unexpected(std::move(exe.error()));
  return resource_dir_for(*exe);
}

}  // namespace veyra::config

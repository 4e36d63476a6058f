#pragma once
// The directory the application's bundled resources live in.
//
// When the executable runs from a development build tree the resources are
// taken from the executable's own directory. Our tool chain is CMake, so a
// directory counts as a build tree when it, its parent or its grandparent
// holds "CMakeCache.txt" (the file CMake writes at the top of every build
// directory). That marker is the whole build-tree rule: no directory name or
// lock file is looked at. An installed program keeps its resources in
// "<prefix>/share/<name>", the executable living in "<prefix>/bin/<name>":
// that directory is taken when it exists. Otherwise the resources are in
// "../Resources" beside the executable's directory, as in an application bundle.

#include "veyra/config/config_error.hpp"

#include <expected>
#include <filesystem>

namespace veyra::config {

// The file that marks a CMake build tree.
inline constexpr const char* kBuildTreeMarker = "CMakeCache.txt";

// any thread. The resource directory for the running executable; the error of
// starting_binary() when that failed.
std::expected<std::filesystem::path, ConfigError> resource_dir();

// The rule behind resource_dir for a given executable path: the executable's
// directory when that is in a build tree, else the canonical form of
// "<directory>/../share/<executable name>" when that is a directory, else the
// canonical form of "<directory>/../Resources" (its error when that does not
// resolve). Stops the
// program with "failed to get exe directory" when `exe` has no parent.
std::expected<std::filesystem::path, ConfigError> resource_dir_for(const std::filesystem::path& exe);

}  // namespace veyra::config

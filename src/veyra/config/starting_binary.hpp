#pragma once
// The path of the executable this process was started from.

#include "veyra/config/config_error.hpp"

#include <expected>
#include <filesystem>

namespace veyra::config {

// any thread. The canonical path of the running executable. Worked out once,
// at the first call, and kept: later calls answer a copy of the kept path or
// of the kept error. A path that holds a symbolic link (the executable itself
// or any of its ancestors) is refused with StartingBinarySymlink.
std::expected<std::filesystem::path, ConfigError> starting_binary();

// The rule behind starting_binary for a given executable path: if the path or
// any of its ancestors is a symbolic link the answer is StartingBinarySymlink
// naming `exe`; otherwise the canonical form of `exe`. A relative path is
// taken relative to the current directory.
std::expected<std::filesystem::path, ConfigError> check_starting_binary(const std::filesystem::path& exe);

}  // namespace veyra::config

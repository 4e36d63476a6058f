/*
 * Finds the running executable through Linux's /proc/self/exe, refuses a path with a symbolic link
 * in it and answers the canonical form. The first call of starting_binary runs
 * read_executable_link and hands its path to check_starting_binary; the result, path or error,
 * then stays in a function-local static. check_starting_binary keeps no state, so it can be called
 * for other paths too.
 */
#include "veyra/config/starting_binary.hpp"

#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace veyra::config {

namespace {

std::expected<std::filesystem::path, ConfigError> read_executable_link() {
  std::string buffer(256, '\0');
  while (true) {
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) {
      const std::error_code ec(errno, std::generic_category());
      return std::unexpected(make_error(ConfigErrorKind::ExecutablePath, {}, ec.message()));
    }
    // readlink truncates silently: a full buffer may hide a longer path.
    if (static_cast<std::size_t>(n) < buffer.size()) {
      // readlink writes no terminator; n is the length of the path, so the unused tail is cut off.
      buffer.resize(static_cast<std::size_t>(n));
      return std::filesystem::path(buffer);
    }
    // A path of exactly 256 bytes also lands here and is read again with 512.
    buffer.resize(buffer.size() * 2);
  }
}

std::expected<std::filesystem::path, ConfigError> compute_starting_binary() {
  auto exe = read_executable_link();
  if (!exe) return exe;
  return check_starting_binary(*exe);
}

}  // namespace

std::expected<std::filesystem::path, ConfigError> check_starting_binary(const std::filesystem::path& exe) {
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(exe, ec);
  if (ec) return std::unexpected(make_error(ConfigErrorKind::CanonicalPath, exe.string(), ec.message()));

  // Walks up to the root, as in /opt/app/bin, /opt/app, /opt, /. This has to come before
  // canonical(), which resolves links and would hide them.
  for (std::filesystem::path p = absolute; !p.empty(); p = p.parent_path()) {
    // A path that cannot be inspected is left to canonicalisation to report.
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(p, ec))) {
      return std::unexpected(make_error(ConfigErrorKind::StartingBinarySymlink, exe.string()));
    }
    // The root is its own parent, so without this the loop would not end.
    if (p == p.parent_path()) break;
  }

  std::filesystem::path canonical = std::filesystem::canonical(absolute, ec);
  if (ec) return std::unexpected(make_error(ConfigErrorKind::CanonicalPath, exe.string(), ec.message()));
  return canonical;
}

std::expected<std::filesystem::path, ConfigError> starting_binary() {
  // The language makes this initialisation thread-safe: concurrent first calls wait for one
  // computation.
  static const std::expected<std::filesystem::path, ConfigError> kept = compute_starting_binary();
  return kept;
}

}  // namespace veyra::config

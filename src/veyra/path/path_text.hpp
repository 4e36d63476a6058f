#pragma once
// Text operations on "/"-separated paths: normalizing, joining, resolving and
// taking apart. Components are separated by one or more "/", a leading "/"
// is the root, "." is the current directory and ".." the parent.

#include <expected>
#include <span>
#include <string>
#include <string_view>

namespace veyra::path {

enum class PathTextError { NoParent, NoExtension, NoBasename };

// "path does not have a parent", ...
std::string_view text(PathTextError error);

// any thread. "." dropped, ".." removes the component before it; a ".." at
// the root is dropped, a leading ".." of a relative path is kept. A trailing
// "/" of the input is kept. "/" stays "/", "" stays "", and any other
// relative path that normalizes to nothing is ".".
std::string normalize(std::string_view path);

// any thread. The elements joined by "/" (empty ones skipped) and normalized,
// without a trailing "/"; "." when that leaves nothing.
std::string join(std::span<const std::string> paths);

// any thread. `cwd` followed by each element, an absolute element replacing
// all before it, then normalized; ".." at the root is dropped.
std::string resolve(std::string_view cwd, std::span<const std::string> paths);

// any thread. The path without its last component; "" and "/" have none.
std::expected<std::string, PathTextError> dirname(std::string_view path);

// any thread. The text after the last "." of the last component; a name that
// only begins with "." has none.
std::expected<std::string, PathTextError> extname(std::string_view path);

// any thread. The last component, without `ext` when it ends with it; a path
// ending in ".." or at the root has none.
std::expected<std::string, PathTextError> basename(std::string_view path, std::string_view ext = {});

bool is_absolute(std::string_view path);

}  // namespace veyra::path

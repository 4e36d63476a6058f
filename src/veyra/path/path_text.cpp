/*
 * Works on paths purely as text, without touching the file system, so symbolic links play no part
 * in how ".." is applied. split cuts a path into a root flag and names, resolved applies "." and
 * "..", and render writes the result back; normalize, join and resolve are built from these three.
 * dirname and basename use components instead, which leaves ".." alone, and extname builds on
 * basename.
 */
#include "veyra/path/path_text.hpp"

#include <vector>

namespace veyra::path {
namespace {

// The names are views into the text given to split, so that text must outlive the Parts.
struct Parts {
  bool root = false;
  std::vector<std::string_view> names;  // ".", ".." and ordinary names as written
};

Parts split(std::string_view path) {
  Parts parts;
  parts.root = path.starts_with('/');
  while (!path.empty()) {
    const auto slash = path.find('/');
    const auto name = path.substr(0, slash);
    // Empty names come from repeated, leading or trailing slashes, so "a//b/" yields just "a" and
    // "b".
    if (!name.empty()) parts.names.push_back(name);
    // Without this stop, npos + 1 would wrap to 0 and the loop would never advance.
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return parts;
}

// The components of the path after "." and ".." are applied.
std::vector<std::string_view> resolved(const Parts& parts) {
  std::vector<std::string_view> kept;
  for (const auto name : parts.names) {
    if (name == ".") continue;
    if (name == "..") {
      // A kept ".." cannot be cancelled by another one: "../a/../../b" drops "a" and ends as
      // "../../b". With a root nothing is pushed, so "/../a" ends as "/a".
      if (!kept.empty() && kept.back() != "..") {
        kept.pop_back();
      } else if (!parts.root) {
        kept.push_back(name);  // above the start of a relative path
      }
      continue;
    }
    kept.push_back(name);
  }
  return kept;
}

std::string render(bool root, const std::vector<std::string_view>& names) {
  std::string out;
  if (root) out.push_back('/');
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += '/';
    out += names[i];
  }
  return out;
}

// The components with a final "." after others ignored, as the grammar says.
Parts components(std::string_view path) {
  auto parts = split(path);
  // Inner "." components carry no meaning for the last name; the first one
  // of a relative path is kept.
  std::vector<std::string_view> names;
  for (std::size_t i = 0; i < parts.names.size(); ++i) {
    // "./a/./b" becomes ".", "a", "b", while "/./a" becomes just "a".
    if (parts.names[i] == "." && (i > 0 || parts.root)) continue;
    names.push_back(parts.names[i]);
  }
  parts.names = std::move(names);
  return parts;
}

}  // namespace

std::string_view text(PathTextError error) {
  switch (error) {
    case PathTextError::NoParent:
      return "path does not have a parent";
    case PathTextError::NoExtension:
      return "path does not have an extension";
    case PathTextError::NoBasename:
      return "path does not have a basename";
  }
  return "path error";
}

std::string normalize(std::string_view path) {
  if (path.empty()) return {};
  const auto parts = split(path);
  std::string out = render(parts.root, resolved(parts));
  if (out.empty()) out.push_back('.');
  // The slash is put back because split lost it: "a/b/" stays "a/b/", and "a/../" becomes "./".
  // The second test keeps "/" from doubling.
  if (path.ends_with('/') && !out.ends_with('/')) out += '/';
  return out;
}

std::string join(std::span<const std::string> paths) {
  std::string all;
  for (const auto& element : paths) {
    if (element.empty()) continue;
    // A later element with a leading slash does not start over, unlike in resolve: "a" and "/b"
    // give "a/b".
    if (!all.empty()) all += '/';
    all += element;
  }
  const auto parts = split(all);
  std::string out = render(parts.root, resolved(parts));
  return out.empty() ? "." : out;
}

std::string resolve(std::string_view cwd, std::span<const std::string> paths) {
  std::string all(cwd);
  for (const auto& element : paths) {
    if (element.starts_with('/')) {
      // Everything gathered so far is dropped, cwd included: "/home", "a", "/b", "../c" resolves
      // to "/c".
      all = element;
    } else if (!element.empty()) {
      all += '/';
      all += element;
    }
  }
  auto parts = split(all);
  // Set before resolved runs, so that a leading ".." is dropped and the answer is absolute even if
  // cwd is not.
  parts.root = true;
  return render(true, resolved(parts));
}

std::expected<std::string, PathTextError> dirname(std::string_view path) {
  const auto parts = components(path);
  if (parts.names.empty()) return std::unexpected(PathTextError::NoParent);
  // ".." counts as an ordinary last name here. "/a/b/" gives "/a", "/a" gives "/", and a single
  // name "a" gives an empty string, not an error.
  std::vector<std::string_view> parent(parts.names.begin(), parts.names.end() - 1);
  return render(parts.root, parent);
}

std::expected<std::string, PathTextError> basename(std::string_view path, std::string_view ext) {
  const auto parts = components(path);
  if (parts.names.empty() || parts.names.back() == ".." || parts.names.back() == ".") {
    return std::unexpected(PathTextError::NoBasename);
  }
  auto name = parts.names.back();
  if (!ext.empty() && name.ends_with(ext)) name.remove_suffix(ext.size());
  return std::string(name);
}

std::expected<std::string, PathTextError> extname(std::string_view path) {
  const auto name = basename(path);
  if (!name) return std::unexpected(PathTextError::NoExtension);
  const auto dot = name->rfind('.');
  // The last dot decides: "a.tar.gz" gives "gz" and "a." gives an empty extension, while
  // ".profile" has none.
  if (dot == std::string::npos || dot == 0) return std::unexpected(PathTextError::NoExtension);
  return name->substr(dot + 1);
}

bool is_absolute(std::string_view path) { return path.starts_with('/'); }

}  // namespace veyra::path

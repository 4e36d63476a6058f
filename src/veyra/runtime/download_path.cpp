#include "veyra/runtime/download_path.hpp"

#include <fmt/format.h>

#include <string>

namespace veyra::runtime {
namespace {

// Control characters: C0, DEL, and C1 (two bytes in UTF-8: 0xC2 0x80-0x9F).
std::string without_controls(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c < 0x20 || c == 0x7F) continue;
    if (c == 0xC2 && i + 1 < name.size()) {
      const auto next = static_cast<unsigned char>(name[i + 1]);
      if (next >= 0x80 && next <= 0x9F) {
        ++i;
        continue;
      }
    }
    out += name[i];
  }
  return out;
}

std::string safe_file_name(std::string_view suggested) {
  const auto slash = suggested.find_last_of("/\\");
  if (slash != std::string_view::npos) suggested.remove_prefix(slash + 1);
  auto name = without_controls(suggested);
  if (name.empty() || name == "." || name == "..") return "download";
  return name;
}

// The first `size` bytes of `text`, not cutting a UTF-8 sequence.
std::string_view prefix_of(std::string_view text, std::size_t size) {
  if (size >= text.size()) return text;
  while (size > 0 && (static_cast<unsigned char>(text[size]) & 0xC0) == 0x80) --size;
  return text.substr(0, size);
}

// stem + suffix + extension, the stem shortened so that the whole fits in
// kMaxDownloadNameBytes; an extension too long to leave room is cut with it.
std::string fitted(std::string_view stem, std::string_view suffix, std::string_view extension) {
  if (stem.size() + suffix.size() + extension.size() <= kMaxDownloadNameBytes) {
    return fmt::format("{}{}{}", stem, suffix, extension);
  }
  // Keep at least a little of the stem before the extension.
  constexpr std::size_t kLeastStem = 16;
  if (suffix.size() + extension.size() + kLeastStem > kMaxDownloadNameBytes) {
    const std::string whole = fmt::format("{}{}", stem, extension);
    return fmt::format("{}{}", prefix_of(whole, kMaxDownloadNameBytes - suffix.size()), suffix);
  }
  return fmt::format("{}{}{}", prefix_of(stem, kMaxDownloadNameBytes - suffix.size() - extension.size()), suffix,
                     extension);
}

}  // namespace

std::filesystem::path propose_download_path(const std::filesystem::path& directory, std::string_view suggested_name,
                                            const std::function<bool(const std::filesystem::path&)>& exists) {
  const auto name = safe_file_name(suggested_name);
  const auto dot = name.find('.');
  const std::string_view stem = std::string_view(name).substr(0, dot);
  const std::string_view extension = dot == std::string::npos ? std::string_view() : std::string_view(name).substr(dot);
  auto path = directory / fitted(stem, {}, extension);
  if (!exists(path)) return path;
  for (std::uint64_t n = 1;; ++n) {
    path = directory / fitted(stem, fmt::format(" ({})", n), extension);
    if (!exists(path)) return path;
  }
}

}  // namespace veyra::runtime

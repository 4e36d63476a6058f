/*
 * Looks up call headers by name and checks their text byte by byte, without the locale.
 * HeaderMap::find walks the entries in order, so among duplicates the first one wins;
 * HeaderMap::text calls find and then drops a value that is_header_text refuses. The caller gets
 * the same nullopt for that as for a missing header, so one that must tell them apart uses find
 * and is_header_text itself.
 */
#include "veyra/ipc/header_map.hpp"

#include <algorithm>
#include <limits>

namespace veyra::ipc {
namespace {

constexpr char lower(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool is_header_text(std::string_view value) noexcept {
  return std::all_of(value.begin(), value.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b == '\t' || (b >= 0x20 && b <= 0x7E);
  });
}

bool is_header_name(std::string_view name) noexcept {
  constexpr std::string_view kSpecials = "!#$%&'*+-.^_`|~";
  return !name.empty() && std::all_of(name.begin(), name.end(), [&](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           kSpecials.find(c) != std::string_view::npos;
  });
}

bool equals_ignoring_case(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::optional<std::uint32_t> parse_u32_decimal(std::string_view text) noexcept {
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    // Tested after each digit, so the 64-bit sum cannot wrap: it is at most 4294967295 before the
    // next step. "4294967296" is refused at its last digit.
    if (value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

const std::string* HeaderMap::find(std::string_view name) const noexcept {
  for (const auto& [key, value] : entries_) {
    if (equals_ignoring_case(key, name)) return &value;
  }
  return nullptr;
}

std::optional<std::string_view> HeaderMap::text(std::string_view name) const noexcept {
  const std::string* value = find(name);
  if (value == nullptr || !is_header_text(*value)) return std::nullopt;
  return std::string_view(*value);
}

}  // namespace veyra::ipc

#pragma once
// The headers of one call, looked up by name without regard to case. On the
// scheme transport they are the engine's request headers as they came; on the
// message transport the page's "options.headers".

#include "veyra/facility/http.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace veyra::ipc {

// Whether a header value may be read as text: every byte a tab or 0x20 to 0x7E.
bool is_header_text(std::string_view value) noexcept;

// Whether `name` is an HTTP token (what a header name is made of).
bool is_header_name(std::string_view name) noexcept;

bool equals_ignoring_case(std::string_view a, std::string_view b) noexcept;

// An unsigned 32-bit decimal: one optional leading "+", then digits only, no overflow.
std::optional<std::uint32_t> parse_u32_decimal(std::string_view text) noexcept;

class HeaderMap {
 public:
  HeaderMap() = default;
  explicit HeaderMap(facility::HttpHeaders entries) : entries_(std::move(entries)) {}

  // The first value under `name` (any case); null when absent.
  const std::string* find(std::string_view name) const noexcept;
  // The value under `name` when present and text.
  std::optional<std::string_view> text(std::string_view name) const noexcept;

  void add(std::string name, std::string value) { entries_.emplace_back(std::move(name), std::move(value)); }
  const facility::HttpHeaders& entries() const noexcept { return entries_; }
  bool empty() const noexcept { return entries_.empty(); }

 private:
  facility::HttpHeaders entries_;
};

}  // namespace veyra::ipc

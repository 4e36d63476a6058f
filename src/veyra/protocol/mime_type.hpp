#pragma once
// The MIME type of an asset: from its extension, or from its leading bytes.

#include <cstdint>
#include <span>
#include <string_view>

namespace veyra {

// any thread. The type the text after the last "." of `path` (the whole path
// when it has none) selects, compared exactly; `fallback` for any other.
std::string_view mime_type_from_extension(std::string_view path, std::string_view fallback);

// any thread. An ".svg" path is typed by its extension; otherwise the body is
// sniffed, and when that finds nothing or "text/plain" the extension decides.
std::string_view mime_type_of(std::span<const std::uint8_t> body, std::string_view path, std::string_view fallback);

}  // namespace veyra

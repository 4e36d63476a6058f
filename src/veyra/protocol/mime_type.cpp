/*
 * Picks a type from a fixed extension table or, ahead of it, from what the sniffer finds in the
 * body. The answer views either static text or the caller's `fallback`, which must outlive it.
 */
#include "veyra/protocol/mime_type.hpp"

#include "veyra/protocol/content_sniffer.hpp"

#include <array>

namespace veyra {

std::string_view mime_type_from_extension(std::string_view path, std::string_view fallback) {
  const auto dot = path.rfind('.');
  // The last dot may lie in a directory: "/v1.2/readme" looks up "2/readme" and gets `fallback`.
  // So does "JS", as case counts.
  const auto extension = dot == std::string_view::npos ? path : path.substr(dot + 1);
  struct Row {
    std::string_view extension;
    std::string_view type;
  };
  static constexpr std::array<Row, 16> kTypes{{
      {"css", "text/css"},
      {"less", "text/css"},
      {"sass", "text/css"},
      {"styl", "text/css"},
      {"csv", "text/csv"},
      {"html", "text/html"},
      {"ico", "image/vnd.microsoft.icon"},
      {"js", "text/javascript"},
      {"mjs", "text/javascript"},
      {"json", "application/json"},
      {"jsonld", "application/ld+json"},
      {"mp4", "video/mp4"},
      {"bin", "application/octet-stream"},
      {"rtf", "application/rtf"},
      {"svg", "image/svg+xml"},
      {"txt", "text/plain"},
  }};
  for (const auto& row : kTypes) {
    if (row.extension == extension) return row.type;
  }
  return fallback;
}

std::string_view mime_type_of(std::span<const std::uint8_t> body, std::string_view path, std::string_view fallback) {
  // Tested before sniffing, as an SVG that opens with an XML declaration would come out as
  // text/xml.
  if (path.ends_with(".svg")) return mime_type_from_extension(path, fallback);
  const auto sniffed = sniff_web_type(body);
  if (!sniffed || *sniffed == "text/plain") return mime_type_from_extension(path, fallback);
  // Content wins over the name: PNG bytes under "a.css" are image/png.
  return *sniffed;
}

}  // namespace veyra

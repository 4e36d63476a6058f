/*
 * Matches a body's first bytes against two sets of openings: exact binary signatures at offset 0,
 * then markup after leading blanks. `starts` compares bytes as they are, while `html_at` folds
 * case and checks the byte that follows. The first match decides, and an empty or unknown body
 * gives nothing.
 */
#include "veyra/protocol/content_sniffer.hpp"

#include <array>

namespace veyra {
namespace {

constexpr std::size_t kSniffLength = 512;

bool is_blank(std::uint8_t c) { return c == 0x09 || c == 0x0a || c == 0x0c || c == 0x0d || c == 0x20; }

std::uint8_t upper(std::uint8_t c) { return c >= 'a' && c <= 'z' ? static_cast<std::uint8_t>(c - 32) : c; }

// An HTML opening, compared without case, that must be followed by a blank or ">".
constexpr std::array<std::string_view, 17> kHtmlOpenings{
    "<!DOCTYPE HTML", "<HTML", "<HEAD", "<SCRIPT", "<IFRAME", "<H1",    "<DIV", "<FONT", "<TABLE",
    "<A",             "<STYLE", "<TITLE", "<B",     "<BODY",   "<BR",   "<P",   "<!--"};

// Only the body is folded, so the openings must be written in upper case. The byte after the
// opening is read too, hence `<=`: an "A" opening followed by a blank matches, while in "article"
// the "r" rules it out.
bool html_at(std::span<const std::uint8_t> body, std::string_view opening) {
  if (body.size() <= opening.size()) return false;
  for (std::size_t i = 0; i < opening.size(); ++i) {
    if (upper(body[i]) != static_cast<std::uint8_t>(opening[i])) return false;
  }
  const std::uint8_t next = body[opening.size()];
  return next == ' ' || next == '>';
}

bool starts(std::span<const std::uint8_t> body, std::string_view signature) {
  if (body.size() < signature.size()) return false;
  for (std::size_t i = 0; i < signature.size(); ++i) {
    if (body[i] != static_cast<std::uint8_t>(signature[i])) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string_view> sniff_web_type(std::span<const std::uint8_t> body) {
  body = body.first(std::min(body.size(), kSniffLength));

  // Binary signatures first: they are exact and begin at the first byte.
  using namespace std::string_view_literals;
  struct Signature {
    std::string_view bytes;
    std::string_view type;
  };
  // The `sv` suffix keeps the length of signatures that hold NUL bytes; made from a plain `const
  // char*`, the icon and wasm ones would be empty and match every body.
  static constexpr std::array<Signature, 10> kSignatures{{
      {"\x89PNG\r\n\x1a\n"sv, "image/png"},
      {"GIF87a"sv, "image/gif"},
      {"GIF89a"sv, "image/gif"},
      {"\xff\xd8\xff"sv, "image/jpeg"},
      {"\x00\x00\x01\x00"sv, "image/x-icon"},
      {"BM"sv, "image/bmp"},
      {"wOFF"sv, "font/woff"},
      {"wOF2"sv, "font/woff2"},
      {"%PDF-"sv, "application/pdf"},
      {"\x00\x61\x73\x6d"sv, "application/wasm"},
  }};
  for (const auto& signature : kSignatures) {
    if (starts(body, signature.bytes)) return signature.type;
  }
  // Bytes 4 to 7 hold the RIFF length and are passed over. 14 is 8 plus the 6 of "WEBPVP", and
  // testing it first keeps `subspan(8)` within the body.
  if (body.size() >= 14 && starts(body, "RIFF") && starts(body.subspan(8), "WEBPVP")) return "image/webp";

  // Text: leading blanks are skipped before the markup openings.
  std::size_t start = 0;
  while (start < body.size() && is_blank(body[start])) ++start;
  const auto text = body.subspan(start);
  for (const auto opening : kHtmlOpenings) {
    if (html_at(text, opening)) return "text/html";
  }
  if (starts(text, "<?xml")) return "text/xml";
  return std::nullopt;
}

}  // namespace veyra

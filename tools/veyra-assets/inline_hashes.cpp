/*
 * Scans a page once from front to back and turns the text of inline scripts and styles into
 * SHA-256 sources for a CSP. At each "<" the scan skips a comment or recognises one of the two tag
 * names, then reads the start tag to learn where the content begins and whether there is a src,
 * and finally looks for the close tag. All steps pass positions in the same string view, with the
 * page's size standing for an end that was not found.
 */
#include "inline_hashes.hpp"

#include <glib.h>

#include <algorithm>
#include <cctype>
#include <optional>

namespace veyra::assets_tool {
namespace {

// `prefix` has to be lower case, as only the text is folded. `at` must not exceed text.size(), or
// the unsigned subtraction wraps.
bool starts_with_nocase(std::string_view text, std::size_t at, std::string_view prefix) {
  if (text.size() - at < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[at + i])) != prefix[i]) return false;
  }
  return true;
}

std::size_t find_nocase(std::string_view text, std::size_t from, std::string_view needle) {
  for (std::size_t i = from; i + needle.size() <= text.size(); ++i) {
    if (starts_with_nocase(text, i, needle)) return i;
  }
  return std::string_view::npos;
}

// Tells whether a tag name stops here; without this test "<scripts>" would pass for a script
// element.
bool ends_name(char c) { return c == '>' || c == '/' || std::isspace(static_cast<unsigned char>(c)) != 0; }

struct StartTag {
  std::size_t end;  // just past its ">"
  bool has_src;
};

// Reads the attributes of a start tag whose name ends at `at`, quotes respected.
StartTag read_start_tag(std::string_view html, std::size_t at) {
  bool has_src = false;
  std::size_t i = at;
  while (i < html.size() && html[i] != '>') {
    if (std::isspace(static_cast<unsigned char>(html[i])) != 0 || html[i] == '/') {
      ++i;
      continue;
    }
    const std::size_t name_start = i;
    while (i < html.size() && html[i] != '=' && html[i] != '>' && !ends_name(html[i])) ++i;
    std::string name(html.substr(name_start, i - name_start));
    std::ranges::transform(name, name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (name == "src") has_src = true;
    while (i < html.size() && std::isspace(static_cast<unsigned char>(html[i])) != 0) ++i;
    // An attribute without a value: the outer loop goes on from here with the next name.
    if (i >= html.size() || html[i] != '=') continue;
    ++i;
    while (i < html.size() && std::isspace(static_cast<unsigned char>(html[i])) != 0) ++i;
    // A quoted value is jumped over whole, so in <script data-a="x>y src"> neither the ">" nor the
    // word src counts. With no closing quote the tag takes the rest of the page.
    if (i < html.size() && (html[i] == '"' || html[i] == '\'')) {
      const auto close = html.find(html[i], i + 1);
      i = close == std::string_view::npos ? html.size() : close + 1;
    } else {
      while (i < html.size() && html[i] != '>' && std::isspace(static_cast<unsigned char>(html[i])) == 0) ++i;
    }
  }
  // `i` is at the ">" or at the end of the page; the minimum keeps the result a valid position in
  // the second case.
  return {std::min(i + 1, html.size()), has_src};
}

}  // namespace

std::string sha256_source(std::string_view text) {
  GChecksum* checksum = g_checksum_new(G_CHECKSUM_SHA256);
  g_checksum_update(checksum, reinterpret_cast<const guchar*>(text.data()), static_cast<gssize>(text.size()));
  guint8 digest[32];
  // Goes in as the buffer's capacity and comes back as the number of bytes written.
  gsize length = sizeof digest;
  g_checksum_get_digest(checksum, digest, &length);
  g_checksum_free(checksum);
  gchar* encoded = g_base64_encode(digest, length);
  std::string source = "'sha256-" + std::string(encoded) + "'";
  g_free(encoded);
  return source;
}

std::vector<InlineHash> inline_hashes(std::string_view html) {
  std::vector<InlineHash> found;
  std::size_t i = 0;
  while ((i = html.find('<', i)) != std::string_view::npos) {
    if (html.substr(i).starts_with("<!--")) {
      const auto end = html.find("-->", i + 4);
      // An unclosed comment swallows the rest of the page, so nothing after it can be an element.
      if (end == std::string_view::npos) break;
      i = end + 3;
      continue;
    }
    std::optional<InlineHash::Kind> kind;
    std::string_view close;
    std::size_t name_end = 0;
    if (starts_with_nocase(html, i, "<script") && i + 7 < html.size() && ends_name(html[i + 7])) {
      kind = InlineHash::Kind::Script;
      close = "</script";
      name_end = i + 7;
    } else if (starts_with_nocase(html, i, "<style") && i + 6 < html.size() && ends_name(html[i + 6])) {
      kind = InlineHash::Kind::Style;
      close = "</style";
      name_end = i + 6;
    }
    if (!kind) {
      ++i;
      continue;
    }
    const auto tag = read_start_tag(html, name_end);
    auto end = find_nocase(html, tag.end, close);
    if (end == std::string_view::npos) end = html.size();
    // A src attribute makes a script external, but has no such effect on a style element.
    if (*kind == InlineHash::Kind::Style || !tag.has_src) {
      found.push_back({*kind, sha256_source(html.substr(tag.end, end - tag.end))});
    }
    // Resumes at the close tag, which matches neither name because of its "/". Content is never
    // scanned, so "<style>" inside a script's text adds no entry.
    i = end;
  }
  return found;
}

}  // namespace veyra::assets_tool

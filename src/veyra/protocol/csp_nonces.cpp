/*
 * Turns a configured policy into a list of directives, rewrites a page's nonce tokens and writes
 * the policy back as text. `process_csp` drives it: the page and the list pass through
 * `replace_csp_nonce` once for scripts and once for styles, and the text is made last, when the
 * sources have been added. Both are changed in place, and the first failing nonce ends the work
 * with its error.
 */
#include "veyra/protocol/csp_nonces.hpp"

#include "veyra/core/entropy.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>

namespace veyra {
namespace {

bool same_name(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return lower(x) == lower(y);
  });
}

// The pointer goes into the vector, so it holds only until a directive is added.
config::CspDirectiveSources* find(CspDirectives& directives, std::string_view name) {
  const auto it = std::ranges::find_if(directives, [&](const auto& entry) { return same_name(entry.first, name); });
  return it == directives.end() ? nullptr : &it->second;
}

void add_first(CspDirectives& directives, std::string_view name, config::CspDirectiveSources sources) {
  if (!find(directives, name)) directives.emplace_back(std::string(name), std::move(sources));
}

std::string_view trim(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\n\f\r";
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// The longest decimal text of a u64: 20 digits, shorter than either token, so
// that the replacement can be made in place.
constexpr std::size_t kMaxDigits = 20;

}  // namespace

std::expected<std::uint64_t, AssetError> random_nonce() {
  std::array<std::byte, 8> bytes{};
  if (!entropy::fill(bytes)) return std::unexpected(AssetError{AssetError::Kind::RandomSourceFailed});
  std::uint64_t value = 0;
  // The cast comes before the shift, since a shift by up to 56 would not fit an int. Bytes 1, 2
  // and six zeros give 1 + 2 * 256 = 513.
  for (std::size_t i = 0; i < bytes.size(); ++i) value |= std::uint64_t(std::to_integer<std::uint8_t>(bytes[i])) << (8 * i);
  return value;
}

CspDirectives csp_directives(const config::Csp& csp) {
  CspDirectives directives;
  if (const auto* map = std::get_if<config::CspDirectiveMap>(&csp.form)) {
    for (const auto& [name, sources] : *map) add_first(directives, name, sources);
    return directives;
  }
  std::string_view text = std::get<config::Csp::Policy>(csp.form).text;
  while (true) {
    const auto end = text.find(';');
    std::string_view part = trim(text.substr(0, end));
    // Only a space separates, so a tab inside a part stays in its word. "img-src 'self' data:"
    // gives the name img-src and two sources; a name alone gives an empty list.
    const auto blank = part.find(' ');
    const auto name = part.substr(0, blank);
    std::vector<std::string> sources;
    if (blank != std::string_view::npos) {
      std::string_view rest = part.substr(blank + 1);
      while (true) {
        const auto next = rest.find(' ');
        sources.emplace_back(rest.substr(0, next));
        if (next == std::string_view::npos) break;
        rest.remove_prefix(next + 1);
      }
    }
    add_first(directives, name, config::CspDirectiveSources::list(std::move(sources)));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return directives;
}

std::string csp_text(const CspDirectives& directives) { return config::directives_text(directives); }

std::expected<void, AssetError> replace_csp_nonce(std::vector<std::uint8_t>& html, std::string_view token,
                                                  CspDirectives& directives, std::string_view directive,
                                                  std::span<const std::string> hashes, const NonceSource& nonces) {
  assert(token.size() >= kMaxDigits);
  std::vector<std::string> added;
  {
    // `text` views the buffer being rewritten. That works because `write` never passes `read`, so
    // the search sees untouched bytes, and the size stays as it is until the end. With a 22-byte
    // token at 100 and the nonce 42, the digits end at 102, reading goes on at 122 and what
    // follows moves down by 20.
    const std::string_view text(reinterpret_cast<const char*>(html.data()), html.size());
    std::size_t read = 0;
    std::size_t write = 0;
    while (true) {
      const auto found = text.find(token, read);
      const auto stop = found == std::string_view::npos ? text.size() : found;
      std::memmove(html.data() + write, html.data() + read, stop - read);
      write += stop - read;
      if (found == std::string_view::npos) break;
      const auto nonce = nonces();
      // Leaves `directives` untouched but `html` partly rewritten at its old length, so a caller
      // must not send the page.
      if (!nonce) return std::unexpected(nonce.error());
      const auto digits = fmt::format_int(*nonce);
      std::memcpy(html.data() + write, digits.data(), digits.size());
      write += digits.size();
      read = found + token.size();
      added.push_back(fmt::format("'nonce-{}'", digits.str()));
    }
    html.resize(write);
  }
  // With nothing to allow, the policy stays as configured, without even 'self' added.
  if (added.empty() && hashes.empty()) return {};
  auto* sources = find(directives, directive);
  // Taken from `emplace_back` itself, as growth may move the older entries.
  if (!sources) sources = &directives.emplace_back(std::string(directive), config::CspDirectiveSources{}).second;
  // Once the directive exists, engines no longer fall back to default-src for it, so 'self' keeps
  // the page's own origin allowed.
  if (!sources->contains("'self'")) sources->extend({std::string_view("'self'")});
  sources->extend(added);
  sources->extend(hashes);
  return {};
}

std::expected<std::optional<std::string>, AssetError> process_csp(std::vector<std::uint8_t>& html,
                                                                 const config::SecurityConfig& security,
                                                                 std::span<const CspHash> hashes,
                                                                 const NonceSource& nonces) {
  if (!security.csp) return std::optional<std::string>();
  auto directives = csp_directives(*security.csp);
  std::vector<std::string> scripts;
  std::vector<std::string> styles;
  for (const auto& hash : hashes) {
    (hash.kind == CspHash::Kind::Script ? scripts : styles).emplace_back(hash.source);
  }
  const auto& modification = security.dangerous_disable_asset_csp_modification;
  // Where modification is off, the page keeps its tokens, the hashes are left out and the
  // configured sources stay as they are.
  if (modification.can_modify("script-src")) {
    if (auto done = replace_csp_nonce(html, kScriptNonceToken, directives, "script-src", scripts, nonces); !done) {
      return std::unexpected(done.error());
    }
  }
  if (modification.can_modify("style-src")) {
    if (auto done = replace_csp_nonce(html, kStyleNonceToken, directives, "style-src", styles, nonces); !done) {
      return std::unexpected(done.error());
    }
  }
  return std::optional<std::string>(csp_text(directives));
}

}  // namespace veyra

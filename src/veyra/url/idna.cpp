#include "veyra/url/idna.hpp"

#include <unicode/uidna.h>

#include <array>
#include <utility>

#include "veyra/url/utf8.hpp"

namespace veyra::url::detail {
namespace {

// Code points whose UTS 46 status changed after the Unicode version of the
// system's ICU (mapped or ignored now, disallowed before). Applied before ICU runs.
constexpr std::array<std::pair<char32_t, char32_t>, 6> newer_mappings = {{
    {0x04C0, 0x04CF},  // CYRILLIC LETTER PALOCHKA -> small palochka
    {0x180E, 0},       // MONGOLIAN VOWEL SEPARATOR: ignored
    {0x1E9E, 0x00DF},  // LATIN CAPITAL LETTER SHARP S -> sharp s
    {0x206B, 0},       // ACTIVATE SYMMETRIC SWAPPING: ignored
    {0x2183, 0x2184},  // ROMAN NUMERAL REVERSED ONE HUNDRED -> small letter
    {0x2F868, 0x36FC}, // CJK COMPATIBILITY IDEOGRAPH-2F868 -> its unified ideograph
}};

// Errors UTS 46 reports that the URL standard's settings switch off.
constexpr std::uint32_t ignored_errors =
    UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG | UIDNA_ERROR_DOMAIN_NAME_TOO_LONG |
    UIDNA_ERROR_LEADING_HYPHEN | UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;

const UIDNA* uts46() {
  static const UIDNA* const instance = [] {
    UErrorCode status = U_ZERO_ERROR;
    const UIDNA* idna = uidna_openUTS46(
        UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_ASCII, &status);
    return U_SUCCESS(status) ? idna : nullptr;
  }();
  return instance;
}

std::string apply_newer_mappings(std::string_view domain) {
  std::string mapped;
  mapped.reserve(domain.size());
  std::size_t i = 0;
  while (i < domain.size()) {
    const std::size_t start = i;
    const char32_t cp = next_code_point(domain, i);
    bool replaced = false;
    for (const auto& [from, to] : newer_mappings) {
      if (cp != from) continue;
      if (to != 0) append_utf8(mapped, to);
      replaced = true;
      break;
    }
    if (!replaced) mapped.append(domain.substr(start, i - start));
  }
  return mapped;
}

}  // namespace

bool domain_to_ascii(std::string_view domain, std::string& out) {
  bool ascii = true;
  for (char c : domain) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      ascii = false;
      break;
    }
  }
  if (ascii) {
    // UTS 46 leaves ASCII domains as they are apart from lowercasing.
    for (char c : domain) out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c);
    return true;
  }
  const UIDNA* idna = uts46();
  if (idna == nullptr) return false;
  const std::string input = apply_newer_mappings(domain);
  if (input.size() > 0x7FFFFFF) return false;
  std::string result(input.size() * 2 + 64, '\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    UErrorCode status = U_ZERO_ERROR;
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    const int32_t length = uidna_nameToASCII_UTF8(
        idna, input.data(), static_cast<int32_t>(input.size()), result.data(),
        static_cast<int32_t>(result.size()), &info, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR && attempt == 0) {
      result.resize(static_cast<std::size_t>(length) + 1);
      continue;
    }
    if (U_FAILURE(status) || (info.errors & ~ignored_errors) != 0) return false;
    out.append(result.data(), static_cast<std::size_t>(length));
    return true;
  }
  return false;
}

}  // namespace veyra::url::detail

/*
 * Decodes, checks and writes UTF-8 one code point at a time. The decoder moves the caller's index
 * itself and reports a bad sequence as U+FFFD, so the validator and the sanitiser compare the
 * index before and after a call to learn which bytes it used. Both must also tell or tolerate a
 * U+FFFD that really stands in the text.
 */
#include "veyra/url/utf8.hpp"

#include <cstdint>
#include <cstring>

namespace veyra::url::detail {

// The lead byte is read without a bounds check, so `i` must be below `text.size()` on entry.
char32_t next_code_point(std::string_view text, std::size_t& i) noexcept {
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  std::size_t needed = 0;
  char32_t cp = 0;
  unsigned char lower = 0x80;
  unsigned char upper = 0xBF;
  // C0 and C1 could start only overlong forms, so they fall through to the replacement branch with
  // stray continuation bytes and F5 to FF.
  if (lead >= 0xC2 && lead <= 0xDF) {
    needed = 1;
    cp = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    needed = 2;
    cp = lead & 0x0Fu;
    // E0 9F BF would spell U+07FF in three bytes instead of two; the next line shuts out the
    // surrogates from U+D800 in the same way.
    if (lead == 0xE0) lower = 0xA0;
    if (lead == 0xED) upper = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    needed = 3;
    cp = lead & 0x07u;
    if (lead == 0xF0) lower = 0x90;
    if (lead == 0xF4) upper = 0x8F;
  } else {
    ++i;
    return replacement_character;
  }
  ++i;
  for (std::size_t k = 0; k < needed; ++k) {
    if (i >= text.size()) return replacement_character;
    const unsigned char next = byte(i);
    // The offending byte is left unread, so E2 82 41 gives U+FFFD and then "A".
    if (next < lower || next > upper) return replacement_character;
    // The narrowed range applies to the second byte alone.
    lower = 0x80;
    upper = 0xBF;
    cp = (cp << 6) | (next & 0x3Fu);
    ++i;
  }
  return cp;
}

bool is_valid_utf8(std::string_view text) noexcept {
  std::size_t i = 0;
  // ASCII runs eight bytes at a time.
  while (i + 8 <= text.size()) {
    std::uint64_t block;
    std::memcpy(&block, text.data() + i, 8);
    // One high bit anywhere ends the fast path, and the loop below rescans this block bytewise.
    if ((block & 0x8080808080808080ULL) != 0) break;
    i += 8;
  }
  while (i < text.size()) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    const std::size_t start = i;
    const char32_t cp = next_code_point(text, i);
    // A real U+FFFD in the text is three bytes long; a replacement is not.
    if (cp == replacement_character && i - start != 3) return false;
    // Length alone is not proof: F0 9F 98 cut off at the end of the text also advances three
    // bytes.
    if (cp == replacement_character &&
        text.substr(start, 3) != std::string_view("\xEF\xBF\xBD", 3)) {
      return false;
    }
  }
  return true;
}

void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

void append_sanitised_utf8(std::string& out, std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t start = i;
    const char32_t cp = next_code_point(text, i);
    if (cp == replacement_character) {
      append_utf8(out, cp);
    } else {
      // Well-formed sequences are copied as they stand, without encoding them again.
      out.append(text.substr(start, i - start));
    }
  }
}

}  // namespace veyra::url::detail

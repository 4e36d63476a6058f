/*
 * Escapes bytes by looking them up in one table per encode set, and turns escapes back into bytes.
 * The tables are built at compile time and indexed by the numeric value of the set. The two public
 * functions at the end add the UTF-8 step: one repairs malformed text after decoding, the other
 * before encoding.
 */
#include "veyra/url/percent_encoding.hpp"

#include <array>

#include "veyra/url/url.hpp"
#include "veyra/url/utf8.hpp"

namespace veyra::url::detail {
namespace {

using Table = std::array<bool, 128>;

// The sets grow along the chain query, path, userinfo, component, and each early return cuts the
// chain off, so the order of the steps decides what a set contains. The other sets branch off and
// return without feeding the later ones.
constexpr Table make_table(EncodeSet set) {
  Table t{};
  for (int c = 0; c < 0x20; ++c) t[static_cast<std::size_t>(c)] = true;
  t[0x7F] = true;
  const auto add = [&t](std::string_view chars) {
    for (char c : chars) t[static_cast<unsigned char>(c)] = true;
  };
  if (set == EncodeSet::c0_control) return t;
  if (set == EncodeSet::uri_component) {
    for (int c = 0x20; c < 0x7F; ++c) {
      const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
      const bool mark = std::string_view("-_.!~*'()").find(static_cast<char>(c)) != std::string_view::npos;
      t[static_cast<std::size_t>(c)] = !alnum && !mark;
    }
    return t;
  }
  if (set == EncodeSet::fragment) {
    add(" \"<>`");
    return t;
  }
  add(" \"#<>");
  if (set == EncodeSet::query) return t;
  if (set == EncodeSet::special_query) {
    add("'");
    return t;
  }
  add("?^`{}");
  if (set == EncodeSet::path) return t;
  add("/:;=@[\\]|");
  if (set == EncodeSet::userinfo) return t;
  add("$%&+,");
  return t;
}

// The order has to match the enumerators of EncodeSet, because the lookups cast the set to an
// index.
constexpr std::array<Table, 8> tables = {
    make_table(EncodeSet::c0_control), make_table(EncodeSet::fragment),
    make_table(EncodeSet::query),      make_table(EncodeSet::special_query),
    make_table(EncodeSet::path),       make_table(EncodeSet::userinfo),
    make_table(EncodeSet::component),  make_table(EncodeSet::uri_component),
};

constexpr char hex_digits[] = "0123456789ABCDEF";

}  // namespace

bool must_encode(unsigned char byte, EncodeSet set) noexcept {
  // The first test also keeps the index within the 128 entries of a table.
  return byte >= 0x80 || tables[static_cast<std::size_t>(set)][byte];
}

void append_percent_encoded(std::string& out, std::string_view bytes, EncodeSet set) {
  const Table& table = tables[static_cast<std::size_t>(set)];
  std::size_t run = 0;  // start of the pending run of bytes copied as they are
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte < 0x80 && !table[byte]) continue;
    // Flushes the unescaped bytes before this one in a single append. With the path set "a b"
    // copies "a", writes "%20" from the nibbles 2 and 0, and leaves "b" for the final append.
    out.append(bytes.substr(run, i - run));
    const char escaped[3] = {'%', hex_digits[byte >> 4], hex_digits[byte & 0xF]};
    out.append(escaped, 3);
    run = i + 1;
  }
  out.append(bytes.substr(run));
}

bool needs_encoding(std::string_view bytes, EncodeSet set) noexcept {
  for (char c : bytes) {
    if (must_encode(static_cast<unsigned char>(c), set)) return true;
  }
  return false;
}

void append_percent_decoded_bytes(std::string& out, std::string_view input) {
  for (std::size_t i = 0; i < input.size(); ++i) {
    // Both digits have to lie inside the input, so a trailing "%4" is copied literally, as is
    // "%zz". "%41" gives 4 * 16 + 1 = 65, the letter A.
    if (input[i] == '%' && i + 2 < input.size()) {
      const int hi = hex_value(input[i + 1]);
      const int lo = hex_value(input[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(input[i]);
  }
}

}  // namespace veyra::url::detail

namespace veyra::url {

std::string percent_decode(std::string_view input) {
  std::string bytes;
  bytes.reserve(input.size());
  detail::append_percent_decoded_bytes(bytes, input);
  // Escapes can produce any byte: "%FF" decodes to 0xFF, which is not UTF-8 and takes the repair
  // path below.
  if (detail::is_valid_utf8(bytes)) return bytes;
  std::string text;
  text.reserve(bytes.size() + 8);
  detail::append_sanitised_utf8(text, bytes);
  return text;
}

std::string encode_uri_component(std::string_view input) {
  std::string out;
  out.reserve(input.size() + input.size() / 2);
  if (detail::is_valid_utf8(input)) {
    detail::append_percent_encoded(out, input, detail::EncodeSet::uri_component);
    return out;
  }
  std::string text;
  detail::append_sanitised_utf8(text, input);
  detail::append_percent_encoded(out, text, detail::EncodeSet::uri_component);
  return out;
}

}  // namespace veyra::url

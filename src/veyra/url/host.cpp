/*
 * Turns the text of a URL's host into its serialised form. append_host sends bracketed input to
 * the IPv6 parser and the rest down the opaque or the domain path; the domain path goes on to the
 * IPv4 parser when the last label looks like a number. Results go straight into the caller's
 * string, so each path either checks before it writes or cuts the string back to its old length on
 * failure.
 */
#include "veyra/url/host.hpp"

#include "veyra/url/idna.hpp"
#include "veyra/url/percent_encoding.hpp"
#include "veyra/url/utf8.hpp"

namespace veyra::url::detail {
namespace {

bool is_ascii_digit(char c) noexcept { return c >= '0' && c <= '9'; }

// IPv4 number parser. Values past 2^32 saturate: every caller rejects them anyway.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view input) {
  if (input.empty()) return std::nullopt;
  unsigned radix = 10;
  // "0x" alone has no digits left and reads as 0, "010" is octal 8, and "08" fails because 8 is no
  // octal digit.
  if (input.size() >= 2 && input[0] == '0' && (input[1] == 'x' || input[1] == 'X')) {
    input.remove_prefix(2);
    radix = 16;
  } else if (input.size() >= 2 && input[0] == '0') {
    input.remove_prefix(1);
    radix = 8;
  }
  std::uint64_t value = 0;
  for (char c : input) {
    int digit = hex_value(c);
    if (digit < 0 || static_cast<unsigned>(digit) >= radix) return std::nullopt;
    value = value * radix + static_cast<unsigned>(digit);
    // Capping at each step keeps long inputs from overflowing 64 bits; 2^33 is still above the
    // largest limit parse_ipv4 allows, 2^32.
    if (value > (std::uint64_t{1} << 33)) value = std::uint64_t{1} << 33;
  }
  return value;
}

bool ends_in_a_number(std::string_view domain) {
  if (domain.empty()) return false;
  if (domain.back() == '.') {
    domain.remove_suffix(1);
    if (domain.empty()) return false;
  }
  const std::size_t dot = domain.rfind('.');
  const std::string_view last = dot == std::string_view::npos ? domain : domain.substr(dot + 1);
  if (last.empty()) return false;
  bool digits = true;
  for (char c : last) digits = digits && is_ascii_digit(c);
  // All-digit labels count even when they do not parse: "1.09" must then fail as an IPv4 address
  // instead of passing as a domain.
  if (digits) return true;
  return parse_ipv4_number(last).has_value();
}

std::optional<HostKind> append_opaque_host(std::string& out, std::string_view input) {
  // Checked in full before the first append, so a failure leaves out untouched.
  for (char c : input) {
    if (is_forbidden_host_code_point(static_cast<unsigned char>(c))) return std::nullopt;
  }
  if (is_valid_utf8(input)) {
    append_percent_encoded(out, input, EncodeSet::c0_control);
  } else {
    std::string text;
    append_sanitised_utf8(text, input);
    append_percent_encoded(out, text, EncodeSet::c0_control);
  }
  return HostKind::opaque;
}

std::optional<HostKind> append_domain(std::string& out, std::string_view input) {
  const std::size_t mark = out.size();
  const auto fail = [&]() -> std::optional<HostKind> {
    out.resize(mark);
    return std::nullopt;
  };
  bool simple = true;  // ASCII without escapes: lowercase it, nothing else to do
  out.append(input);
  for (std::size_t i = mark; i < out.size(); ++i) {
    const auto c = static_cast<unsigned char>(out[i]);
    if (c == '%' || c >= 0x80) {
      simple = false;
      break;
    }
    if (c >= 'A' && c <= 'Z') out[i] = static_cast<char>(c + 32);
  }
  bool mapped = true;
  if (!simple) {
    out.resize(mark);
    std::string decoded;
    // Escapes are decoded before mapping, so the forbidden check below sees what they stood for:
    // "a%2Fb" becomes "a/b" and fails.
    append_percent_decoded_bytes(decoded, input);
    // Malformed UTF-8 turns into U+FFFD, which domain to ASCII always refuses.
    if (!is_valid_utf8(decoded)) return fail();
    mapped = domain_to_ascii(decoded, out);
  }
  if (!mapped || out.size() == mark) return fail();
  const std::string_view ascii = std::string_view(out).substr(mark);
  for (char c : ascii) {
    if (is_forbidden_domain_code_point(static_cast<unsigned char>(c))) return fail();
  }
  if (!ends_in_a_number(ascii)) return HostKind::domain;
  const std::optional<std::uint32_t> address = parse_ipv4(ascii);
  if (!address) return fail();
  out.resize(mark);
  append_ipv4(out, *address);
  return HostKind::ipv4;
}

}  // namespace

constexpr bool forbidden_host(unsigned char c) noexcept {
  switch (c) {
    case 0x00: case '\t': case '\n': case '\r': case ' ': case '#': case '/': case ':':
    case '<': case '>': case '?': case '@': case '[': case '\\': case ']': case '^': case '|':
      return true;
    default:
      return false;
  }
}

bool is_forbidden_host_code_point(unsigned char c) noexcept { return forbidden_host(c); }

bool is_forbidden_domain_code_point(unsigned char c) noexcept {
  // Built at compile time, which needs forbidden_host to stay constexpr.
  static constexpr auto table = [] {
    std::array<bool, 256> t{};
    for (unsigned b = 0; b < 256; ++b) {
      const auto byte = static_cast<unsigned char>(b);
      t[b] = forbidden_host(byte) || byte <= 0x1F || byte == '%' || byte == 0x7F;
    }
    return t;
  }();
  return table[c];
}

std::optional<std::uint32_t> parse_ipv4(std::string_view input) {
  if (!input.empty() && input.back() == '.') input.remove_suffix(1);
  std::uint64_t numbers[4] = {};
  std::size_t count = 0;
  while (true) {
    const std::size_t dot = input.find('.');
    const std::string_view part = input.substr(0, dot);
    // Tested before the store below, so a fifth part cannot write past the end of numbers.
    if (count == 4) return std::nullopt;
    const std::optional<std::uint64_t> number = parse_ipv4_number(part);
    if (!number) return std::nullopt;
    numbers[count++] = *number;
    if (dot == std::string_view::npos) break;
    input.remove_prefix(dot + 1);
  }
  for (std::size_t i = 0; i + 1 < count; ++i) {
    if (numbers[i] > 255) return std::nullopt;
  }
  const std::uint64_t last = numbers[count - 1];
  // The last part fills the bytes the others leave: with two parts it must stay below 2^24.
  // "127.1" becomes (127 << 24) + 1, which is 127.0.0.1.
  if (last >= (std::uint64_t{1} << (8 * (5 - count)))) return std::nullopt;
  std::uint64_t address = last;
  for (std::size_t i = 0; i + 1 < count; ++i) address += numbers[i] << (8 * (3 - i));
  return static_cast<std::uint32_t>(address);
}

void append_ipv4(std::string& out, std::uint32_t address) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    const unsigned octet = (address >> shift) & 0xFF;
    if (octet >= 100) out.push_back(static_cast<char>('0' + octet / 100));
    if (octet >= 10) out.push_back(static_cast<char>('0' + octet / 10 % 10));
    out.push_back(static_cast<char>('0' + octet % 10));
    if (shift != 0) out.push_back('.');
  }
}

// piece is the next slot to fill, and compress the slot that follows a "::", if there was one.
// Pieces after the "::" are stored right behind it at first and moved to the end last. Empty input
// fails, as it fills no slot.
std::optional<Ipv6Address> parse_ipv6(std::string_view input) {
  Ipv6Address address{};
  std::size_t piece = 0;
  std::optional<std::size_t> compress;
  std::size_t p = 0;
  const auto at = [&](std::size_t i) -> char { return i < input.size() ? input[i] : '\0'; };
  const bool eof = input.empty();
  if (!eof && at(0) == ':') {
    if (at(1) != ':') return std::nullopt;
    p += 2;
    ++piece;
    compress = piece;
  }
  while (p < input.size()) {
    if (piece == 8) return std::nullopt;
    // The piece before has consumed its own ':', so another one here makes a "::", and a second
    // "::" is refused.
    if (input[p] == ':') {
      if (compress) return std::nullopt;
      ++p;
      ++piece;
      compress = piece;
      continue;
    }
    unsigned value = 0;
    std::size_t length = 0;
    while (length < 4 && p < input.size() && hex_value(input[p]) >= 0) {
      value = value * 0x10 + static_cast<unsigned>(hex_value(input[p]));
      ++p;
      ++length;
    }
    if (p < input.size() && input[p] == '.') {
      if (length == 0) return std::nullopt;
      // The digits read as hexadecimal were really the first decimal number, so p goes back to
      // read them again. Four numbers fill two slots, hence the limit of 6.
      p -= length;
      if (piece > 6) return std::nullopt;
      std::size_t numbers_seen = 0;
      while (p < input.size()) {
        int ipv4_piece = -1;
        if (numbers_seen > 0) {
          if (input[p] == '.' && numbers_seen < 4) {
            ++p;
          } else {
            return std::nullopt;
          }
        }
        if (p >= input.size() || !is_ascii_digit(input[p])) return std::nullopt;
        while (p < input.size() && is_ascii_digit(input[p])) {
          const int number = input[p] - '0';
          // -1 means no digit yet; a 0 followed by another digit is a leading zero, which is
          // refused.
          if (ipv4_piece == -1) {
            ipv4_piece = number;
          } else if (ipv4_piece == 0) {
            return std::nullopt;
          } else {
            ipv4_piece = ipv4_piece * 10 + number;
          }
          if (ipv4_piece > 255) return std::nullopt;
          ++p;
        }
        // Two numbers share a slot: 192 and then 168 give 192 * 0x100 + 168 = 0xC0A8.
        address[piece] = static_cast<std::uint16_t>(address[piece] * 0x100 + ipv4_piece);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++piece;
      }
      if (numbers_seen != 4) return std::nullopt;
      break;
    }
    if (p < input.size() && input[p] == ':') {
      ++p;
      // A single ':' at the end, as in "1:", fails; "1::" goes round again to the "::" branch.
      if (p >= input.size()) return std::nullopt;
    } else if (p < input.size()) {
      return std::nullopt;
    }
    address[piece] = static_cast<std::uint16_t>(value);
    ++piece;
  }
  if (compress) {
    // "1::2" has put 1 in slot 0 and 2 in slot 2, with compress 2 and piece 3: one swap exchanges
    // slots 7 and 2 and leaves the zeros between.
    std::size_t swaps = piece - *compress;
    piece = 7;
    while (piece != 0 && swaps > 0) {
      std::swap(address[piece], address[*compress + swaps - 1]);
      --piece;
      --swaps;
    }
  } else if (piece != 8) {
    return std::nullopt;
  }
  return address;
}

void append_ipv6(std::string& out, const Ipv6Address& address) {
  // The first longest run of two or more zero pieces is compressed.
  std::size_t best_start = 8;
  // Starting at 1 keeps a single zero piece written out; best_start stays 8, which no index
  // reaches, when nothing is compressed.
  std::size_t best_length = 1;
  for (std::size_t i = 0; i < 8;) {
    if (address[i] != 0) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < 8 && address[j] == 0) ++j;
    if (j - i > best_length) {
      best_start = i;
      best_length = j - i;
    }
    i = j;
  }
  constexpr char digits[] = "0123456789abcdef";
  bool ignore0 = false;
  for (std::size_t i = 0; i < 8; ++i) {
    if (ignore0 && address[i] == 0) continue;
    ignore0 = false;
    if (i == best_start) {
      // A piece before the run has already written its ':', so one more completes the "::"; at the
      // start both are needed.
      out.append(i == 0 ? "::" : ":");
      ignore0 = true;
      continue;
    }
    const unsigned value = address[i];
    bool started = false;
    for (int shift = 12; shift >= 0; shift -= 4) {
      const unsigned nibble = (value >> shift) & 0xF;
      // Leading zeros are dropped, but the last digit is kept so that 0 prints as "0".
      if (nibble == 0 && !started && shift != 0) continue;
      started = true;
      out.push_back(digits[nibble]);
    }
    if (i != 7) out.push_back(':');
  }
}

std::optional<HostKind> append_host(std::string& out, std::string_view input, bool is_opaque) {
  // The bracket is tested before is_opaque, so IPv6 is read the same way for both values, and out
  // is written once the parse has succeeded.
  if (!input.empty() && input.front() == '[') {
    if (input.size() < 2 || input.back() != ']') return std::nullopt;
    const std::optional<Ipv6Address> address = parse_ipv6(input.substr(1, input.size() - 2));
    if (!address) return std::nullopt;
    out.push_back('[');
    append_ipv6(out, *address);
    out.push_back(']');
    return HostKind::ipv6;
  }
  if (is_opaque) return append_opaque_host(out, input);
  return append_domain(out, input);
}

}  // namespace veyra::url::detail

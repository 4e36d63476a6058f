#include "veyra/config/absolute_url.hpp"

namespace veyra::config {

namespace {

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_c0_or_space(char c) { return static_cast<unsigned char>(c) <= 0x20; }
char to_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = to_lower(c);
  return out;
}

std::string_view trim_c0_and_space(std::string_view text) {
  while (!text.empty() && is_c0_or_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_c0_or_space(text.back())) text.remove_suffix(1);
  return text;
}

// A host may not be empty nor hold blanks, controls or the delimiters that
// the URL standard forbids in hosts.
bool is_valid_host(std::string_view host) {
  if (host.empty()) return false;
  for (const char c : host) {
    if (is_c0_or_space(c) || c == 0x7f) return false;
    switch (c) {
      case '<': case '>': case '\\': case '^': case '|': case '%':
        return false;
      default:
        break;
    }
  }
  return true;
}

// "//" authority path: lower-cases the host, answers nothing when the host is
// missing or malformed.
std::optional<std::string> special_rest(std::string_view rest) {
  if (!rest.starts_with("//")) return std::nullopt;
  rest.remove_prefix(2);
  const std::size_t end = rest.find_first_of("/?#");
  const std::string_view authority = rest.substr(0, end);
  const std::string_view tail = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
  const std::size_t at = authority.rfind('@');
  const std::string_view userinfo = at == std::string_view::npos ? std::string_view{} : authority.substr(0, at + 1);
  std::string_view host_port = at == std::string_view::npos ? authority : authority.substr(at + 1);
  std::string_view host = host_port;
  std::string_view port;
  if (!host_port.starts_with('[')) {
    if (const std::size_t colon = host_port.rfind(':'); colon != std::string_view::npos) {
      host = host_port.substr(0, colon);
      port = host_port.substr(colon);
    }
  }
  if (!is_valid_host(host)) return std::nullopt;
  for (std::size_t i = 1; i < port.size(); ++i) {
    if (!is_digit(port[i])) return std::nullopt;
  }
  std::string out = "//";
  out += userinfo;
  out += lowered(host);
  out += port;
  out += tail.empty() || tail.front() != '/' ? "/" : "";
  out += tail;
  return out;
}

}  // namespace

std::optional<AbsoluteUrl> parse_absolute_url(std::string_view text) {
  text = trim_c0_and_space(text);
  if (text.empty() || !is_alpha(text.front())) return std::nullopt;
  std::size_t i = 1;
  while (i < text.size() && (is_alpha(text[i]) || is_digit(text[i]) || text[i] == '+' || text[i] == '-' || text[i] == '.')) {
    ++i;
  }
  if (i == text.size() || text[i] != ':') return std::nullopt;

  AbsoluteUrl url{lowered(text.substr(0, i)), {}};
  const std::string_view rest = text.substr(i + 1);
  if (url.scheme == "http" || url.scheme == "https") {
    auto normalised = special_rest(rest);
    if (!normalised) return std::nullopt;
    url.href = url.scheme + ":" + *normalised;
  } else {
    url.href = url.scheme + ":" + std::string(rest);
  }
  return url;
}

}  // namespace veyra::config

#pragma once
// URLPattern: matching URLs against patterns of named groups, wildcards and
// regular expressions, one pattern per URL component.
// Thread-safety: a constructed UrlPattern is immutable; test() and exec() may
// run on any thread at once.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "veyra/url/url_errors.hpp"

namespace veyra::url {

// Component values of a pattern or of an input to match; unset members are "not given".
struct UrlPatternInit {
  std::optional<std::string> protocol;
  std::optional<std::string> username;
  std::optional<std::string> password;
  std::optional<std::string> hostname;
  std::optional<std::string> port;
  std::optional<std::string> pathname;
  std::optional<std::string> search;
  std::optional<std::string> hash;
  std::optional<std::string> base_url;
};

// The init's members by the key that names them in a URLPatternInit dictionary
// ("baseURL" for base_url), in dictionary order.
struct UrlPatternInitField {
  std::string_view key;
  std::optional<std::string> UrlPatternInit::*member;
};
inline constexpr UrlPatternInitField kUrlPatternInitFields[] = {
    {"protocol", &UrlPatternInit::protocol}, {"username", &UrlPatternInit::username},
    {"password", &UrlPatternInit::password}, {"hostname", &UrlPatternInit::hostname},
    {"port", &UrlPatternInit::port},         {"pathname", &UrlPatternInit::pathname},
    {"search", &UrlPatternInit::search},     {"hash", &UrlPatternInit::hash},
    {"baseURL", &UrlPatternInit::base_url},
};

struct UrlPatternOptions {
  bool ignore_case = false;
};

struct UrlPatternComponentResult {
  std::string input;
  // Group name -> captured text; nullopt when the group did not take part.
  std::vector<std::pair<std::string, std::optional<std::string>>> groups;
};

struct UrlPatternResult {
  UrlPatternComponentResult protocol, username, password, hostname, port, pathname, search, hash;
};

namespace detail {
struct CompiledPattern;
}

class UrlPattern {
 public:
  // From a pattern string such as "https://*.example.com/:path*", relative to
  // base_url when given. nullopt on failure, with *error set when error is given.
  static std::optional<UrlPattern> create(std::string_view pattern,
                                          std::optional<std::string_view> base_url = std::nullopt,
                                          UrlPatternOptions options = {},
                                          PatternError* error = nullptr);
  static std::optional<UrlPattern> create(const UrlPatternInit& init, UrlPatternOptions options = {},
                                          PatternError* error = nullptr);

  // Match a URL string (relative to base_url when given) or component values.
  // Inputs that do not parse do not match. For an init with a base_url, *error
  // is set to base_url_with_init.
  bool test(std::string_view input, std::optional<std::string_view> base_url = std::nullopt) const;
  bool test(const UrlPatternInit& input, std::optional<std::string_view> base_url = std::nullopt,
            PatternError* error = nullptr) const;
  std::optional<UrlPatternResult> exec(std::string_view input,
                                       std::optional<std::string_view> base_url = std::nullopt) const;
  std::optional<UrlPatternResult> exec(const UrlPatternInit& input,
                                       std::optional<std::string_view> base_url = std::nullopt,
                                       PatternError* error = nullptr) const;

  // The normalised pattern string of each component.
  std::string_view protocol() const noexcept;
  std::string_view username() const noexcept;
  std::string_view password() const noexcept;
  std::string_view hostname() const noexcept;
  std::string_view port() const noexcept;
  std::string_view pathname() const noexcept;
  std::string_view search() const noexcept;
  std::string_view hash() const noexcept;
  bool has_regexp_groups() const noexcept;

 private:
  explicit UrlPattern(std::shared_ptr<const detail::CompiledPattern> compiled) : compiled_(std::move(compiled)) {}
  std::shared_ptr<const detail::CompiledPattern> compiled_;
};

}  // namespace veyra::url

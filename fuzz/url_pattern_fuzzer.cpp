// Compiles arbitrary URL patterns and matches them against arbitrary inputs;
// also drives the label glob matcher with the same bytes.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "veyra/url/glob.hpp"
#include "veyra/url/url_pattern.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // Input: "<pattern>\n<url to match>", with an optional third line as base URL.
  const std::size_t first = text.find('\n');
  const std::string_view pattern = text.substr(0, first);
  const std::string_view rest = first == std::string_view::npos ? std::string_view() : text.substr(first + 1);
  const std::size_t second = rest.find('\n');
  const std::string_view input = rest.substr(0, second);
  const std::optional<std::string_view> base =
      second == std::string_view::npos ? std::nullopt : std::optional<std::string_view>(rest.substr(second + 1));

  std::optional<veyra::url::UrlPattern> compiled = veyra::url::UrlPattern::create(pattern, base);
  if (!compiled) compiled = veyra::url::UrlPattern::create(pattern, std::string_view("https://example.com/"));
  if (compiled) {
    const bool matched = compiled->test(input, base);
    const auto result = compiled->exec(input, base);
    if (matched != result.has_value()) __builtin_trap();
    veyra::url::UrlPatternInit init;
    init.pathname = std::string(input);
    init.hostname = std::string(pattern.substr(0, 16));
    (void)compiled->test(init);
  }
  veyra::url::UrlPatternInit as_init;
  as_init.pathname = std::string(pattern);
  as_init.search = std::string(input);
  (void)veyra::url::UrlPattern::create(as_init);
  (void)veyra::url::glob_match(pattern, input);
  return 0;
}

/*
 * Compiles URL patterns into one regular expression per URL component and matches URLs or
 * component sets against them. Both create() overloads reduce their input to an Init, which
 * compile() normalises, fills with wildcards and turns into a shared, immutable CompiledPattern.
 * Matching takes the reverse route: input_values() breaks the input into eight strings, and
 * match() runs each through the regex at the same index. Pattern errors travel as PatternFailure
 * exceptions and are caught in create(), which turns them into nullopt and an error code.
 */
#include "veyra/url/url_pattern.hpp"

#include "veyra/url/pattern_canonical.hpp"
#include "veyra/url/pattern_component.hpp"
#include "veyra/url/url.hpp"
#include "veyra/url/url_parser.hpp"

namespace veyra::url {
namespace detail {

// Longest pattern or input accepted; longer ones are refused, not truncated.
constexpr std::size_t max_pattern_length = 64 * 1024;

// The index order is protocol, username, password, hostname, port, pathname, search, hash.
// compile(), both input_values() overloads, the slots in match() and the accessors at the end all
// rely on it, so a change of order must reach every one of them.
struct CompiledPattern {
  std::array<CompiledComponent, component_count> components;
  const CompiledComponent& operator[](Component c) const { return components[static_cast<std::size_t>(c)]; }
};

// The parsed parts feed both outputs, the regex used for matching and the normalised string the
// accessors return, so the two describe the same pattern. A regex that does not compile throws
// PatternFailure, which create() reports as invalid_regexp.
CompiledComponent compile_component(std::string_view input, EncodingCallback encode, const ComponentOptions& options) {
  const std::vector<Part> parts = parse_pattern_string(input, options, encode);
  GeneratedRegexp generated = generate_regexp(parts, options);
  std::optional<Regex> regex = Regex::compile(generated.source, options.ignore_case);
  if (!regex) throw PatternFailure{PatternError::invalid_regexp};
  CompiledComponent component;
  component.pattern = generate_pattern_string(parts, options);
  component.regex = std::move(*regex);
  component.names = std::move(generated.names);
  // One custom regexp part is enough to set the flag for the whole component.
  for (const Part& part : parts) component.has_regexp_groups |= part.type == PartType::regexp;
  return component;
}

// Tries the compiled regex on each special scheme instead of comparing text, so a protocol pattern
// that can match several schemes counts too: "http{s}?" matches "http", and "*" matches "ftp" at
// once.
bool matches_special_scheme(const CompiledComponent& protocol) {
  for (std::string_view scheme : {"ftp", "file", "http", "https", "ws", "wss"}) {
    if (protocol.regex.match(scheme, nullptr)) return true;
  }
  return false;
}

namespace {

// The bracket may come first, or second after a group opening or an escape: "[::1]", "{[::1]}" and
// "\\[" all qualify. The size check keeps input[1] in range, so a lone "[" is not taken as IPv6.
bool is_ipv6_hostname_pattern(std::string_view input) {
  if (input.size() < 2) return false;
  return input[0] == '[' || ((input[0] == '{' || input[0] == '\\') && input[1] == '[');
}

std::shared_ptr<const CompiledPattern> compile(const Init& init, UrlPatternOptions options) {
  using C = Component;
  // The empty defaults leave components the pattern does not mention unset, and the loop below
  // turns those into "*", which matches anything. After that loop every value can be dereferenced.
  Init processed = process_init(init, InitType::pattern, Init{});
  for (auto& value : processed.values) {
    if (!value) value = "*";
  }
  if (is_special_scheme(*processed[C::protocol]) &&
      *processed[C::port] == std::to_string(default_port(scheme_kind_of(*processed[C::protocol])))) {
    processed[C::port] = "";
  }
  auto pattern = std::make_shared<CompiledPattern>();
  auto& out = pattern->components;
  out[0] = compile_component(*processed[C::protocol], canonicalize_protocol, default_options);
  out[1] = compile_component(*processed[C::username], canonicalize_username, default_options);
  out[2] = compile_component(*processed[C::password], canonicalize_password, default_options);
  const std::string& hostname = *processed[C::hostname];
  out[3] = compile_component(hostname,
                             is_ipv6_hostname_pattern(hostname) ? canonicalize_ipv6_hostname : canonicalize_hostname,
                             hostname_options);
  out[4] = compile_component(*processed[C::port], canonicalize_port, default_options);
  // The caller's ignore_case reaches only pathname, search and hash; the components above are
  // compiled without it.
  ComponentOptions compile_options = default_options;
  compile_options.ignore_case = options.ignore_case;
  // Needs out[0], so the protocol has to be compiled before the pathname. A protocol that can
  // match a special scheme gets path-style options and encoding; any other has its pathname
  // treated as opaque.
  if (matches_special_scheme(out[0])) {
    ComponentOptions path_options = pathname_options;
    path_options.ignore_case = options.ignore_case;
    out[5] = compile_component(*processed[C::pathname], canonicalize_pathname, path_options);
  } else {
    out[5] = compile_component(*processed[C::pathname], canonicalize_opaque_pathname, compile_options);
  }
  out[6] = compile_component(*processed[C::search], canonicalize_search, compile_options);
  out[7] = compile_component(*processed[C::hash], canonicalize_hash, compile_options);
  return pattern;
}

// Sums all components and the base URL, so the limit applies to an init as a whole and not to each
// member.
std::size_t total_length(const Init& init) {
  std::size_t length = init.base_url ? init.base_url->size() : 0;
  for (const auto& value : init.values) length += value ? value->size() : 0;
  return length;
}

// The component values of an input to match; nullopt when it does not parse.
std::optional<std::array<std::string, component_count>> input_values(std::string_view input,
                                                                      std::optional<std::string_view> base_url) {
  std::optional<Url> base;
  if (base_url) {
    base = Url::parse(*base_url);
    if (!base) return std::nullopt;
  }
  // base outlives this call, so the pointer into it stays valid while the input is parsed.
  const std::optional<Url> url = Url::parse(input, base ? &*base : nullptr);
  if (!url) return std::nullopt;
  // A missing query or fragment becomes "", so it matches exactly as an empty one does.
  return std::array<std::string, component_count>{
      std::string(url->scheme()),   std::string(url->username()), std::string(url->password()),
      std::string(url->hostname()), std::string(url->port()),     std::string(url->pathname()),
      std::string(url->query().value_or("")), std::string(url->fragment().value_or(""))};
}

// An init that cannot be processed gives nullopt, which match() treats as no match and not as an
// error.
std::optional<std::array<std::string, component_count>> input_values(const Init& init) {
  Init defaults;
  // Components missing from an input count as empty, whereas those missing from a pattern become
  // wildcards in compile(). The loop below dereferences every processed value, so none may stay
  // unset.
  for (auto& value : defaults.values) value = "";
  try {
    Init processed = process_init(init, InitType::url, defaults);
    std::array<std::string, component_count> values;
    for (std::size_t i = 0; i < component_count; ++i) values[i] = std::move(*processed.values[i]);
    return values;
  } catch (const PatternFailure&) {
    return std::nullopt;
  }
}

// All eight components must match, and the first that fails ends the search. Without want_result
// no captures are collected and the returned result stays blank; only its presence carries the
// answer.
std::optional<UrlPatternResult> match(const CompiledPattern& pattern,
                                      const std::optional<std::array<std::string, component_count>>& values,
                                      bool want_result) {
  if (!values) return std::nullopt;
  UrlPatternResult result;
  UrlPatternComponentResult* slots[component_count] = {&result.protocol, &result.username, &result.password,
                                                       &result.hostname, &result.port,     &result.pathname,
                                                       &result.search,   &result.hash};
  std::vector<std::optional<std::string>> groups;
  for (std::size_t i = 0; i < component_count; ++i) {
    const CompiledComponent& component = pattern.components[i];
    if (!component.regex.match((*values)[i], want_result ? &groups : nullptr)) return std::nullopt;
    if (!want_result) continue;
    slots[i]->input = (*values)[i];
    for (std::size_t g = 0; g < component.names.size(); ++g) {
      // Names and captures pair up by index. A name with no capture at its index is still listed,
      // with nullopt, so each result holds every group name of the component.
      slots[i]->groups.emplace_back(component.names[g], g < groups.size() ? groups[g] : std::nullopt);
    }
  }
  return result;
}

}  // namespace
}  // namespace detail

std::optional<UrlPattern> UrlPattern::create(std::string_view pattern, std::optional<std::string_view> base_url,
                                             UrlPatternOptions options, PatternError* error) {
  try {
    // Checked before any parsing, so an overlong pattern costs no work. Throwing inside the try
    // sends it through the same error path as failures from deeper calls.
    if (pattern.size() > detail::max_pattern_length) throw detail::PatternFailure{PatternError::pattern_too_long};
    detail::Init init = detail::parse_constructor_string(pattern);
    // A pattern string without a protocol, such as "/books/:id", has nothing to be resolved
    // against unless a base URL is given.
    if (!base_url && !init.has(detail::Component::protocol)) {
      throw detail::PatternFailure{PatternError::relative_without_base};
    }
    if (base_url) init.base_url = std::string(*base_url);
    return UrlPattern(detail::compile(init, options));
  } catch (const detail::PatternFailure& failure) {
    // *error is written only on failure; on success it keeps whatever the caller had in it.
    if (error != nullptr) *error = failure.error;
    return std::nullopt;
  }
}

// Unlike the string overload, this one accepts an init with neither protocol nor base URL: the
// missing protocol simply becomes a wildcard.
std::optional<UrlPattern> UrlPattern::create(const UrlPatternInit& init, UrlPatternOptions options,
                                             PatternError* error) {
  try {
    const detail::Init internal = detail::to_init(init);
    if (detail::total_length(internal) > detail::max_pattern_length) {
      throw detail::PatternFailure{PatternError::pattern_too_long};
    }
    return UrlPattern(detail::compile(internal, options));
  } catch (const detail::PatternFailure& failure) {
    if (error != nullptr) *error = failure.error;
    return std::nullopt;
  }
}

bool UrlPattern::test(std::string_view input, std::optional<std::string_view> base_url) const {
  return detail::match(*compiled_, detail::input_values(input, base_url), false).has_value();
}

// Goes through exec() so that the base_url check lives in one place, at the price of building a
// result that is then dropped.
bool UrlPattern::test(const UrlPatternInit& input, std::optional<std::string_view> base_url,
                      PatternError* error) const {
  return exec(input, base_url, error).has_value();
}

std::optional<UrlPatternResult> UrlPattern::exec(std::string_view input,
                                                 std::optional<std::string_view> base_url) const {
  return detail::match(*compiled_, detail::input_values(input, base_url), true);
}

std::optional<UrlPatternResult> UrlPattern::exec(const UrlPatternInit& input, std::optional<std::string_view> base_url,
                                                 PatternError* error) const {
  // An init has its own base_url member, so a separate one is refused before any matching. A plain
  // mismatch also returns nullopt but leaves *error untouched, so a caller who needs to tell them
  // apart must set *error beforehand.
  if (base_url) {
    if (error != nullptr) *error = PatternError::base_url_with_init;
    return std::nullopt;
  }
  return detail::match(*compiled_, detail::input_values(detail::to_init(input)), true);
}

// The accessors return views into the shared CompiledPattern, valid only while a UrlPattern that
// shares it is alive.
std::string_view UrlPattern::protocol() const noexcept { return compiled_->components[0].pattern; }
std::string_view UrlPattern::username() const noexcept { return compiled_->components[1].pattern; }
std::string_view UrlPattern::password() const noexcept { return compiled_->components[2].pattern; }
std::string_view UrlPattern::hostname() const noexcept { return compiled_->components[3].pattern; }
std::string_view UrlPattern::port() const noexcept { return compiled_->components[4].pattern; }
std::string_view UrlPattern::pathname() const noexcept { return compiled_->components[5].pattern; }
std::string_view UrlPattern::search() const noexcept { return compiled_->components[6].pattern; }
std::string_view UrlPattern::hash() const noexcept { return compiled_->components[7].pattern; }

bool UrlPattern::has_regexp_groups() const noexcept {
  for (const auto& component : compiled_->components) {
    if (component.has_regexp_groups) return true;
  }
  return false;
}

}  // namespace veyra::url

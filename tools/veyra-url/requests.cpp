/*
 * Answers URL, URL pattern and glob requests given as JSON lines. A line first has its lone
 * surrogates replaced, then is parsed, and the mode picks the function that reads the members and
 * builds the answer. Those functions throw Failure for a malformed request, and `answer` turns it
 * into an error object; a URL that does not parse is a normal result instead. String members are
 * passed around as views into the parsed request, which lives in `answer` until the call ends.
 */
#include "requests.hpp"

#include <boost/json.hpp>

#include <optional>
#include <variant>

#include "lone_surrogates.hpp"
#include "tool_errors.hpp"
#include "veyra/url/glob.hpp"
#include "veyra/url/url.hpp"
#include "veyra/url/url_pattern.hpp"

namespace veyra::url_tool {
namespace {

// Carries an error from any depth of the reading functions up to `answer`. It holds only a view,
// so the text must outlive the unwinding, as the literals from to_text do.
struct Failure {
  std::string_view text;
};

std::string error_line(std::string_view text) {
  boost::json::object out;
  out["error"] = text;
  return boost::json::serialize(out);
}

// Treats an explicit null like an absent member. Required members are looked up with if_contains
// instead, so that null there counts as a wrong type.
const boost::json::value* member(const boost::json::object& object, std::string_view key) {
  const boost::json::value* v = object.if_contains(key);
  return v != nullptr && !v->is_null() ? v : nullptr;
}

// `error` is the one to report when the member is present but neither a string nor null. The view
// returned points into `object`.
std::optional<std::string_view> optional_string(const boost::json::object& object, std::string_view key,
                                                ToolError error) {
  const boost::json::value* v = member(object, key);
  if (v == nullptr) return std::nullopt;
  if (!v->is_string()) throw Failure{to_text(error)};
  return std::string_view(v->as_string());
}

std::string parse_answer(const boost::json::object& request) {
  const boost::json::value* input = request.if_contains("input");
  if (input == nullptr) throw Failure{to_text(ToolError::missing_input)};
  if (!input->is_string()) throw Failure{to_text(ToolError::input_not_string)};
  const std::optional<std::string_view> base_text = optional_string(request, "base", ToolError::base_not_string);
  boost::json::object out;
  std::optional<url::Url> base;
  if (base_text) base = url::Url::parse(*base_text);
  std::optional<url::Url> parsed;
  if (!base_text || base) parsed = url::Url::parse(std::string_view(input->as_string()), base ? &*base : nullptr);
  if (!parsed) {
    out["failure"] = true;
    return boost::json::serialize(out);
  }
  out["href"] = parsed->href();
  out["origin"] = parsed->origin();
  out["protocol"] = parsed->protocol();
  out["username"] = parsed->username();
  out["password"] = parsed->password();
  out["host"] = parsed->host();
  out["hostname"] = parsed->hostname();
  out["port"] = parsed->port();
  out["pathname"] = parsed->pathname();
  out["search"] = parsed->search();
  out["hash"] = parsed->hash();
  return boost::json::serialize(out);
}

url::UrlPatternInit init_from(const boost::json::object& object) {
  url::UrlPatternInit init;
  const auto get = [&object](std::string_view key) -> std::optional<std::string> {
    const std::optional<std::string_view> v = optional_string(object, key, ToolError::component_not_string);
    return v ? std::optional<std::string>(std::string(*v)) : std::nullopt;
  };
  // The table pairs each JSON key with a pointer to the matching member of the init, so this loop
  // needs no list of components. Absent or null keys leave their component unset.
  for (const auto& field : url::kUrlPatternInitFields) init.*field.member = get(field.key);
  return init;
}

using PatternInput = std::variant<std::string_view, url::UrlPatternInit>;

// Serves both "pattern" and "input"; the key only decides which error a missing member gives. A
// string stays a view into the request, while an object's components are copied.
PatternInput pattern_input(const boost::json::object& request, std::string_view key) {
  const boost::json::value* v = request.if_contains(key);
  if (v == nullptr) throw Failure{to_text(key == "pattern" ? ToolError::pattern_missing : ToolError::missing_input)};
  if (v->is_string()) return std::string_view(v->as_string());
  if (v->is_object()) return init_from(v->as_object());
  throw Failure{to_text(ToolError::pattern_wrong_type)};
}

std::string pattern_answer(const boost::json::object& request) {
  // The order of these reads decides which error is reported when several members are wrong:
  // pattern, input, baseURL, inputBaseURL, then options.
  const PatternInput pattern = pattern_input(request, "pattern");
  const PatternInput input = pattern_input(request, "input");
  const std::optional<std::string_view> base = optional_string(request, "baseURL", ToolError::component_not_string);
  const std::optional<std::string_view> input_base =
      optional_string(request, "inputBaseURL", ToolError::component_not_string);
  url::UrlPatternOptions options;
  if (const boost::json::value* v = member(request, "options")) {
    const boost::json::value* ignore = v->is_object() ? v->as_object().if_contains("ignoreCase") : nullptr;
    // Null "options" was already taken as absent, but a null "ignoreCase" is refused, because it
    // is present and not a boolean.
    if (!v->is_object() || (ignore != nullptr && !ignore->is_bool())) throw Failure{to_text(ToolError::options_wrong_type)};
    options.ignore_case = ignore != nullptr && ignore->as_bool();
  }
  url::PatternError error{};
  std::optional<url::UrlPattern> compiled;
  if (const auto* text = std::get_if<std::string_view>(&pattern)) {
    compiled = url::UrlPattern::create(*text, base, options, &error);
  } else if (base) {
    // `compiled` stays empty, so the check below reports this error together with those from
    // create.
    error = url::PatternError::base_url_with_init;
  } else {
    compiled = url::UrlPattern::create(std::get<url::UrlPatternInit>(pattern), options, &error);
  }
  if (!compiled) return error_line(url::to_text(error));
  bool matched;
  if (const auto* text = std::get_if<std::string_view>(&input)) {
    matched = compiled->test(*text, input_base);
  } else if (input_base) {
    return error_line(url::to_text(url::PatternError::base_url_with_init));
  } else {
    matched = compiled->test(std::get<url::UrlPatternInit>(input));
  }
  boost::json::object out;
  out["match"] = matched;
  return boost::json::serialize(out);
}

std::string glob_answer(const boost::json::object& request) {
  const boost::json::value* pattern = request.if_contains("pattern");
  const boost::json::value* label = request.if_contains("label");
  // One error covers both members, whether missing, null or of another type.
  if (pattern == nullptr || label == nullptr || !pattern->is_string() || !label->is_string()) {
    throw Failure{to_text(ToolError::label_missing)};
  }
  boost::json::object out;
  out["match"] = url::glob_match(std::string_view(pattern->as_string()), std::string_view(label->as_string()));
  return boost::json::serialize(out);
}

}  // namespace

std::string answer(Mode mode, std::string_view line) {
  boost::system::error_code ec;
  // The replacement has to come before parsing, since the strict parser would refuse a lone
  // surrogate and the line would be answered as invalid JSON.
  const boost::json::value request = boost::json::parse(replace_lone_surrogates(line), ec);
  if (ec) return error_line(to_text(ToolError::not_json));
  if (!request.is_object()) return error_line(to_text(ToolError::not_an_object));
  try {
    switch (mode) {
      case Mode::parse:
        return parse_answer(request.as_object());
      case Mode::pattern:
        return pattern_answer(request.as_object());
      case Mode::glob:
        return glob_answer(request.as_object());
    }
  } catch (const Failure& failure) {
    return error_line(failure.text);
  }
  // Reached only if `mode` holds none of the three enumerators.
  return error_line(to_text(ToolError::not_an_object));
}

}  // namespace veyra::url_tool

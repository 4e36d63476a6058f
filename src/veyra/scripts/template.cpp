#include "veyra/scripts/template.hpp"

#include <boost/json/serialize.hpp>

#include <algorithm>

namespace veyra::scripts {
namespace {

constexpr std::string_view kJsonMarker = "__TEMPLATE_";
constexpr std::string_view kRawMarker = "__RAW_";
constexpr std::string_view kEnd = "__";

// The value given for a placeholder of this kind and name, if any.
const Placeholder* find_value(const std::vector<Placeholder>& values, bool raw, std::string_view name) {
  auto it = std::find_if(values.begin(), values.end(), [&](const Placeholder& p) {
    return p.name == name && std::holds_alternative<Raw>(p.value) == raw;
  });
  return it == values.end() ? nullptr : &*it;
}

}  // namespace

std::string json_parse_expression(const boost::json::value& value) {
  const auto json = boost::json::serialize(value);
  std::string out = "JSON.parse('";
  out.reserve(out.size() + json.size() + json.size() / 8 + 4);
  for (char c : json) {
    if (c == '\\' || c == '\'') out += '\\';
    out += c;
  }
  out += "')";
  return out;
}

// One pass over the template: text that a value put in is never looked at
// again, so a value that itself contains a placeholder stays as it is.
std::string render(std::string_view templ, const std::vector<Placeholder>& values) {
  std::string out;
  out.reserve(templ.size());
  std::size_t copied = 0;
  std::size_t at = 0;
  while ((at = templ.find("__", at)) != std::string_view::npos) {
    const bool raw = templ.substr(at).starts_with(kRawMarker);
    const bool json = !raw && templ.substr(at).starts_with(kJsonMarker);
    if (!raw && !json) {
      ++at;
      continue;
    }
    const std::size_t name_at = at + (raw ? kRawMarker.size() : kJsonMarker.size());
    const std::size_t end = templ.find(kEnd, name_at);
    if (end == std::string_view::npos) break;
    const Placeholder* value = find_value(values, raw, templ.substr(name_at, end - name_at));
    if (value == nullptr) {
      ++at;
      continue;
    }
    out.append(templ.substr(copied, at - copied));
    if (raw) {
      out.append(std::get<Raw>(value->value).text);
    } else {
      out.append(json_parse_expression(std::get<boost::json::value>(value->value)));
    }
    at = end + kEnd.size();
    copied = at;
  }
  out.append(templ.substr(copied));
  return out;
}

}  // namespace veyra::scripts

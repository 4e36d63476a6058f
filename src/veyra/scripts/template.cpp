#include "veyra/scripts/template.hpp"

#include <boost/json/serialize.hpp>

namespace veyra::scripts {
namespace {

void replace_all(std::string& text, std::string_view marker, std::string_view with) {
  std::size_t at = 0;
  while ((at = text.find(marker, at)) != std::string::npos) {
    text.replace(at, marker.size(), with);
    at += with.size();
  }
}

}  // namespace

std::string json_parse_expression(const boost::json::value& value) {
  const auto json = boost::json::serialize(value);
  std::string out = "JSON.parse('";
  out.reserve(out.size() + json.size() + 4);
  for (char c : json) {
    if (c == '\\' || c == '\'') out += '\\';
    out += c;
  }
  out += "')";
  return out;
}

std::string render(std::string_view templ, const std::vector<Placeholder>& values) {
  std::string out(templ);
  for (const auto& [name, value] : values) {
    if (const auto* raw = std::get_if<Raw>(&value)) {
      replace_all(out, "__RAW_" + std::string(name) + "__", raw->text);
    } else {
      replace_all(out, "__TEMPLATE_" + std::string(name) + "__",
                  json_parse_expression(std::get<boost::json::value>(value)));
    }
  }
  return out;
}

}  // namespace veyra::scripts

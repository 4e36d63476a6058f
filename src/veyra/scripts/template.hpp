#pragma once
// Renders page script templates. A template names its inputs with placeholders:
//   __TEMPLATE_<name>__  the value as JSON, wrapped as JSON.parse('…') with every
//                        backslash and single quote escaped by a backslash;
//   __RAW_<name>__       the given text, unchanged.
// Every occurrence is replaced, in one pass over the template: what a value puts
// in is never scanned again. Values whose placeholder does not occur are ignored;
// placeholders without a value stay as they are.

#include <boost/json/value.hpp>

#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace veyra::scripts {

struct Raw {
  std::string_view text;
};

struct Placeholder {
  std::string_view name;
  std::variant<boost::json::value, Raw> value;
};

// any thread.
std::string render(std::string_view templ, const std::vector<Placeholder>& values);

// `JSON.parse('…')` of a JSON value, escaped for a single-quoted literal.
std::string json_parse_expression(const boost::json::value& value);

}  // namespace veyra::scripts

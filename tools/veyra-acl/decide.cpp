/*
 * Answers one access request. The line is parsed as JSON, its four string members are read, the
 * origin text is classified, and the access check runs on the command, window, webview and that
 * origin. A malformed line yields an error object instead of a decision. The request holds only
 * views into the parsed document, so that document has to stay alive until the answer is built.
 */
#include "decide.hpp"

#include "tool_errors.hpp"
#include "veyra/ipc/access/access_check.hpp"
#include "veyra/ipc/access/origin.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <array>
#include <variant>

namespace veyra::acl_tool {
namespace {

namespace json = boost::json;

struct Request {
  std::string_view command, window, webview, origin;
};

// The order counts twice: the first bad member in this order is the one reported, and read_request
// fills Request by the same positions.
constexpr std::array<std::string_view, 4> kMembers = {"command", "window", "webview", "origin"};

// The request's members, or the error of the first one that is wrong. The
// views point into `root`.
std::variant<Request, ToolError> read_request(const json::value& root) {
  if (!root.is_object()) return ToolError{ToolErrorKind::not_an_object, {}};
  std::array<std::string_view, kMembers.size()> values;
  for (std::size_t i = 0; i < kMembers.size(); ++i) {
    const json::value* v = root.get_object().if_contains(kMembers[i]);
    if (v == nullptr) return ToolError{ToolErrorKind::member_missing, kMembers[i]};
    if (!v->is_string()) return ToolError{ToolErrorKind::member_not_string, kMembers[i]};
    values[i] = v->get_string();
  }
  return Request{values[0], values[1], values[2], values[3]};
}

std::string error_line(const ToolError& error) {
  json::object out;
  out["error"] = error.text();
  return json::serialize(out);
}

}  // namespace

std::string answer(const RuntimeAuthority& authority, std::string_view line) {
  boost::system::error_code ec;
  const json::value root = json::parse(line, ec);
  if (ec) return error_line(ToolError{ToolErrorKind::not_json, {}});
  const auto request = read_request(root);
  if (const auto* error = std::get_if<ToolError>(&request)) return error_line(*error);
  const Request& r = std::get<Request>(request);

  const acl::Origin origin = acl::classify_origin(r.origin);
  const acl::AccessCheck check = acl::check_access(authority, r.command, r.window, r.webview, origin);
  std::string out = origin.is_local() ? R"({"origin":"local","allowed":)" : R"({"origin":"remote","allowed":)";
  if (check.passes()) {
    out += R"(true,"answer":null})";
  } else {
    out += R"(false,"answer":)";
    // Only the refusal text needs the serializer, which quotes and escapes it; the other parts are
    // fixed JSON.
    out += json::serialize(json::value(acl::refusal_text(r.command)));
    out += '}';
  }
  return out;
}

}  // namespace veyra::acl_tool

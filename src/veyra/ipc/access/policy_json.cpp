/*
 * Parses policy text into Capability records and, through load_policy, passes them on to resolve.
 * The small readers walk the JSON from the outside in, and each takes a `where` path that grows
 * with every step down. A member of the wrong shape throws BadMember with that path, and
 * read_capabilities catches it, so callers only ever receive a std::expected. Members the readers
 * do not ask for are ignored. Texts and scope values are copied out, so the result does not depend
 * on the parsed document.
 */
#include "veyra/ipc/access/policy_json.hpp"

#include "veyra/ipc/access/resolve.hpp"

#include <boost/json/parse.hpp>
#include <fmt/format.h>

namespace veyra::acl {
namespace {

namespace json = boost::json;

// Thrown inside the reader only; read_capabilities turns it into its error.
struct BadMember {
  std::string where;
};

// The reference points into `object` and is valid only while the parsed root lives. A key that is
// present with a null value counts as found and is refused later by the type check of the reader
// that asked for it.
const json::value& required(const json::object& object, std::string_view key, const std::string& where) {
  const json::value* v = object.if_contains(key);
  if (v == nullptr) throw BadMember{fmt::format("{}.{}", where, key)};
  return *v;
}

std::string text_of(const json::value& v, const std::string& where) {
  if (!v.is_string()) throw BadMember{where};
  return std::string(v.get_string());
}

std::vector<std::string> texts_of(const json::value& v, const std::string& where) {
  if (!v.is_array()) throw BadMember{where};
  std::vector<std::string> out;
  out.reserve(v.get_array().size());
  for (std::size_t i = 0; i < v.get_array().size(); ++i) {
    out.push_back(text_of(v.get_array()[i], fmt::format("{}[{}]", where, i)));
  }
  return out;
}

// An absent key and an empty array both give an empty list, but a present null is an error. The
// elements are kept as JSON of whatever kind, since scope values have no fixed shape at this
// level.
std::vector<json::value> values_of(const json::object& object, std::string_view key, const std::string& where) {
  const json::value* v = object.if_contains(key);
  if (v == nullptr) return {};
  if (!v->is_array()) throw BadMember{fmt::format("{}.{}", where, key)};
  return {v->get_array().begin(), v->get_array().end()};
}

PermissionEntry entry_of(const json::value& v, const std::string& where) {
  // The short form, a bare identifier, is the same as an object with neither `allow` nor `deny`.
  if (v.is_string()) return PermissionEntry{std::string(v.get_string()), {}, {}};
  if (!v.is_object()) throw BadMember{where};
  const json::object& object = v.get_object();
  return PermissionEntry{text_of(required(object, "identifier", where), where + ".identifier"),
                         values_of(object, "allow", where), values_of(object, "deny", where)};
}

Capability capability_of(const json::value& v, const std::string& where) {
  if (!v.is_object()) throw BadMember{where};
  const json::object& object = v.get_object();
  Capability capability;
  capability.identifier = text_of(required(object, "identifier", where), where + ".identifier");
  capability.windows = texts_of(required(object, "windows", where), where + ".windows");
  if (const json::value* webviews = object.if_contains("webviews")) {
    capability.webviews = texts_of(*webviews, where + ".webviews");
  }
  const json::value& local = required(object, "local", where);
  if (!local.is_bool()) throw BadMember{where + ".local"};
  capability.local = local.get_bool();
  // `remote` may be left out, but once it is there it must hold `urls`: an empty object fails with
  // a path ending in ".remote.urls".
  if (const json::value* remote = object.if_contains("remote")) {
    if (!remote->is_object()) throw BadMember{where + ".remote"};
    capability.remote_urls = texts_of(required(remote->get_object(), "urls", where + ".remote"), where + ".remote.urls");
  }
  const json::value& permissions = required(object, "permissions", where);
  if (!permissions.is_array()) throw BadMember{where + ".permissions"};
  for (std::size_t i = 0; i < permissions.get_array().size(); ++i) {
    // The index goes into the path, so a third permission without an identifier in the first
    // capability is reported as "capabilities[0].permissions[2].identifier".
    capability.permissions.push_back(entry_of(permissions.get_array()[i], fmt::format("{}.permissions[{}]", where, i)));
  }
  if (const json::value* platforms = object.if_contains("platforms")) {
    capability.platforms = texts_of(*platforms, where + ".platforms");
  }
  return capability;
}

}  // namespace

std::expected<std::vector<Capability>, PolicyError> read_capabilities(std::string_view json_text) {
  boost::system::error_code ec;
  const json::value root = json::parse(json_text, ec);
  // Malformed text is reported with the parser's own message, while the bad_member errors below
  // carry a path.
  if (ec) return std::unexpected(PolicyError{PolicyErrorKind::not_json, ec.message()});
  try {
    if (!root.is_object()) throw BadMember{"capabilities"};
    // A missing list is reported as "policy.capabilities"; a root or a list of the wrong type is
    // reported as "capabilities".
    const json::value& list = required(root.get_object(), "capabilities", "policy");
    if (!list.is_array()) throw BadMember{"capabilities"};
    std::vector<Capability> capabilities;
    for (std::size_t i = 0; i < list.get_array().size(); ++i) {
      capabilities.push_back(capability_of(list.get_array()[i], fmt::format("capabilities[{}]", i)));
    }
    return capabilities;
  } catch (const BadMember& bad) {
    return std::unexpected(PolicyError{PolicyErrorKind::bad_member, bad.where});
  }
}

std::expected<ResolvedTables, PolicyError> load_policy(std::string_view json_text, const Manifests& manifests,
                                                       std::string_view platform) {
  auto capabilities = read_capabilities(json_text);
  // Stopping at the first reading error means resolve only ever sees capabilities whose required
  // members were all present.
  if (!capabilities) return std::unexpected(std::move(capabilities.error()));
  return resolve(manifests, *capabilities, platform);
}

}  // namespace veyra::acl

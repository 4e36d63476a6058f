/*
 * Renders a policy error as one line of text, choosing the wording by kind and inserting the
 * subject as a format argument, so braces inside it are printed as they are.
 */
#include "veyra/ipc/access/policy_error.hpp"

#include <fmt/format.h>

namespace veyra::acl {

std::string PolicyError::text() const {
  switch (kind) {
    case PolicyErrorKind::not_json:
      return fmt::format("the policy is not valid JSON: {}", subject);
    case PolicyErrorKind::bad_member:
      return fmt::format("`{}` is missing or has the wrong type", subject);
    case PolicyErrorKind::unknown_permission:
      return fmt::format("unknown permission `{}`", subject);
    case PolicyErrorKind::set_cycle:
      return fmt::format("permission set `{}` includes itself", subject);
    case PolicyErrorKind::bad_remote_pattern:
      return fmt::format("invalid remote URL pattern `{}`", subject);
    case PolicyErrorKind::unknown_platform:
      return fmt::format("unknown platform `{}`", subject);
  }
  // Reached only when kind holds a value outside the enumerators; without it the function would
  // end without returning a string.
  return "unknown policy error";
}

}  // namespace veyra::acl

#pragma once
// Errors of reading and resolving an access policy. Display texts live in
// policy_error.cpp.

#include <cstdint>
#include <string>

namespace veyra::acl {

enum class PolicyErrorKind : std::uint8_t {
  not_json,            // subject: the JSON reader's message
  bad_member,          // subject: where, such as "capabilities[0].windows"
  unknown_permission,  // subject: the permission identifier
  set_cycle,           // subject: the permission set that includes itself
  bad_remote_pattern,  // subject: the pattern text
  unknown_platform,    // subject: the platform name
};

struct PolicyError {
  PolicyErrorKind kind;
  std::string subject;

  std::string text() const;
};

}  // namespace veyra::acl

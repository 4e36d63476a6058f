#pragma once
// Writes resolved access tables as C++ source: constant data in the form of
// veyra/ipc/access/static_tables.hpp and `access_tables()` in the given namespace.

#include "veyra/ipc/access/resolved_command.hpp"

#include <string>
#include <string_view>

namespace veyra::acl_resolve {

// A C++ string literal holding exactly `text` (octal escapes for everything
// but printable ASCII).
std::string cpp_literal(std::string_view text);

std::string write_cpp(const acl::ResolvedTables& tables, std::string_view name_space);

}  // namespace veyra::acl_resolve

#pragma once
// Domain to ASCII: UTS 46 processing as the URL standard configures it
// (non-transitional, CheckBidi and CheckJoiners on; CheckHyphens, STD3 rules and
// DNS length checks off).

#include <string>
#include <string_view>

namespace veyra::url::detail {

// Appends the ASCII form of a UTF-8 domain to out. Returns false on failure
// (out may then hold a partial result the caller discards).
bool domain_to_ascii(std::string_view domain, std::string& out);

}  // namespace veyra::url::detail

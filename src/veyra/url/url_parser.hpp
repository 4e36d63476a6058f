#pragma once
// Internal: the basic URL parser writes straight into the href of a Url.

#include <optional>
#include <string>
#include <string_view>

#include "veyra/url/url.hpp"

namespace veyra::url {

class UrlParser {
 public:
  static std::optional<Url> parse(std::string_view input, const Url* base);

  // Serialised path of input run through the path start state with a state
  // override (no "?" or "#" ends it), as special or non-special. URLPattern
  // canonicalises pathnames with it.
  static std::string canonical_path(std::string_view input, bool special);

  class Machine;
};

namespace detail {

SchemeKind scheme_kind_of(std::string_view lowercase_scheme) noexcept;
int default_port(SchemeKind kind) noexcept;  // -1 when the scheme has none

}  // namespace detail
}  // namespace veyra::url

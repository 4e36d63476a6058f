#pragma once
// The website link an About panel may show: only an absolute http or https
// URL, in its parsed (serialised) form. Anything else shows no link.

#include <optional>
#include <string>
#include <string_view>

namespace veyra::menu {

std::optional<std::string> about_link(std::string_view website);

}  // namespace veyra::menu

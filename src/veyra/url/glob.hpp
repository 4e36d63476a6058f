#pragma once
// Whole-label glob matching: "*" matches any run of characters (including "/"),
// "?" one character, "[...]" a character class ("[!...]" or "[^...]" negated,
// ranges "a-z"); "\" makes the next character literal. Characters are UTF-8 code points.

#include <string_view>

namespace veyra::url {

bool glob_match(std::string_view pattern, std::string_view label);

}  // namespace veyra::url

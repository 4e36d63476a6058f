#pragma once
// The character rule of window and web view labels and of event names:
// letters and digits in the Unicode sense, and "-", "/", ":", "_".

#include <string_view>

namespace veyra::url {

// Whether one code point may appear in a label: Unicode Alphabetic, a number
// (general categories Nd, Nl, No), or one of - / : _.
bool is_label_code_point(char32_t code_point) noexcept;

// Whether every character of the UTF-8 text is a label code point. The empty
// text passes; text that is not valid UTF-8 does not.
bool is_valid_label(std::string_view label) noexcept;

}  // namespace veyra::url

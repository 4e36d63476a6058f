#pragma once
// Item texts as shown: cut at the first U+0000 (native toolkits take
// NUL-terminated text), then mnemonic markers processed: "&&" shows as "&",
// every other "&" is removed ("&Copy" shows "Copy").

#include <string>
#include <string_view>

namespace veyra::menu {

std::string shown_text(std::string_view text);

}  // namespace veyra::menu

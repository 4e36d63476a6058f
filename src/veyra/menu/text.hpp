#pragma once
// Item texts as shown: cut at the first U+0000 (native toolkits take
// NUL-terminated text), then mnemonic markers processed: "&&" shows as "&",
// every other "&" is removed ("&Copy" shows "Copy").

#include <string>
#include <string_view>

namespace veyra::menu {

std::string shown_text(std::string_view text);

// The same text in GTK's mnemonic form, also cut at U+0000: "&&" is "&", "&"
// before a character marks it ("&Copy" is "_Copy"), and "_" is doubled so
// that GTK shows it ("snake_case" is "snake__case").
std::string gtk_mnemonic_text(std::string_view text);

}  // namespace veyra::menu

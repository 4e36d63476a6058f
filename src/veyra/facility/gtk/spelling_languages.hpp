#pragma once
// The languages spell checking asks for: the user's locale as GLib reads it
// (LANGUAGE, LC_ALL, LC_MESSAGES, LANG), in the form dictionaries are named
// ("en_US", "en"). WebKit keeps those that have an installed dictionary
// (Enchant, hunspell).

#include "veyra/facility/gtk/gtk_compat.hpp"

#include <string>
#include <vector>

namespace veyra::facility::gtk {

// `names` is GLib's null-terminated list of language names, most preferred
// first ("en_US.UTF-8", "en_US", "en.UTF-8", "en", "C"). Names with an encoding
// or a modifier, and "C" and "POSIX", are left out; order is kept, repeats are not.
std::vector<std::string> spelling_languages(const char* const* names);

// main thread. Turns spell checking on for `context`, in the user's languages.
void enable_spell_checking(WebKitWebContext* context);

}  // namespace veyra::facility::gtk

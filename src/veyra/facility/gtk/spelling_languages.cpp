/*
 * Reduces GLib's locale names to plain language names and hands them to a WebKit context as its
 * spell checking languages.
 */
#include "veyra/facility/gtk/spelling_languages.hpp"

#include "veyra/core/log.hpp"
#include "veyra/facility/gtk/gtk_compat.hpp"

#include <algorithm>
#include <string_view>

namespace veyra::facility::gtk {

std::vector<std::string> spelling_languages(const char* const* names) {
  std::vector<std::string> languages;
  for (const char* const* n = names; n != nullptr && *n != nullptr; ++n) {
    const std::string_view name = *n;
    if (name.empty() || name == "C" || name == "POSIX") continue;
    // "en_US.UTF-8" is dropped here, while the "en_US" and "en" that GLib lists beside it pass.
    if (name.find_first_of(".@") != std::string_view::npos) continue;
    if (std::find(languages.begin(), languages.end(), name) == languages.end()) languages.emplace_back(name);
  }
  return languages;
}

void enable_spell_checking(WebKitWebContext* context) {
  webkit_web_context_set_spell_checking_enabled(context, TRUE);
  const auto languages = spelling_languages(g_get_language_names());
  if (languages.empty()) return;  // WebKit picks a dictionary of its own, if any
  // The pointers borrow from `languages`, which must stay alive and unchanged until the call
  // below. The extra slot holds the null that ends the list.
  std::vector<const char*> list;
  list.reserve(languages.size() + 1);
  for (const auto& language : languages) list.push_back(language.c_str());
  list.push_back(nullptr);
  webkit_web_context_set_spell_checking_languages(context, list.data());
}

}  // namespace veyra::facility::gtk

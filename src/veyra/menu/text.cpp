/*
 * Converts item texts with "&" markers into plain or GTK labels, in one pass from left to right
 * after cutting at the first NUL.
 */
#include "veyra/menu/text.hpp"

namespace veyra::menu {

std::string shown_text(std::string_view text) {
  if (const auto nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      shown += text[i];
    } else if (i + 1 < text.size() && text[i + 1] == '&') {
      shown += '&';
      // Skips the second "&" of the pair so that it is not read as a marker: "&&&Copy" shows
      // "&Copy".
      ++i;
    }
  }
  return shown;
}

std::string gtk_mnemonic_text(std::string_view text) {
  if (const auto nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);
  std::string label;
  label.reserve(text.size() + text.size() / 4);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '_') {
      label += "__";
    } else if (text[i] != '&') {
      label += text[i];
    } else if (i + 1 < text.size() && text[i + 1] == '&') {
      label += '&';
      ++i;
    } else if (i + 1 < text.size()) {
      label += '_';
    }
  }
  return label;
}

}  // namespace veyra::menu

#pragma once
// The predefined items: their kinds, default texts, native actions and
// shortcuts, as AppKit gives them (what the in-memory facility models) and as
// the Linux facility maps them.

#include "veyra/menu/shortcut.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace veyra::menu {

enum class PredefinedKind : std::uint8_t {
  Separator, Copy, Cut, Paste, SelectAll, Undo, Redo, Minimize, Maximize, Fullscreen,
  Hide, HideOthers, ShowAll, CloseWindow, Quit, About, Services, BringAllToFront,
  // The web view's own items of the default menu. Pages cannot name them.
  Print, Reload, ZoomIn, ZoomOut, ActualSize,
};
inline constexpr std::size_t kPredefinedKindCount =
    static_cast<std::size_t>(PredefinedKind::ActualSize) + 1;
// The kinds pages may name: the first ones, up to Bring All to Front.
inline constexpr std::size_t kPageNamedKindCount =
    static_cast<std::size_t>(PredefinedKind::BringAllToFront) + 1;

struct PredefinedInfo {
  std::string_view name;          // the kind as pages name it ("SelectAll")
  std::string_view default_text;  // before mnemonic processing; empty for a separator
  bool appends_app_name;          // "Hide ", "Quit ", "About " then the application's name
  std::string_view selector;      // the AppKit action; empty when there is none
  std::optional<KeyEquivalent> key_equivalent;  // AppKit's
  std::optional<LinuxShortcut> linux_shortcut;  // the GTK facility's
  bool shown_on_linux;            // false for the items that mean nothing there
  // The default text shown on Linux where the macOS word reads wrongly there
  // ("Zoom" is "Maximize"); empty when it is the same.
  std::string_view linux_text = {};
};

const PredefinedInfo& predefined_info(PredefinedKind kind);
// Only the kinds pages may name are found.
std::optional<PredefinedKind> predefined_kind_from_name(std::string_view name);

// The text a predefined item shows when none is given: the default text,
// with the application's name appended where the kind asks for it, trimmed of
// surrounding white space, after mnemonic processing.
std::string predefined_default_text(PredefinedKind kind, std::string_view app_name);
// The same before mnemonic processing ("&Copy", "Quit Tovenmark Dev").
std::string predefined_default_raw_text(PredefinedKind kind, std::string_view app_name);
// The default text as the Linux facility labels it, before mnemonic processing.
std::string predefined_linux_raw_text(PredefinedKind kind, std::string_view app_name);

}  // namespace veyra::menu

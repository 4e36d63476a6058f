#pragma once
// What a settled accelerator becomes on each platform: AppKit's key equivalent
// and modifier mask (what the in-memory facility models), and the GTK
// accelerator of the Linux facility. Pure functions of the accelerator.

#include "veyra/menu/accelerator.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace veyra::menu {

// AppKit's modifier mask, as the in-memory facility records it.
enum AppKitModifier : std::uint8_t {
  kAppKitShift = 1U << 0U,
  kAppKitControl = 1U << 1U,
  kAppKitOption = 1U << 2U,
  kAppKitCommand = 1U << 3U,
};

struct KeyEquivalent {
  char32_t character = 0;  // the character the native item answers to
  std::uint8_t mask = 0;   // AppKitModifier bits
  bool operator==(const KeyEquivalent&) const = default;
};

// AppKit's character for a key; nothing for the keys that have none
// (those for which `key_is_creatable` is false).
std::optional<char32_t> appkit_character(Key key);

// The key equivalent of a creatable accelerator: "Cmd", "Super" and
// "CmdOrCtrl" all become Command.
std::optional<KeyEquivalent> appkit_key_equivalent(const Accelerator& accelerator);

// A GTK accelerator: modifier flags and a GDK key name.
struct LinuxShortcut {
  bool control = false;
  bool shift = false;
  bool alt = false;
  bool super = false;
  std::string_view key;  // GDK key name ("k", "F11", "Return", "Page_Up")
  bool operator==(const LinuxShortcut&) const = default;

  // The form gtk_accelerator_parse reads ("<Control><Shift>k").
  std::string text() const;
};

// The GDK key name of a key.
std::string_view gdk_key_name(Key key);

// An accelerator written by an application, on Linux: "CmdOrCtrl" is Control,
// "Cmd" and "Super" stay Super.
LinuxShortcut linux_shortcut(const Accelerator& accelerator);

}  // namespace veyra::menu

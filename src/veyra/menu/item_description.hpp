#pragma once
// The settled description of one menu object: what a native menu facility is
// given to create or update it. Everything in it has been checked and decided
// above the seam: the id (given or generated), the shown text (cut at U+0000,
// mnemonics processed), a creatable accelerator, a checked icon.

#include "veyra/menu/about_metadata.hpp"
#include "veyra/menu/accelerator.hpp"
#include "veyra/menu/icon.hpp"
#include "veyra/menu/predefined.hpp"

#include <optional>
#include <string>

namespace veyra::menu {

using MenuId = std::string;

// The six kinds of menu object.
enum class ObjectKind : std::uint8_t { Menu, Submenu, MenuItem, Check, IconItem, Predefined };

struct ItemDescription {
  ObjectKind kind = ObjectKind::MenuItem;
  MenuId id;
  std::string text;  // as shown; a submenu's is also its native menu's title
  std::string gtk_label;  // the same text in GTK's mnemonic form ("_Copy")
  bool enabled = true;
  bool checked = false;                    // check items
  std::optional<Accelerator> accelerator;  // plain, check and icon items
  std::optional<Icon> icon;                // icon items and submenus
  PredefinedKind predefined = PredefinedKind::Separator;  // predefined items
  std::optional<AboutMetadata> about;      // the About item
};

// An activated item's event.
struct MenuEvent {
  MenuId id;
  bool operator==(const MenuEvent&) const = default;
};

}  // namespace veyra::menu

#pragma once
// What a native menu facility is given to show a menu: the settled
// description of the menu and every object below it, with both platforms'
// shortcut forms, and the objects by the keys the facility reports back.

#include "veyra/facility/menu.hpp"
#include "veyra/menu/menu_model.hpp"

#include <unordered_map>

namespace veyra::menu {

struct NativeMenu {
  facility::MenuDescription description;
  // Every submenu and item shown, by its key.
  std::unordered_map<facility::MenuObjectKey, MenuItemKind> objects;
};

// The description of a menu, or of a submenu's items (for a pop-up).
NativeMenu describe_native(const MenuContainer& menu);

// The key under which an object is shown.
facility::MenuObjectKey native_key(const MenuHandle& handle);

// The AppKit key equivalent and the GTK accelerator of a settled accelerator.
facility::MenuKeyEquivalent native_key_equivalent(const KeyEquivalent& equivalent);
facility::MenuAccelerator native_accelerator(const LinuxShortcut& shortcut);

}  // namespace veyra::menu

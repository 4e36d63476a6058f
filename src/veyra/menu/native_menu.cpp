/*
 * Builds the native facility's description of a menu from the model's handles, together with a map
 * that leads from each node's key back to its handle. describe_native starts the walk;
 * describe_children and describe_node then call each other down the submenus, filling the
 * description tree and the map in one pass. Each record is copied when its node is reached, so
 * changes made by other threads during the walk may show in some nodes and not in others.
 */
#include "veyra/menu/native_menu.hpp"

#include "veyra/menu/about_link.hpp"

#include <cstdint>
#include <utility>
#include <variant>

namespace veyra::menu {
namespace {

// describe_node casts a PredefinedKind straight to a MenuAction, so both enums must list the same
// entries in the same order. This compares only the position of ActualSize with the number of
// kinds and cannot notice two swapped entries.
static_assert(static_cast<std::size_t>(facility::MenuAction::ActualSize) + 1 == kPredefinedKindCount);

// Submenus nested deeper than this show no children: the model allows any
// depth, and both the description and native toolkits build it recursively.
constexpr int kMaxDepth = 32;

// Menu shares the Item result only to complete the switch; a child's variant has no Menu
// alternative.
facility::MenuNodeKind node_kind(ObjectKind kind) {
  switch (kind) {
    case ObjectKind::Submenu: return facility::MenuNodeKind::Submenu;
    case ObjectKind::Check: return facility::MenuNodeKind::Check;
    case ObjectKind::IconItem: return facility::MenuNodeKind::IconItem;
    case ObjectKind::Predefined: return facility::MenuNodeKind::Predefined;
    case ObjectKind::MenuItem:
    case ObjectKind::Menu: break;
  }
  return facility::MenuNodeKind::Item;
}

facility::MenuIcon native_icon(const Image& image) {
  const auto pixels = image.rgba();
  return facility::MenuIcon{{pixels.begin(), pixels.end()}, image.width(), image.height()};
}

// The website and the icon are converted, the rest is carried over as it is. The label is kept
// even when there is no website.
facility::AboutPanel about_panel(const AboutMetadata& about) {
  facility::AboutPanel panel;
  panel.name = about.name;
  panel.version = about.version;
  panel.short_version = about.short_version;
  panel.authors = about.authors;
  panel.comments = about.comments;
  panel.copyright = about.copyright;
  panel.license = about.license;
  if (about.website) panel.website = about_link(*about.website);
  panel.website_label = about.website_label;
  panel.credits = about.credits;
  if (about.icon) panel.icon = native_icon(*about.icon);
  return panel;
}

void describe_children(const std::vector<MenuItemKind>& items, std::vector<facility::MenuNode>& out,
                       NativeMenu& menu, int depth);

facility::MenuNode describe_node(const MenuItemKind& item, NativeMenu& menu, int depth) {
  // The explicit return type is needed: it gives std::visit one common result for all alternatives
  // and refers to the handle inside `item` without slicing a copy.
  const auto& handle = std::visit([](const auto& h) -> const MenuHandle& { return h; }, item);
  // One copy serves the whole node, so its text, state and shortcut come from the same moment.
  const ItemDescription d = handle.describe();
  facility::MenuNode node;
  node.kind = node_kind(d.kind);
  node.key = native_key(handle);
  node.id = d.id;
  node.text = d.text;
  node.mnemonic_text = d.gtk_label;
  node.enabled = d.enabled;
  node.checked = d.checked;
  // Predefined items take their shortcuts from the table for their kind; other items use the
  // accelerator set on them. An About item without metadata still gets a panel, an empty one.
  if (d.kind == ObjectKind::Predefined) {
    const auto& info = predefined_info(d.predefined);
    node.action = static_cast<facility::MenuAction>(d.predefined);
    if (info.key_equivalent) node.key_equivalent = native_key_equivalent(*info.key_equivalent);
    if (info.linux_shortcut) node.accelerator = native_accelerator(*info.linux_shortcut);
    if (d.predefined == PredefinedKind::About) node.about = about_panel(d.about.value_or(AboutMetadata{}));
  } else if (d.accelerator) {
    // An accelerator may have no AppKit equivalent; the Linux form is filled in either way.
    if (auto equivalent = appkit_key_equivalent(*d.accelerator)) {
      node.key_equivalent = native_key_equivalent(*equivalent);
    }
    node.accelerator = native_accelerator(linux_shortcut(*d.accelerator));
  }
  if (d.icon) {
    if (const auto* image = std::get_if<Image>(&*d.icon)) {
      node.icon = native_icon(*image);
    } else {
      const auto named = std::get<NativeIcon>(*d.icon);
      node.named_icon = appkit_image_name(named);
      node.freedesktop_icon = std::string(freedesktop_icon_name(named));
    }
  }
  // An object placed in several containers has the same key each time, so the map keeps one entry
  // for it. Replacing the handle is harmless, as both share one record.
  menu.objects.insert_or_assign(node.key, item);
  const auto* submenu = std::get_if<Submenu>(&item);
  // Direct children have depth 0. A submenu at depth 31 still lists its children at depth 32, but
  // a submenu among those appears without any.
  if (submenu != nullptr && depth < kMaxDepth) describe_children(submenu->items(), node.children, menu, depth + 1);
  return node;
}

void describe_children(const std::vector<MenuItemKind>& items, std::vector<facility::MenuNode>& out,
                       NativeMenu& menu, int depth) {
  out.reserve(items.size());
  for (const auto& item : items) out.push_back(describe_node(item, menu, depth));
}

}  // namespace

// The key is the record's address, so it is unique only while the record lives. Handles kept in
// the map hold their records, which stops an address from being reused for another object.
facility::MenuObjectKey native_key(const MenuHandle& handle) {
  return static_cast<facility::MenuObjectKey>(reinterpret_cast<std::uintptr_t>(handle.node().get()));
}

facility::MenuKeyEquivalent native_key_equivalent(const KeyEquivalent& equivalent) {
  return facility::MenuKeyEquivalent{equivalent.character, equivalent.mask};
}

facility::MenuAccelerator native_accelerator(const LinuxShortcut& shortcut) {
  return facility::MenuAccelerator{shortcut.control, shortcut.shift, shortcut.alt, shortcut.super,
                                   std::string(shortcut.key)};
}

// The container's own key and id go into the description, but only its descendants enter the map.
NativeMenu describe_native(const MenuContainer& container) {
  NativeMenu menu;
  menu.description.key = native_key(container);
  menu.description.id = container.id();
  describe_children(container.items(), menu.description.children, menu, 0);
  return menu;
}

}  // namespace veyra::menu
